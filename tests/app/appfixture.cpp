/*
 * Gives each test a fresh invoice database in a temporary directory and swaps in a prompt hook
 * that records every message and answers it from the test's queues. The seeding and reading
 * helpers each open a connection of their own, so they see only what the window has committed, not
 * its unsaved edits. Open builds the main window that TearDown destroys before putting the
 * previous hook back. The input helpers drive widgets through QTest, and WhenModal polls for a
 * modal window that a following blocking click opens.
 */
#include "appfixture.h"

#include "store/adoconnection.h"
#include "store/adotable.h"
#include "store/field.h"
#include "store/invoicedb.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

void AppTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    billora::InvoiceDb::CreateDatabase(DatabasePath(), false);
    oldHook_ = billora::app::SetPromptHook(
        [this](billora::app::TPromptKind kind, const QString&, const QString& text) {
            // Error boxes are recorded apart from questions and answered with 1 without using
            // either queue.
            if (kind == billora::app::TPromptKind::pkError) {
                errors_.push_back(text);
                return 1;
            }
            questions_.push_back(text);
            if (kind == billora::app::TPromptKind::pkSaveChanges) {
                // An empty save-answer queue answers Cancel, so an unexpected "Save changes?" does
                // not discard or write anything.
                if (saveAnswers_.empty())
                    return int(billora::app::TSaveAnswer::saCancel);
                const auto answer = saveAnswers_.front();
                saveAnswers_.pop_front();
                return int(answer);
            }
            // An empty confirmation queue answers 0, which reads as "&No".
            if (answers_.empty())
                return 0;
            const bool answer = answers_.front();
            answers_.pop_front();
            return int(answer);
        });
}

void AppTest::TearDown()
{
    // The window goes first so any prompt it raises while closing still reaches this fixture's
    // hook and its queues.
    frm_.reset();
    billora::app::SetPromptHook(oldHook_);
}

QString AppTest::DatabasePath() const
{
    return dir_.filePath(billora::InvoiceDb::FileName());
}

void AppTest::Exec(const QString& sql)
{
    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(Dir()));
    conn.Open();
    conn.Execute(sql);
}

void AppTest::AddRow(const QString& table, const std::map<QString, QVariant>& values)
{
    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(Dir()));
    conn.Open();
    TADOTable t;
    t.SetConnection(&conn);
    t.SetTableName(table);
    t.Open();
    t.Append();
    for (const auto& [name, value] : values) {
        TField* f = t.FieldByName(name);
        // The variant's type picks the setter: a double is set as a float, so money columns
        // receive amounts; an int as an integer; a date as the start of that day; anything else as
        // its text.
        if (value.typeId() == QMetaType::Double)
            f->SetAsFloat(value.toDouble());
        else if (value.typeId() == QMetaType::Int)
            f->SetAsInteger(value.toInt());
        else if (value.typeId() == QMetaType::QDate)
            f->SetAsDateTime(value.toDate().startOfDay());
        else
            f->SetAsString(value.toString());
    }
    t.Post();
}

QString AppTest::Read(const QString& table, const QString& field, const QString& where)
{
    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(Dir()));
    conn.Open();
    TADOTable t;
    t.SetConnection(&conn);
    t.SetTableName(table);
    t.Open();
    for (; !t.Eof(); t.Next()) {
        if (where.isEmpty())
            return t.FieldByName(field)->AsString();
        // `where` is "Field=Value"; the field's text is compared as a string, so "InvoiceNum=7"
        // matches the row whose InvoiceNum reads "7".
        const QStringList parts = where.split(u'=');
        if (t.FieldByName(parts.at(0))->AsString() == parts.at(1))
            return t.FieldByName(field)->AsString();
    }
    // Returned when no row matches, so it cannot be confused with an empty field.
    return QStringLiteral("<none>");
}

int AppTest::Count(const QString& table)
{
    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(Dir()));
    conn.Open();
    TADOTable t;
    t.SetConnection(&conn);
    t.SetTableName(table);
    t.Open();
    return t.RecordCount();
}

TfrmMain* AppTest::Open()
{
    frm_ = std::make_unique<TfrmMain>(Dir());
    frm_->show();
    frm_->activateWindow();
    // EXPECT rather than ASSERT, so the window is still returned when activation times out and the
    // test goes on to report its own failures.
    EXPECT_TRUE(QTest::qWaitForWindowActive(frm_.get()));
    return frm_.get();
}

TField* AppTest::Inv(const QString& name) const
{
    return frm_->tableInvoice->FieldByName(name);
}

TField* AppTest::Setting(const QString& name) const
{
    return frm_->tableSettings->FieldByName(name);
}

void AppTest::TypeInto(QWidget* w, const QString& text)
{
    w->setFocus(Qt::OtherFocusReason);
    // Each key goes where the keyboard sends it: to the widget that has the focus now in that
    // window (a grid hands it to its cell editor after the first key).  The window's own focus
    // widget, not the application's: a test may type into a second window that is not active.
    for (QChar c : text) {
        // Asked again for each key because the first key may move the focus to a grid's cell
        // editor.
        QWidget* focus = w->window()->focusWidget();
        QTest::keyClicks(focus ? focus : w, QString(c));
    }
}

void AppTest::Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(w, key, modifiers);
}

void AppTest::Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

void AppTest::WhenModal(std::function<void(QWidget*)> action)
{
    // The timer has no parent and is deleted with deleteLater once it has fired on a modal; the 10
    // ms polling keeps running inside the modal's own event loop, which the click that opens it is
    // blocked in.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        // No modal yet: the timer keeps polling.
        if (!modal)
            return;
        // Stopped before the action runs, so an event loop the action enters does not fire this
        // handler a second time.
        timer->stop();
        timer->deleteLater();
        modal->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
        // Activation hands the focus to the window's first control a moment later; the action
        // starts once that has happened, so its own focus moves are not undone.
        EXPECT_TRUE(QTest::qWaitFor(
            [modal] {
                QWidget* focus = QApplication::focusWidget();
                return focus && focus->window() == modal;
            },
            1000));
        action(modal);
    });
    timer->start();
}
