#pragma once
// TRpGHTMLDocumentFilter: writes a report as one HTML page in which every printed text line
// and every graphic is an absolutely positioned block at its place on the report page, in
// device pixels of the running page recorder written as CSS pixels.  Continuous (unless
// MultiPage), so the whole report becomes one tall page.
//
// The page is UTF-8 and says so.  Texts are escaped ("&", "<", ">", blanks as &nbsp;), and so
// are the title and every attribute value.  Pictures are JPEG files written beside the page
// (or in PictureDir, taken relative to the page), named after the page and the control
// ("invoice_Logo.jpg"), so two exports into one folder keep their own pictures; they are
// written as their controls print.
//
// Settings belong to the filter object; a new filter starts from the defaults below, so an
// export never depends on what another one did.
//
// Failure: EInOutError when the page or a picture cannot be written.  The page and its
// pictures are written to temporary files beside their places and put in place only when
// Finish succeeds, so a failed export leaves the earlier page and its pictures as they were.

#include "report/controls/rpgraphics.h"
#include "report/export/rpgabstractexportfilter.h"

#include "platform/textmeasure.h"

#include <QSize>
#include <QStringList>

#include <memory>

class TRpHTMLLabel;

class TRpGHTMLDocumentFilter : public TRpGAbstractExportFilter {
public:
    explicit TRpGHTMLDocumentFilter(const QString& FileName);
    ~TRpGHTMLDocumentFilter() override;

    QString GetDescription() const override;
    QString GetExtension() const override;
    QString GetFilterName() const override;
    TRpDocumentKind DocumentKind() const override { return TRpDocumentKind::HtmlDocument; }
    bool IsContinuous() const override { return !MultiPage; }

    void Start(int PaperWidth, int PaperLength, const TFont& Font) override;
    void Finish() override;
    void TextOut(long double X, long double Y, const TFont& Font, const QColor& BackColor,
        TAlignment Alignment, const QString& Text) override;
    // X, Y: the control's top-left corner in device pixels.
    void AcceptGraphic(long double X, long double Y, TRpControl* Control) override;

    // Settings (only MultiPage, through IsContinuous, and PictureDir change the output).
    QString PictureDir;
    bool MultiPage = false;
    bool PageLinks = false;
    int FinalPage = 0;
    bool FirstLastLinks = false;
    bool Concat = false;
    int ConcatCount = 1;
    int LinkFontSize = 12;
    QString LinkFontName = QStringLiteral("Arial");

    QColor BodyColor = Qt::white;
    QString BackgroundPic;
    QString ExtraBody;
    int NextPicNumber = 0;

    // The picture files this export writes, in the order first written (full paths); they are
    // in place once Finish has succeeded.
    const QStringList& PictureFiles() const { return pictureFiles_; }

    // "#RRGGBB" of a colour; an invalid colour (a system colour) gives "#000000".
    static QString ColorText(const QColor& color);
    // Text for the page: "&", "<", ">" as entities and every blank as &nbsp;.
    static QString EscapeCaption(const QString& text);
    // Text for an attribute value between double quotes.
    static QString EscapeAttribute(const QString& text);

    // Size of a database picture's block: picture `picture` (pixels) in a control of `box`
    // pixels (see the database picture controls' FitMode and Stretch).
    enum TDBPictureKind { dbkDBImage, dbkGrDBImage };
    static QSize DBPictureSize(TDBPictureKind kind, bool stretch, TFitMode fitMode, QSize box, QSize picture);

private:
    int DeviceXOf(long double x) const;
    int DeviceYOf(long double y) const;
    TRpHTMLLabel* FindHTMLLabel(const QString& name) const;
    void WriteLine(const QString& line);
    void LineBlock(int left, int top, int width, const TPen& pen);
    void BarBlock(int left, int top, int height, int width, const QColor& color);
    // Writes `image` as a JPEG named after `baseName` and the image block; nothing for an
    // empty image.
    void PictureBlock(const QString& baseName, int left, int top, QSize size, const QImage& image);

    std::unique_ptr<billora::TextMeasure> measure_;
    QStringList pictureFiles_;
    QStringList stagedPictures_; // temporary files beside pictureFiles_, same order
    int unnamedPictures_ = 0;
};
