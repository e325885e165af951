#pragma once
// TRpPreviewImage and TRpPreview: the reusable page view of the preview window.
//
// TRpPreviewImage shows one recorded page with a frame and a shadow.  TRpPreview is a scroll
// box holding the image: it zooms (2 % to 2000 %, to fit, to width), turns pages and receives
// the recorder's posted messages (Progress, PageAvailable), which it passes on through
// OnProgressUpdate and OnPageAvailable.
//
// Ownership: the recorder is borrowed.  AttachRecorder makes this preview the recorder's
// progress target and sets its ShowingPreview; attaching another recorder (or none), or
// destroying the preview, gives both back.  Whoever frees the recorder first detaches it
// (the standard preview window does so when the recorder tells it that it goes).  The image
// owns the picture of the page it shows.

#include "platform/pagepicture.h"
#include "report/model/rptypes.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>

class TRpPrinter;

// Paints `page` stretched over `rect` with a white ground, a black frame and a two-pixel
// shadow on the right and at the bottom; nothing when there is no page.  A page is untrusted
// input: the canvas bounds what it asks of the font engine.
void PaintPagePicture(QPainter& painter, const QRect& rect, const billora::PagePicture* page);

class TRpPreviewImage : public QWidget {
    Q_OBJECT
public:
    explicit TRpPreviewImage(QWidget* parent = nullptr);

    void SetRecorder(TRpPrinter* printer) { printer_ = printer; }
    // Shows page n (1-based): the recorder's picture of it, or nothing while it is not
    // available.  A damaged page of a loaded file shows as nothing; Error() then holds the
    // reader's message.
    void ShowPage(int n);
    QString Error() const { return error_; }
    int Page() const { return page_; }
    bool HasPicture() const { return picture_ != nullptr; }
    const billora::PagePicture* Picture() const { return picture_.get(); }
    int LaidOutZoom() const { return zoom_; }
    void SetLaidOutZoom(int zoom) { zoom_ = zoom; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TRpPrinter* printer_ = nullptr;
    int page_ = 1;
    std::unique_ptr<billora::PagePicture> picture_;
    int zoom_ = 100;
    QString error_;
};

class TRpPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit TRpPreview(QWidget* parent = nullptr);
    ~TRpPreview() override;

    void AttachRecorder(TRpPrinter* printer);
    // Drops the recorder without calling it (it is being freed).
    void ForgetRecorder();
    // Shows page 1 afresh after the recorder loaded a file.
    void ShowLoadedPage();
    TRpPrinter* Recorder() const { return printer_; }
    TRpPreviewImage* Image() const { return image_; }

    int Zoom() const { return zoom_; }
    // Values outside 2..2000 are ignored; otherwise the state becomes rpZoomOther.
    void SetZoom(int zoom);
    TRpZoomState ZoomState() const { return zoomState_; }
    void ZoomToFit();
    void ZoomToWidth();
    void LayoutImage();

    int PageNumber() const { return pageNumber_; }
    // Ignored for the page already shown (with its picture), below 1, past the recorder's
    // PageCount, or without a recorder.
    void SetPageNumber(int page);

    std::function<void(TRpPreview* sender, int pageNum)> OnPageAvailable;
    std::function<void(TRpPreview* sender, int progress)> OnProgressUpdate;

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static double ScreenFactor();
    // The page at 100 % in screen pixels, and in native units.
    QSizeF PagePixels() const;
    QSizeF PageNative() const;

    TRpPreviewImage* image_;
    int zoom_ = 100;
    TRpZoomState zoomState_ = rpZoomOther;
    TRpPrinter* printer_ = nullptr;
    int pageNumber_ = 1;
};
