/*
 * Draws recorded pages and drives the preview scroll box. PaintPagePicture plays a PagePicture
 * through a PainterCanvas onto a painter scaled from page pixels to the framed area.
 * TRpPreviewImage fetches its page's picture from the recorder in ShowPage and paints it.
 * TRpPreview sizes that image from the recorder's native page extent, the screen resolution and
 * the zoom, and reacts to the recorder's posted Progress and PageAvailable events. Zoom to fit and
 * zoom to width are kept as states, so each resize recomputes the zoom.
 */
#include "preview/rppreview.h"

#include "platform/error.h"
#include "platform/paintercanvas.h"
#include "platform/textmeasure.h"
#include "platform/units.h"
#include "preview/rppreviewlayout.h"
#include "report/pages/rpmessages.h"
#include "report/pages/rpprinter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

using namespace billora::preview;

void PaintPagePicture(QPainter& painter, const QRect& rect, const billora::PagePicture* page)
{
    if (!page)
        return;
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    // A rect that leaves no room for the frame and shadow draws nothing.
    if (w < FrameExtra + 1 || h < FrameExtra + 1)
        return;
    painter.save();
    // The white ground ends inside the frame line drawn below at x + w - 3 and y + h - 3. The two
    // outer columns and rows are left for the shadow.
    painter.fillRect(QRect(QPoint(x + 1, y + 1), QPoint(x + w - 3, y + h - 3)), Qt::white);
    // The page fills the framed area; the shadow stays outside it.
    const QRect inner(x, y, w - 3, h - 3);
    // An empty page size would divide by zero in the scale, so only the frame is drawn for it.
    if (page->Width() > 0 && page->Height() > 0) {
        // The inner save/restore confines the clip and transform to playback, so the frame is
        // drawn in widget coordinates. The canvas is made after the clip is set, so clips recorded
        // in the page narrow the framed area and never replace it.
        painter.save();
        painter.setClipRect(inner, Qt::IntersectClip);
        painter.translate(inner.topLeft());
        // e.g. a page 794 pixels wide shown 397 pixels wide gets a horizontal scale of 0.5. The
        // canvas gets the page's own dpi, so fonts are sized in page pixels and shrink with the
        // transform.
        painter.scale(double(inner.width()) / page->Width(), double(inner.height()) / page->Height());
        billora::PainterCanvas canvas(painter, page->DpiX(), page->DpiY());
        page->Play(canvas);
        painter.restore();
    }
    // Pen width 0 is a cosmetic one-pixel line. The polyline repeats the first corner to close the
    // frame.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    const QPoint corners[]
        = { { x, y }, { x, y + h - 3 }, { x + w - 3, y + h - 3 }, { x + w - 3, y }, { x, y } };
    painter.drawPolyline(corners, 5);
    painter.fillRect(QRect(QPoint(x + w - 2, y + 2), QPoint(x + w - 1, y + h - 1)), Qt::black);
    painter.fillRect(QRect(QPoint(x + 2, y + h - 2), QPoint(x + w - 1, y + h - 1)), Qt::black);
    painter.restore();
}

TRpPreviewImage::TRpPreviewImage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageContainer"));
    resize(100, 50);
}

void TRpPreviewImage::ShowPage(int n)
{
    // The old picture is dropped and a repaint requested before fetching. A page that is not yet
    // available, fails to load or has no recorder therefore paints as blank.
    page_ = n;
    picture_.reset();
    update();
    error_.clear();
    if (!printer_)
        return;
    try {
        picture_ = printer_->PageImage(n);
    } catch (const billora::Exception& e) {
        error_ = e.Message(); // a damaged page of a loaded file shows as nothing
    }
}

void TRpPreviewImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintPagePicture(painter, rect(), picture_.get());
}

TRpPreview::TRpPreview(QWidget* parent)
    : QScrollArea(parent)
    , image_(new TRpPreviewImage)
{
    setObjectName(QStringLiteral("RpPreview"));
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    setWidget(image_);
    setBackgroundRole(QPalette::Dark);
    resize(250, 250);
}

TRpPreview::~TRpPreview()
{
    AttachRecorder(nullptr);
}

void TRpPreview::AttachRecorder(TRpPrinter* printer)
{
    // The old recorder is only given back if it still targets this preview, so one that another
    // preview has taken over is left alone.
    if (printer_ && printer_->ProgressTarget() == this) {
        printer_->SetProgressTarget(nullptr);
        printer_->SetShowingPreview(false);
    }
    printer_ = printer;
    image_->SetRecorder(printer);
    // Without a recorder the image is blanked and pageNumber_ keeps its value.
    if (!printer) {
        image_->ShowPage(1);
        return;
    }
    printer->SetProgressTarget(this);
    printer->SetShowingPreview(true);
    pageNumber_ = 1;
    image_->ShowPage(1);
}

void TRpPreview::ForgetRecorder()
{
    // Unlike AttachRecorder(nullptr), this makes no call on the recorder, so its progress target
    // and ShowingPreview are not touched.
    printer_ = nullptr;
    image_->SetRecorder(nullptr);
    image_->ShowPage(1);
}

void TRpPreview::ShowLoadedPage()
{
    pageNumber_ = 1;
    image_->ShowPage(1);
    LayoutImage();
}

void TRpPreview::SetZoom(int zoom)
{
    if (!AcceptsZoom(zoom))
        return;
    zoom_ = zoom;
    zoomState_ = rpZoomOther;
    LayoutImage();
}

// Recorded pages are screen pictures whatever the recorder's factors are before its first
// page, so the layout measures the page at the screen's resolution.
double TRpPreview::ScreenFactor()
{
    return billora::ScreenPixelsPerInch() / 254.0;
}

QSizeF TRpPreview::PagePixels() const
{
    if (!printer_)
        return QSizeF(PlaceholderPageWidth, PlaceholderPageHeight);
    // Native units are 254 per inch, so the factor gives screen pixels; e.g. an A4 width of 2100
    // native at 96 dpi is 2100 * 96 / 254 = 793.7, rounded to 794.
    return QSizeF(billora::RoundToEven(printer_->PageWidth() * ScreenFactor()),
        billora::RoundToEven(printer_->PageLength() * ScreenFactor()));
}

QSizeF TRpPreview::PageNative() const
{
    if (!printer_)
        return QSizeF(PlaceholderPageWidth, PlaceholderPageHeight);
    return QSizeF(printer_->PageWidth(), printer_->PageLength());
}

void TRpPreview::ZoomToFit()
{
    const QSize control = maximumViewportSize();
    // SetZoom sets the state to rpZoomOther, so the fit state is set after it. If SetZoom rejects
    // the percent, the state still becomes fit.
    SetZoom(ZoomToFitPercent(QSizeF(control), PagePixels()));
    zoomState_ = rpZoomToFit;
}

void TRpPreview::ZoomToWidth()
{
    const QSize control = maximumViewportSize();
    SetZoom(ZoomToWidthPercent(control.width(), PagePixels().width()));
    zoomState_ = rpZoomToWidth;
}

void TRpPreview::LayoutImage()
{
    // Without a recorder, PageNative returns PlaceholderPageWidth and PlaceholderPageHeight, which
    // are used unscaled.
    const double factor = printer_ ? ScreenFactor() : 1.0;
    const billora::preview::ImageLayout layout
        = billora::preview::LayoutImage(PageNative(), factor, factor, zoom_, maximumViewportSize());
    // The scroll box centres a smaller image itself, at the same place the layout gives.
    image_->resize(layout.size);
    image_->SetLaidOutZoom(zoom_);
    // Each layout scrolls back to the origin, so a zoom or resize always shows the page's
    // top-left.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void TRpPreview::SetPageNumber(int page)
{
    // Asking again for the current page re-fetches only while its picture is still missing.
    if (page == pageNumber_ && image_->HasPicture())
        return;
    if (page < 1 || !printer_ || page > printer_->PageCount())
        return;
    pageNumber_ = page;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    image_->ShowPage(page);
}

void TRpPreview::customEvent(QEvent* event)
{
    // message is only read inside the branches for the recorder's two event types.
    const auto* message = static_cast<TRpMessageEvent*>(event);
    if (event->type() == RpMessage::Progress) {
        if (OnProgressUpdate)
            OnProgressUpdate(this, int(message->WParam()));
    } else if (event->type() == RpMessage::PageAvailable) {
        const int available = int(message->WParam());
        // Only the page being waited for is fetched, and only when the image still lacks it and
        // the recorder reports that many pages ready. Later pages finishing therefore never reload
        // the page shown.
        if (printer_ && available == pageNumber_ && !image_->HasPicture()
            && printer_->AvailablePages() >= available)
            image_->ShowPage(available);
        if (OnPageAvailable)
            OnPageAvailable(this, available);
    }
}

void TRpPreview::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // In the fit and width states the percent is recomputed for the new viewport; any other state
    // keeps the zoom and only lays out again.
    if (zoomState_ == rpZoomToFit)
        ZoomToFit();
    else if (zoomState_ == rpZoomToWidth)
        ZoomToWidth();
    else
        LayoutImage();
}
