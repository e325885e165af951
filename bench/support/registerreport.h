/*
 * Builds an invoice register report in code, together with the data and measurements the register
 * benchmarks share. A caller first opens the `lines` table from a generated SQLite file through
 * OpenRegisterLines and then passes that cursor to RegisterReport. RegisterReport lays out a
 * title, column headers, a group per customer with a footer sum, a seven-column detail row, a
 * summary count and total, and a page-number footer. Each field and expression in the report
 * refers to that cursor by the object name tableLines. PeakRssKiB reads the process's peak
 * resident memory for the benchmark counters.
 */
#pragma once
// The "invoice register" benchmark report (see make-register-db.py in the shared bench
// folder), built in code over a `lines` table cursor named tableLines, and what the register
// benchmarks share around it: the data file, the open table and the process's peak memory.
#include "report/controls/rpdbtext.h"
#include "report/controls/rpexpr.h"
#include "report/controls/rplabel.h"
#include "report/controls/rpsysdata.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpgroup.h"
#include "store/adoconnection.h"
#include "store/adotable.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>
#include <type_traits>

namespace registerbench {

using namespace Qt::Literals::StringLiterals;

// The register file with `rows` rows, made once per size in the system temp directory so every
// run sees the same rows.
inline QString RegisterDb(int rows)
{
    // The row count is part of the file name, for example billora-register-10000.db; an existing
    // file of that size is reused unchanged.
    const QString path = QDir::temp().filePath(u"billora-register-%1.db"_s.arg(rows));
    if (!QFile::exists(path)) {
        // Blocks until the script has written the file, passing it the row count and the target
        // path.
        QProcess::execute(
            u"python3"_s, { QStringLiteral(BILLORA_REGISTER_SCRIPT), QString::number(rows), path });
    }
    return path;
}

// Opens the register's `lines` table with `rows` rows through `connection`, as tableLines on
// `form`.
inline TADOTable* OpenRegisterLines(QObject* form, TADOConnection& connection, int rows)
{
    connection.SetConnectionString(u"Data Source="_s + RegisterDb(rows) + u';');
    connection.Open();
    // Parented to form, so it is deleted with form; the caller has to keep `connection` alive as
    // long as the table.
    auto* table = new TADOTable(form);
    // RegisterReport's group and sum expressions refer to this name, tableLines.customer and
    // tableLines.amount.
    table->setObjectName(u"tableLines"_s);
    table->SetConnection(&connection);
    table->SetTableName(u"lines"_s);
    table->Open();
    return table;
}

inline long PeakRssKiB()
{
    // ru_maxrss is the process's peak resident size in kilobytes on Linux. It never falls, so a
    // later benchmark in the same process reports the highest peak so far.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Creates a control of type C owned by the band's owner, placed at `left` along the band's top
// with the given native sizes. AutoSize is switched off only for label types, a choice made at
// compile time by is_base_of.
template <class C> C* Add(TRpCustomBand* band, long double left, long double width, long double height = 35)
{
    auto* c = new C(band->Owner());
    c->SetParent(band);
    c->Size().SetNativeLeft(left);
    c->Size().SetNativeTop(0);
    c->Size().SetNativeWidth(width);
    c->Size().SetNativeHeight(height);
    if constexpr (std::is_base_of_v<TRpCustomLabel, C>)
        c->SetAutoSize(false);
    return c;
}

inline TRpBand* Band(TReport* report, TRpBandType type, long double height)
{
    TRpBand* band = report->CreateBand(type);
    band->Size().SetNativeHeight(height);
    band->SetTransparentBand(true);
    return band;
}

inline TRpDBText* Field(TRpCustomBand* band, TDataSet* data, const QString& name, long double left,
    long double width, bool money = false)
{
    auto* f = Add<TRpDBText>(band, left, width);
    f->SetDataSet(data);
    f->SetDataField(name);
    f->SetTransparent(true);
    // Money columns are right-aligned with the mask #,##0.00.
    if (money) {
        f->SetAlignment(taRightJustify);
        f->SetMask(u"#,##0.00"_s);
    }
    return f;
}

// Builds the register report over `data` on `form`.
inline TReport* RegisterReport(QObject* form, TDataSet* data)
{
    auto* report = new TReport(form);
    report->Page().SetPaperSize(TRpPaperSize::A4);
    // Calls each margin setter through a member-function pointer, so all four margins become 127.
    for (auto set : { &TRpPage::SetNativeTopMargin, &TRpPage::SetNativeBottomMargin,
             &TRpPage::SetNativeLeftMargin, &TRpPage::SetNativeRightMargin })
        (report->Page().*set)(127);
    TFont font;
    font.size = 8;
    report->SetFont(font);
    report->SetDataSet(data);

    Add<TRpLabel>(Band(report, rbTitle, 80), 0, 1000, 60)->SetCaption(u"Invoice register"_s);
    TRpBand* header = Band(report, rbColumnHeader, 40);
    const QStringList captions { u"No"_s, u"Date"_s, u"Customer"_s, u"Description"_s, u"Qty"_s, u"Price"_s,
        u"Amount"_s };
    // These positions are shared by the header labels and the detail fields. The Amount column
    // sits at 1620 with width 300, the same box as the group and summary sums, so they line up.
    const long double lefts[] = { 0, 120, 360, 760, 1260, 1380, 1620 };
    const long double widths[] = { 110, 230, 390, 490, 110, 230, 300 };
    for (int i = 0; i < 7; ++i)
        Add<TRpLabel>(header, lefts[i], widths[i])->SetCaption(captions[i]);

    auto* group = new TRpGroup(form);
    group->SetParent(report);
    group->Size().SetNativeHeight(40);
    group->SetTransparentBand(true);
    // The group breaks whenever tableLines.customer changes value.
    group->SetExpression(u"tableLines.customer"_s);
    Field(group, data, u"customer"_s, 0, 1000);
    TRpBand* groupFooter = Band(report, rbGroupFooter, 40);
    group->SetFooterBand(groupFooter);
    auto* groupSum = Add<TRpExpr>(groupFooter, 1620, 300);
    groupSum->SetExpression(u"SUM(tableLines.amount)"_s);
    groupSum->SetMask(u"#,##0.00"_s);
    groupSum->SetMaster(report);
    // The sum is reset after its footer prints, so the next customer's footer shows only that
    // customer's amounts.
    groupSum->SetResetAfterPrint(true);
    groupSum->SetAlignment(taRightJustify);

    TRpBand* detail = Band(report, rbDetail, 38);
    const QStringList fields { u"id"_s, u"date"_s, u"customer"_s, u"description"_s, u"qty"_s, u"price"_s,
        u"amount"_s };
    for (int i = 0; i < 7; ++i)
        Field(detail, data, fields[i], lefts[i], widths[i], i >= 5);

    TRpBand* summary = Band(report, rbSummary, 50);
    auto* count = Add<TRpExpr>(summary, 0, 600);
    count->SetExpression(u"COUNT(tableLines.id)"_s);
    count->SetMaster(report);
    auto* total = Add<TRpExpr>(summary, 1620, 300);
    total->SetExpression(u"SUM(tableLines.amount)"_s);
    total->SetMask(u"#,##0.00"_s);
    total->SetMaster(report);
    total->SetAlignment(taRightJustify);

    auto* page = Add<TRpSysData>(Band(report, rbPageFooter, 40), 0, 600);
    page->SetText(u"Page "_s);
    page->SetData(rpsPageNumber);
    report->SortBands();
    return report;
}

} // namespace registerbench
