/*
 * Writes the report's text grid as a binary spreadsheet stream. CreateStream opens the file,
 * writes the beginning-of-file and dimensions records and resets the running sheet row. StorePage
 * turns each page's grid into cell records below the rows earlier pages used, and CloseStream
 * writes the end-of-file record. The running row is kept both in globRow_ and in the report's
 * named expression, and GlobRow prefers the expression's value while the environment is active.
 */
#include "report/export/excel/rpxlsfilter.h"

#include "platform/error.h"
#include "report/export/rpcodepage.h"
#include "report/expr/rpevenvironment.h"
#include "report/model/customreport.h"
#include "report/pages/rpprinter.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// A record's rows and columns are 16-bit.
constexpr int MaxCellIndex = 65535;

// Writes v as two little-endian bytes, the byte order of every record field.
void Put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// The part of a cell record before its value: row, column and three attribute bytes.
QByteArray CellHead(int row, int col)
{
    QByteArray out;
    Put16(out, quint16(row));
    Put16(out, quint16(col));
    // The attribute bytes are all zero, so the head is 2 + 2 + 3 = 7 bytes; a number cell is then
    // 7 + 8 = 15 bytes.
    out.append(3, '\0');
    return out;
}

} // namespace

TRpXLSFilter::TRpXLSFilter(const QString& FileName)
    : TRpAbstractExportFilter(FileName)
{
}

QString TRpXLSFilter::GetDescription() const
{
    return u"Excel file format"_s;
}

QString TRpXLSFilter::GetExtension() const
{
    return u"XLS"_s;
}

QString TRpXLSFilter::GetFilterName() const
{
    return u"Excel spreadsheet"_s;
}

// Each record is a four-byte header of type and length, then the data. The length counts the data
// only, so the end-of-file record has length 0.
void TRpXLSFilter::WriteRecord(quint16 type, QByteArrayView data)
{
    QByteArray head;
    Put16(head, type);
    Put16(head, quint16(data.size()));
    Stream().Write(head);
    Stream().Write(data);
}

void TRpXLSFilter::CreateStream(const QString& FileName)
{
    TRpAbstractExportFilter::CreateStream(FileName);
    QByteArray bof;
    // The beginning-of-file data is three 16-bit words, 6 bytes.
    for (quint16 w : { 0x0000, 0x0010, 0x0000 })
        Put16(bof, w);
    WriteRecord(0x0809, bof);
    // The counts are not known yet; readers take the cells as they come.
    QByteArray dimensions;
    for (int w : { 0, LineCount(), 0, ColCount(), 0 })
        Put16(dimensions, quint16(w));
    WriteRecord(0x0200, dimensions);
    // Every new stream starts at sheet row 0. An existing expression is reset rather than added a
    // second time, so a second export does not continue below the first one's rows.
    globRow_ = 0;
    if (TCustomReport* report = Owner()) {
        TRpEvEnvironment& env = report->Functions();
        if (env.IndexOf(GlobRowName) < 0)
            env.AddFunction(GlobRowName, u"0"_s);
        else
            SetGlobRow(0);
    }
}

void TRpXLSFilter::CloseStream()
{
    WriteRecord(0x000A, {});
    TRpAbstractExportFilter::CloseStream();
}

int TRpXLSFilter::GlobRow() const
{
    if (TCustomReport* report = Owner()) {
        TRpEvEnvironment& env = report->Functions();
        // The expression counts only while the environment is active and the expression evaluates
        // to an integer; otherwise the filter's own copy is returned.
        if (env.Active() && env.IndexOf(GlobRowName) >= 0) {
            TRpEvValue value;
            env.EvaluateFunction(GlobRowName, value);
            if (value.Kind == evInteger)
                return int(value.IntegerValue);
        }
    }
    return globRow_;
}

void TRpXLSFilter::SetGlobRow(int row)
{
    globRow_ = row;
    TCustomReport* report = Owner();
    if (!report)
        return;
    TRpEvEnvironment& env = report->Functions();
    const int index = env.IndexOf(GlobRowName);
    if (index < 0)
        return;
    // The text for a later compile, and the compiled constant for the run in progress.
    env.Entry(index)->Expression = QString::number(row);
    if (TRpEvElement* element = env.FirstElementOf(GlobRowName))
        TRpEvEnvironment::SetIntegerElement(element, row);
}

void TRpXLSFilter::WriteCell(TCellKind Kind, int Row, int Col, const QString& Text)
{
    // Checked before any byte of the cell is written. Row index 65536 throws, and the message
    // shows one-based numbers, so row 65536 reads as 65537.
    if (Row < 0 || Row > MaxCellIndex || Col < 0 || Col > MaxCellIndex)
        throw EInOutError(
            u"Cannot write the file '%1': cell row %2, column %3 lies beyond what a spreadsheet of "
            "this format holds (%4 rows and columns)"_s.arg(FileName())
                .arg(Row + 1)
                .arg(Col + 1)
                .arg(MaxCellIndex + 1));
    QByteArray data = CellHead(Row, Col);
    if (Kind == ckNumber) {
        QString t = Text;
        t.remove(locale_.groupSeparator());
        const double value = locale_.toDouble(t.trimmed());
        char b[8];
        qToLittleEndian(value, b);
        data.append(b, 8);
        WriteRecord(0x0003, data);
        return;
    }
    // At most 255 characters, never half a surrogate pair.
    qsizetype n = std::min<qsizetype>(Text.size(), 255);
    // If character 255 is the high half of a pair that continues past the cut, only 254 characters
    // are kept.
    if (n > 0 && n < Text.size() && Text[n - 1].isHighSurrogate())
        --n;
    const QByteArray bytes = billora::ToWindows1252(QStringView(Text).left(n));
    // The length byte comes from the converted bytes, not from n.
    data.append(char(quint8(bytes.size())));
    data.append(bytes);
    WriteRecord(0x0004, data);
}

void TRpXLSFilter::StorePage()
{
    int row = GlobRow();
    // Progress is reported only while the stream's sheet row is 0, that is, for the first page.
    const bool firstPage = row == 0;
    // The whole page is checked before any of its cells is written: starting at row 65530 with 10
    // lines needs row 65539 and throws.
    if (row + LineCount() - 1 > MaxCellIndex || ColCount() - 1 > MaxCellIndex)
        throw EInOutError(
            u"Cannot write the file '%1': the report needs %2 rows and %3 columns, a spreadsheet of "
            "this format holds at most %4 of each"_s.arg(FileName())
                .arg(row + LineCount())
                .arg(ColCount())
                .arg(MaxCellIndex + 1));

    // The first text of each cell: entries ordered by row and column, arrival order kept.
    std::vector<int> order(Entries().size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // A stable sort keeps arrival order among texts with equal row and column. So the first text
    // sent to a cell is the one written, and the lastColumn test skips the later ones.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TTextEntry& ea = Entries()[size_t(a)];
        const TTextEntry& eb = Entries()[size_t(b)];
        return ea.Row() != eb.Row() ? ea.Row() < eb.Row() : ea.Column() < eb.Column();
    });

    TRpPrinter* recorder = Owner() ? Owner()->Printer() : nullptr;
    const QString group = locale_.groupSeparator();
    int lastPercent = -1;
    size_t next = 0;
    for (int n = 1; n <= LineCount(); ++n) {
        if (firstPage && recorder) {
            const int percent = int(qint64(n - 1) * 100 / LineCount());
            if (percent != lastPercent) {
                lastPercent = percent;
                recorder->SetProgressValue(percent);
                QCoreApplication::processEvents();
            }
        }
        // Grid columns start at 1, so 0 never matches the first entry of a row.
        int lastColumn = 0;
        for (; next < order.size() && Entries()[size_t(order[next])].Row() == n; ++next) {
            const TTextEntry& e = Entries()[size_t(order[next])];
            if (e.Column() == lastColumn)
                continue; // a later text in the same cell
            lastColumn = e.Column();
            const QStringView text = TextOf(e);
            if (text.isEmpty())
                continue;
            QString t = text.toString();
            t.remove(group);
            bool ok = false;
            const double value = locale_.toDouble(t.trimmed(), &ok);
            // Texts that parse but are not finite, such as an infinity, are written as text cells.
            if (ok && std::isfinite(value))
                WriteCell(ckNumber, row, e.Column() - 1, text.toString());
            else
                WriteCell(ckText, row, e.Column() - 1, text.toString());
        }
        ++row;
    }
    // Stored so the next page starts on the row below this one.
    SetGlobRow(row);
}
