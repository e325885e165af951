#pragma once
// TRpPDFDocumentFilter: the PDF writer as an export filter.  Every text line and graphic the
// report announces becomes one TPDFItemRec handed to the filter's own TRpPDFWriter; the file
// is written once, by Finish, through a temporary file beside the target that replaces it
// only when complete (an existing file stays as it was when anything fails).
//
// Positions: TextOut gets native units and goes through the running recorder's DeviceX/
// DeviceY, AcceptGraphic gets device pixels; both become points with the recorder's factors
// (0.75 points per pixel at 96 dpi).  The recorder's positions already hold the page's top
// margin, so nothing is added to them: the PDF page shows everything where the preview and
// the printer show it.  A text line's baseline sits the font's ascent below the top of the
// line, as the preview draws it.
//
// Failure: Finish raises EInOutError naming the file and the reason when it cannot be
// written.

#include "report/export/pdf/rppdfwriter.h"
#include "report/export/rpexportfilter.h"

#include <QFontMetricsF>

#include <utility>
#include <vector>

class QImage;

class TRpPDFDocumentFilter : public TRpExportFilter {
public:
    explicit TRpPDFDocumentFilter(const QString& FileName);
    ~TRpPDFDocumentFilter() override;

    QString GetDescription() const override;
    QString GetExtension() const override;
    QString GetFilterName() const override;

    void Start(int PaperWidth, int PaperLength, const TFont& Font) override;
    void Finish() override;
    void NewPage() override;
    void AcceptGraphic(long double X, long double Y, TRpControl* Control) override;
    void TextOut(long double X, long double Y, const TFont& Font, const QColor& BackColor,
        TAlignment Alignment, const QString& Text) override;

    TRpPDFWriter& Writer() { return writer_; }
    long double HorzPointsPerPixel() const { return horzPointsPerPixel_; }
    long double VertPointsPerPixel() const { return vertPointsPerPixel_; }

private:
    void AddImage(long double left, long double top, int boxWidth, int boxHeight, const QImage& bitmap);
    // The metrics the preview draws `font` with, at the recorder's resolution (cached: a run
    // uses a handful of fonts for thousands of lines).
    const QFontMetricsF& Metrics(const TFont& font);

    TRpPDFWriter writer_;
    bool firstNewPage_ = true;
    long double horzPointsPerPixel_ = 0.75;
    long double vertPointsPerPixel_ = 0.75;
    std::vector<std::pair<TFont, QFontMetricsF>> metrics_;
    size_t lastMetrics_ = 0;
};
