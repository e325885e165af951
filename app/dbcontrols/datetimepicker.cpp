/*
 * Wraps QDateEdit as a date box with a calendar popup, in the locale's short format with
 * four-digit years, and passes only the user's changes to OnChange.
 */
#include "app/dbcontrols/datetimepicker.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

TDateTimePicker::TDateTimePicker(QWidget* parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit year cannot be edited into another century; show all four digits.
    if (!format.contains(u"yyyy"_s))
        format.replace(u"yy"_s, u"yyyy"_s);
    setDisplayFormat(format);
    setDate(QDate::currentDate());
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!setting_ && OnChange)
            OnChange();
    });
}

void TDateTimePicker::SetDate(const QDate& date)
{
    // The flag makes the dateChanged handler skip OnChange for a date the program sets.
    setting_ = true;
    setDate(date);
    setting_ = false;
}
