/*
 * Fills a system-data label with a report fact at print time and shows a placeholder caption while
 * designing. Construction, SetData, SetText and EndRun all restore the design caption: the prefix,
 * then the kind's name in parentheses, such as "Page: (Page#)". PrintAt works out the value only
 * when the previous print finished. It then writes prefix plus value as the print caption and lets
 * the label base draw the text.
 */
#include "report/controls/rpsysdata.h"

#include "report/controls/rpprintcontext_p.h"

#include <QDateTime>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

TRpSysData::TRpSysData(QObject* owner)
    : TRpCustomLabel(owner)
{
    ShowDesignCaption();
}

void TRpSysData::SetData(TRpSysDataType d)
{
    data_ = d;
    ShowDesignCaption();
}

void TRpSysData::SetText(const QString& t)
{
    text_ = t;
    ShowDesignCaption();
}

void TRpSysData::ShowDesignCaption()
{
    // The design caption uses text_, not the print caption, so EndRun can replace whatever the
    // last run printed.
    SetCaption(text_ + u"("_s + billora::SysDataTypeName(data_) + u")"_s);
}

void TRpSysData::EndRun()
{
    TRpCustomLabel::EndRun();
    ShowDesignCaption();
}

void TRpSysData::PrintAt(int OffsetX, int OffsetY)
{
    // Only a fresh print works out a new value. A print that continues an unfinished one keeps the
    // caption it started with.
    if (PrintFinished()) {
        const QLocale locale;
        const QDateTime now = QDateTime::currentDateTime();
        const billora::ReportFacts facts = billora::ReportFactsOf(this);
        bool set = true;
        QString value;
        switch (data_) {
        case rpsTime:
            value = locale.toString(now.time(), QLocale::ShortFormat);
            break;
        case rpsDate:
            value = locale.toString(now.date(), QLocale::ShortFormat);
            break;
        case rpsDateTime:
            value = billora::FormatDateTimeC(now, locale);
            break;
        case rpsPageNumber:
            value = QString::number(facts.pageNumber);
            break;
        case rpsReportTitle:
            value = facts.reportTitle;
            break;
        case rpsDetailCount:
            // The detail count and number are set only when the report is a TReport. Otherwise set
            // stays false and the earlier print caption is kept.
            set = facts.isTReport;
            value = QString::number(facts.detailCount);
            break;
        case rpsDetailNo:
            set = facts.isTReport;
            value = QString::number(facts.detailNumber);
            break;
        }
        if (set)
            SetPrintCaption(text_ + value);
    }
    PrintText(OffsetX, OffsetY);
}

namespace billora {

QString SysDataTypeName(TRpSysDataType type)
{
    switch (type) {
    case rpsTime:
        return u"Time"_s;
    case rpsDate:
        return u"Date"_s;
    case rpsDateTime:
        return u"Date/Time"_s;
    case rpsPageNumber:
        return u"Page#"_s;
    case rpsReportTitle:
        return u"Report title"_s;
    case rpsDetailCount:
        return u"Detail count"_s;
    case rpsDetailNo:
        return u"Detail no"_s;
    }
    // Reached only for a value that is none of the enumerators.
    return QString();
}

QString FormatDateTimeC(const QDateTime& value, const QLocale& locale)
{
    QString text = locale.toString(value.date(), QLocale::ShortFormat);
    // Only exactly midnight drops the time. At 00:00:00 the result is the short date alone; at
    // 00:00:01 it is the short date, a space and the long time.
    if (value.time() != QTime(0, 0))
        text += u" "_s + locale.toString(value.time(), QLocale::LongFormat);
    return text;
}

} // namespace billora
