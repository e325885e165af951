#pragma once
// A date-only drop-down calendar showing the date in the user's short format.  OnChange runs
// when the user changes the date (picking it in the calendar or typing); setting the date
// from the program (SetDate) does not run it.

#include <QDate>
#include <QDateEdit>
#include <functional>

class TDateTimePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget* parent = nullptr);

    QDate Date() const { return date(); }
    void SetDate(const QDate& date);

    std::function<void()> OnChange;

private:
    bool setting_ = false;
};
