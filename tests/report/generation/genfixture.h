#pragma once
// Real reports over real SQLite cursors, run into a real recorder; the recorded pages are read
// back as text lines with their device positions.

#include "platform/pagepicture.h"
#include "platform/textmeasure.h"
#include "platform/units.h"
#include "report/controls/rplabel.h"
#include "report/model/customreport.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/pages/rpprinter.h"
#include "store/adoconnection.h"
#include "store/adotable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

// Readable failure output for text lists.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace gentest {

// A database file with the given statements run on it, and a connection to it.
class Database {
public:
    explicit Database(const QStringList& statements)
    {
        path_ = dir_.filePath(QStringLiteral("gen.db"));
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path_.toUtf8().constData(), &db), SQLITE_OK);
        // One transaction: fixtures of many rows would otherwise wait for a sync per row.
        const QStringList all
            = QStringList { QStringLiteral("BEGIN") } + statements + QStringList { QStringLiteral("COMMIT") };
        for (const QString& sql : all) {
            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
                << (error ? error : "") << " in " << sql.toStdString();
            sqlite3_free(error);
        }
        sqlite3_close(db);
        connection.SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path_ + u';');
        connection.Open();
    }

    // A table cursor owned by `form`, open.
    TADOTable* Table(QObject* form, const QString& name, const QString& order = QString())
    {
        auto* table = new TADOTable(form);
        table->setObjectName(QStringLiteral("table") + name);
        table->SetConnection(&connection);
        table->SetTableName(name);
        if (!order.isEmpty())
            table->SetIndexFieldNames(order);
        table->Open();
        return table;
    }

    TADOConnection connection;

private:
    QTemporaryDir dir_;
    QString path_;
};

// Rows "INSERT INTO t VALUES ..." for quick fixtures.
inline QStringList Rows(const QString& table, const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out << QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, v);
    return out;
}

inline TRpBand* AddBand(TCustomReport& report, TRpBandType type, long double heightNative)
{
    TRpBand* band = report.CreateBand(type);
    band->Size().SetNativeHeight(heightNative);
    return band;
}

template <class Control>
Control* AddControl(
    TRpCustomBand* band, long double left, long double top, long double width, long double height)
{
    auto* control = new Control(band->Owner());
    control->SetParent(band);
    control->Size().SetNativeLeft(left);
    control->Size().SetNativeTop(top);
    control->Size().SetNativeWidth(width);
    control->Size().SetNativeHeight(height);
    return control;
}

inline TRpLabel* AddLabel(TRpCustomBand* band, const QString& caption, long double left = 0,
    long double top = 0, long double width = 600, long double height = 50)
{
    auto* label = AddControl<TRpLabel>(band, left, top, width, height);
    label->SetAutoSize(false);
    label->SetCaption(caption);
    return label;
}

// A report on an A4 page with 10 mm margins, owned by `form`.
inline TReport* MakeReport(QObject* form)
{
    auto* report = new TReport(form);
    report->setObjectName(QStringLiteral("RpReport"));
    report->Page().SetPaperSize(TRpPaperSize::A4);
    report->Page().SetNativeTopMargin(100);
    report->Page().SetNativeBottomMargin(100);
    report->Page().SetNativeLeftMargin(100);
    report->Page().SetNativeRightMargin(100);
    return report;
}

// Runs the report into recorded pages (as the preview does, without a window).
inline void RunToPages(TCustomReport& report)
{
    report.SetPrinter(std::make_unique<TRpPrinter>());
    report.Printer()->SetDestination(TRpPrinter::ToPages);
    report.CreateReport(false);
}

// Device pixels of a recorded page (screen resolution) for a native position.
inline int Dev(long double native)
{
    return billora::RoundToEven(native * billora::ScreenPixelsPerInch() / 254.0L);
}

// "page y text" as PageTexts gives it, from a native y.
inline QString T(int page, long double nativeY, const QString& text)
{
    return QStringLiteral("%1 %2 %3").arg(page).arg(Dev(nativeY)).arg(text);
}

// The text lines of every recorded page: "page y text", y in device pixels.
inline QStringList PageTexts(TCustomReport& report)
{
    QStringList out;
    TRpPrinter* printer = report.Printer();
    for (int n = 1; n <= printer->PageCount(); ++n) {
        const std::unique_ptr<billora::PagePicture> page = printer->PageImage(n);
        if (!page)
            continue;
        for (const billora::PictureText& t : page->TextRecords())
            out << QStringLiteral("%1 %2 %3").arg(n).arg(t.y).arg(t.text);
    }
    return out;
}

// Only the text of each line with its page: "page:text".
inline QStringList PageWords(TCustomReport& report)
{
    QStringList out;
    TRpPrinter* printer = report.Printer();
    for (int n = 1; n <= printer->PageCount(); ++n) {
        const std::unique_ptr<billora::PagePicture> page = printer->PageImage(n);
        if (!page)
            continue;
        for (const billora::PictureText& t : page->TextRecords())
            out << QStringLiteral("%1:%2").arg(n).arg(t.text);
    }
    return out;
}

} // namespace gentest
