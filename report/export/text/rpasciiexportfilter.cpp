/*
 * Writes a report as plain text. Start opens a QSaveFile on the target and sizes the character
 * grid from the report font. TextOut places each text on the grid, and NewPage clears the grid for
 * the next page. EndPage appends the page's non-empty lines to the file as UTF-8 with CR LF, and
 * Finish commits the file. Every failure goes through Fail, which drops the file and throws.
 */
#include "report/export/text/rpasciiexportfilter.h"

#include "platform/error.h"

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

TRpAsciiExportFilter::TRpAsciiExportFilter(const QString& FileName)
    : TRpExportFilter(FileName)
{
}

// An export that never finished leaves no file: the temporary file is discarded.
TRpAsciiExportFilter::~TRpAsciiExportFilter() = default;

QString TRpAsciiExportFilter::GetDescription() const
{
    return u"Text export (ASCII) filter"_s;
}

QString TRpAsciiExportFilter::GetExtension() const
{
    return u"TXT"_s;
}

QString TRpAsciiExportFilter::GetFilterName() const
{
    return u"Text file"_s;
}

void TRpAsciiExportFilter::Fail()
{
    // A failed buffered write leaves QSaveFile with no reason of its own; the system's is the
    // one that helps ("File too large", "No space left on device").
    const int error = errno;
    const QString reason = error != 0 ? qt_error_string(error)
        : outputFile_                 ? outputFile_->errorString()
                                      : QString();
    // Dropping the unfinished save file before the throw discards the temporary file, so an
    // existing target stays as it was. Later EndPage and Finish calls then write nothing.
    outputFile_.reset();
    throw EInOutError(u"Cannot write the file '%1': %2"_s.arg(FileName(), reason));
}

void TRpAsciiExportFilter::Start(int PaperWidth, int PaperLength, const TFont& Font)
{
    TRpExportFilter::Start(PaperWidth, PaperLength, Font);
    outputFile_ = std::make_unique<QSaveFile>(FileName());
    if (!outputFile_->open(QIODevice::WriteOnly)) {
        const QString reason = outputFile_->errorString();
        outputFile_.reset();
        throw EInOutError(u"Cannot create the file '%1': %2"_s.arg(FileName(), reason));
    }
    // The grid is set up only after the file opens, so a failed open throws before the grid
    // changes.
    grid_.Setup(Font.size, PaperLength);
}

void TRpAsciiExportFilter::NewPage()
{
    grid_.Clear();
}

void TRpAsciiExportFilter::EndPage()
{
    // Without an open file (Start not run, or a failure already raised), pages are dropped
    // silently.
    if (!outputFile_)
        return;
    QByteArray bytes;
    for (const QString& line : grid_.PageLines())
        bytes += line.toUtf8() + "\r\n";
    errno = 0;
    // A page with no text writes nothing at all, so empty pages leave no blank lines in the file.
    if (!bytes.isEmpty() && outputFile_->write(bytes) != bytes.size())
        Fail();
}

void TRpAsciiExportFilter::Finish()
{
    errno = 0;
    if (outputFile_ && !outputFile_->commit())
        Fail();
    outputFile_.reset();
    TRpExportFilter::Finish();
}

void TRpAsciiExportFilter::TextOut(
    long double X, long double Y, const TFont&, const QColor&, TAlignment Alignment, const QString& Text)
{
    grid_.Place(X, Y, Alignment, Text);
}
