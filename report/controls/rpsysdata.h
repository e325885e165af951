#pragma once
// TRpSysData: a report fact (time, date, page number, title, record count, detail number)
// after a fixed prefix Text.  There is no total page count: pages are produced in one pass.

#include "report/controls/rpcustomlabel.h"

enum TRpSysDataType {
    rpsTime,
    rpsDate,
    rpsDateTime,
    rpsPageNumber,
    rpsReportTitle,
    rpsDetailCount,
    rpsDetailNo
};

class TRpSysData : public TRpCustomLabel {
public:
    explicit TRpSysData(QObject* owner = nullptr);

    TRpSysDataType Data() const { return data_; }
    void SetData(TRpSysDataType d);
    QString Text() const { return text_; }
    void SetText(const QString& t);

    void PrintAt(int OffsetX, int OffsetY) override;
    void EndRun() override;

private:
    void ShowDesignCaption();

    TRpSysDataType data_ = rpsTime;
    QString text_;
};

namespace billora {
// The design caption's name of a system data kind ("Time", "Date", "Page#", ...).
QString SysDataTypeName(TRpSysDataType type);
// Date and time as format "c" shows them: the short date, then the long time unless the time
// is exactly midnight.
QString FormatDateTimeC(const QDateTime& value, const QLocale& locale);
} // namespace billora
