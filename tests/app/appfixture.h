#pragma once
// A real invoice database in a temporary directory, the real main window on it, and a
// prompt hook that records every message box and answers confirmations from a queue.

#include "app/frmmain.h"
#include "app/prompt.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

class QWidget;
class TField;

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Dir() const { return dir_.path(); }
    QString DatabasePath() const;

    // Runs statements on the test database through a connection of its own.
    void Exec(const QString& sql);
    // Appends a row through a cursor of its own (doubles go in as floats, so money columns
    // get amounts).
    void AddRow(const QString& table, const std::map<QString, QVariant>& values);
    // Reads a column of the table's first row matching `where` (all rows when empty) as
    // text, through a fresh cursor.
    QString Read(const QString& table, const QString& field, const QString& where = QString());
    int Count(const QString& table);

    // Opens the main window on the test database, shown and active.
    TfrmMain* Open();
    TfrmMain* frm() const { return frm_.get(); }
    void Close() { frm_.reset(); }

    TField* Inv(const QString& name) const;
    TField* Setting(const QString& name) const;

    // Gives `w` the keyboard focus and types `text`, each key to the focused widget.
    static void TypeInto(QWidget* w, const QString& text);
    static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void Click(QWidget* w);
    // Runs `action` on the next modal window once it shows (a picker, the about box).
    static void WhenModal(std::function<void(QWidget*)> action);

    std::vector<QString> errors_;
    std::vector<QString> questions_;
    std::deque<bool> answers_; // confirmations answered from here; "&No" when empty
    // "Save changes?" answered from here; Cancel when empty
    std::deque<billora::app::TSaveAnswer> saveAnswers_;

private:
    QTemporaryDir dir_;
    std::unique_ptr<TfrmMain> frm_;
    billora::app::PromptHook oldHook_;
};
