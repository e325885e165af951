/*
 * Records or prints the pages of a report run and reprints recorded ones. StartDocument requires
 * Ready status and picks offsets and scale factors for the destination; for ToPages it also
 * attaches a fresh page stream. Each NewPage finishes the previous page, storing it in the page
 * list for ToPages and dropping it otherwise, then opens either a recording canvas or a printer
 * sheet. EndDocument and AbortDocument close the last page and write the page-list header.
 * LoadFromFile, SaveToFile and PrintPages work on a Finished recorder. The process-wide hooks live
 * in function-local statics shared by every recorder.
 */
#include "report/pages/rpprinter.h"

#include "platform/error.h"
#include "platform/paper.h"
#include "platform/textmeasure.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Built on first use and shared by all recorders; SetPreviewInterfaceClass assigns into this same
// object.
TRpPrinter::TPreviewInterfaceFactory& PreviewFactory()
{
    static TRpPrinter::TPreviewInterfaceFactory factory;
    return factory;
}

TRpPrinter::TPrintTargetFactory& TargetFactory()
{
    static TRpPrinter::TPrintTargetFactory factory;
    return factory;
}

// A borrowed pointer: a recorder constructed while it is null and asked for the standard printer
// gets no print target.
TRpPrintTarget*& SharedTarget()
{
    static TRpPrintTarget* target = nullptr;
    return target;
}

// Round to nearest, halves to even, clamped into int.
int RoundEven(long double v)
{
    // NaN is mapped to 0 because converting it to int would be undefined.
    if (std::isnan(v))
        return 0;
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Clamping comes before the cast,
    // since converting an out-of-range value is undefined.
    const long double r = std::nearbyintl(v); // the default rounding mode is to nearest-even
    if (r >= static_cast<long double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<long double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

} // namespace

void TRpPrinter::SetPreviewInterfaceClass(TPreviewInterfaceFactory factory)
{
    PreviewFactory() = std::move(factory);
}

void TRpPrinter::SetSharedPrintTarget(TRpPrintTarget* target)
{
    SharedTarget() = target;
}

void TRpPrinter::SetPrintTargetFactory(TPrintTargetFactory factory)
{
    TargetFactory() = std::move(factory);
}

TRpPrinter::TRpPrinter(bool useStandardPrinter, qint64 memoryLimit)
    : memoryLimit_(memoryLimit)
{
    settings_.UseStandardprinter = useStandardPrinter;
    // The settings copy is an int, so a negative limit becomes 0 and a huge one becomes INT_MAX;
    // memoryLimit_ keeps the full value for the page stream.
    settings_.MemoryLimit
        = static_cast<int>(std::clamp<qint64>(memoryLimit, 0, std::numeric_limits<int>::max()));
    // With neither the standard printer nor a factory, printer_ stays null and printerAvailable_
    // ends up false.
    if (useStandardPrinter) {
        printer_ = SharedTarget();
    } else if (TargetFactory()) {
        ownPrinter_ = TargetFactory()();
        printer_ = ownPrinter_.get();
    }
    // Settings are read only from a target that reports at least one printer.
    printerAvailable_ = printer_ && printer_->PrinterCount() > 0;
    if (printerAvailable_)
        printer_->ReadSettings(settings_);
}

TRpPrinter::~TRpPrinter()
{
    // A preview still showing this recorder must let go of it before it goes.
    if (previewWindow_ && QCoreApplication::instance()) {
        TRpMessageEvent freed(RpMessage::RecorderFreed, 0);
        QCoreApplication::sendEvent(previewWindow_, &freed);
    }
    if (status_ != Ready) {
        try {
            Clear();
        } catch (...) {
            // Freeing must not throw; the stream and its temporary file go with the page list.
        }
    }
}

// The offset is taken off before scaling. For example, x = 254 (one inch) with no offset at 96
// pixels per inch gives 254 * 96/254 = 96 px.
int TRpPrinter::DeviceX(long double x) const
{
    return RoundEven((x - leftOffset_) * xFactor_);
}

int TRpPrinter::DeviceY(long double y) const
{
    return RoundEven((y - topOffset_) * yFactor_);
}

int TRpPrinter::DeviceWidth(long double w) const
{
    return RoundEven(w * xFactor_);
}

int TRpPrinter::DeviceHeight(long double h) const
{
    return RoundEven(h * yFactor_);
}

// Named sizes take their extent from the paper table; any other size uses the custom PaperWidth.
int TRpPrinter::PaperWidth() const
{
    if (billora::PaperHasExtent(settings_.PaperSize))
        return RoundEven(billora::PaperWidthNative(settings_.PaperSize));
    return settings_.PaperWidth;
}

int TRpPrinter::PaperLength() const
{
    if (billora::PaperHasExtent(settings_.PaperSize))
        return RoundEven(billora::PaperLengthNative(settings_.PaperSize));
    return settings_.PaperLength;
}

int TRpPrinter::PageWidth() const
{
    return settings_.Orientation == poLandscape ? PaperLength() : PaperWidth();
}

int TRpPrinter::PageLength() const
{
    return settings_.Orientation == poLandscape ? PaperWidth() : PaperLength();
}

void TRpPrinter::SetScreenFactors()
{
    // There are 254 native units per inch, so the factor is pixels per native unit: at 96 ppi it
    // is about 0.378.
    xFactor_ = yFactor_ = static_cast<long double>(billora::ScreenPixelsPerInch()) / 254.0L;
}

bool TRpPrinter::InPrintRange() const
{
    // A bound of 0 or less leaves that side open. With firstPage_ = 3 and lastPage_ = 5, pages 1,
    // 2 and 6 onward are outside. NewPage checks this after incrementing pageCount_.
    return (firstPage_ <= 0 || pageCount_ >= firstPage_) && (lastPage_ <= 0 || lastPage_ >= pageCount_);
}

void TRpPrinter::PostProgress(QEvent::Type type, qint64 value)
{
    // Posting transfers ownership of the event to Qt. A receiver that was closed reads as null
    // through its QPointer and is skipped.
    if (progressTarget_ && QCoreApplication::instance())
        QCoreApplication::postEvent(progressTarget_, new TRpMessageEvent(type, value));
}

void TRpPrinter::StartDocument()
{
    // Checked first: a second StartDocument must not disturb the run in progress.
    if (status_ != Ready)
        throw ERpError(u"RpPrinter not ready"_s);
    picture_.reset();
    pageCanvas_ = nullptr;
    availablePages_ = 0;
    cancelled_ = false;
    // A printer run is refused without a printer, because the factors below read the target's
    // resolution.
    if (destination_ == ToPrinter) {
        if (!printerAvailable_)
            throw ERpError(u"No printer is available"_s);
        printer_->ApplySettings(settings_);
        leftOffset_ = settings_.LeftOffset;
        topOffset_ = settings_.TopOffset;
    } else {
        leftOffset_ = 0;
        topOffset_ = 0;
    }
    pageNumber_ = 0;
    pageCount_ = 0;
    loadedFromFile_ = false;
    if (destination_ == ToPages) {
        pageList_.AttachStream(std::make_unique<TRpStream>(memoryLimit_));
        SetScreenFactors();
    } else {
        xFactor_ = printer_->DpiX() / 254.0L;
        yFactor_ = printer_->DpiY() / 254.0L;
    }
    status_ = Busy;
}

// Closes the page being drawn: a recorded page goes into the page list; a throw-away page of
// a printer run (outside the print range) is dropped.
void TRpPrinter::FinishPage()
{
    // The canvas is cleared first so nothing draws on a page that is being stored. A printer sheet
    // has no picture_, so it returns here.
    pageCanvas_ = nullptr;
    if (!picture_)
        return;
    std::unique_ptr<billora::RecordingCanvas> done = std::move(picture_);
    if (destination_ == ToPages)
        pageList_.AddPage(done->Picture());
}

void TRpPrinter::NewPage()
{
    if (status_ != Busy)
        throw ERpError(u"Illegal call to NewPage"_s);
    // The first NewPage has no page to finish, so availablePages_ counts completed pages only.
    if (pageNumber_ > 0) {
        FinishPage();
        ++availablePages_;
        PostProgress(RpMessage::PageAvailable, availablePages_);
    }
    ++pageCount_;
    ++pageNumber_;
    // Pages outside the print range are still laid out, on a throw-away recording canvas at screen
    // resolution sized to the page. FinishPage drops them because the destination is not ToPages.
    if (destination_ == ToPages || !InPrintRange()) {
        // Screen factors are restored here because a preceding in-range printer sheet left the
        // printer's factors in place.
        SetScreenFactors();
        const int screen = billora::ScreenPixelsPerInch();
        picture_ = std::make_unique<billora::RecordingCanvas>(
            QSize(DeviceWidth(PageWidth()), DeviceHeight(PageLength())), screen, screen);
        picture_->SetRecording(!measureOnly_);
        pageCanvas_ = picture_.get();
    } else {
        // The first in-range sheet starts the job; every later one asks for a new sheet.
        if (!printer_->Printing())
            printer_->StartJob(title_);
        else
            printer_->NewSheet();
        pageCanvas_ = printer_->SheetCanvas();
        xFactor_ = printer_->DpiX() / 254.0L;
        yFactor_ = printer_->DpiY() / 254.0L;
    }
}

void TRpPrinter::SetMeasureOnly(bool on)
{
    measureOnly_ = on;
    if (picture_)
        picture_->SetRecording(!on);
}

void TRpPrinter::EndDocument()
{
    if (status_ != Busy)
        return;
    // No later NewPage will finish the last page, so it is finished here.
    if (pageNumber_ > 0)
        FinishPage();
    if (destination_ == ToPrinter && printer_->Printing())
        printer_->EndJob();
    ++availablePages_;
    PostProgress(RpMessage::PageAvailable, availablePages_);
    status_ = Finished;
    // Delivers the posted PageAvailable and progress events before the header is written or the
    // finish callback runs.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (destination_ == ToPages)
        pageList_.WriteHeader();
    else if (OnPrintFinished)
        OnPrintFinished();
}

void TRpPrinter::AbortDocument()
{
    // A printer run discards the half-drawn page; a recording keeps it as a page in the list.
    if (destination_ == ToPrinter) {
        picture_.reset();
        pageCanvas_ = nullptr;
        if (printer_ && printer_->Printing())
            printer_->AbortJob();
    } else if (picture_) {
        FinishPage();
    }
    // The header must tell how many pages the stream really holds, or a saved aborted run
    // would claim fewer pages than it carries.
    if (destination_ == ToPages && pageList_.Stream() && status_ == Busy)
        pageList_.WriteHeader();
    status_ = Finished;
}

void TRpPrinter::Clear()
{
    // A Busy run is only asked to cancel. Freeing the stream drops every recorded page and returns
    // the recorder to Ready.
    if (status_ == Busy)
        RequestCancel();
    picture_.reset();
    pageCanvas_ = nullptr;
    pageList_.FreeStream();
    pageCount_ = 0;
    pageNumber_ = 0;
    availablePages_ = 0;
    status_ = Ready;
}

std::unique_ptr<billora::PagePicture> TRpPrinter::PageImage(int n)
{
    if (status_ != Busy && status_ != Finished)
        return nullptr;
    // Pages are numbered from 1. Before the first NewPage, pageCount_ is 0, so every n is refused.
    if (n < 1 || n > pageCount_)
        return nullptr;
    return pageList_.GetPage(n);
}

void TRpPrinter::DerivePaper(const billora::PagePicture& page)
{
    // Paper sizes are matched in units of 4 mm, so a page a few pixels off still matches.
    // The page's own resolution gives its size; it is the screen's when it was recorded here.
    const long double xf = page.DpiX() / 254.0L;
    const long double yf = page.DpiY() / 254.0L;
    const long double wu = page.Width() / xf / 40;
    const long double hu = page.Height() / yf / 40;
    // The negated test also rejects NaN and infinity, for example from a resolution of 0, before
    // the cast to long long.
    if (!(wu < 1e9L && hu < 1e9L))
        return; // far larger than any paper: nothing can match
    const long long w = static_cast<long long>(wu);
    const long long h = static_cast<long long>(hu);
    // Each table entry from Letter to ESheet is tried in both orientations; the width and length
    // swapped means landscape.
    for (int i = static_cast<int>(TRpPaperSize::Letter); i <= static_cast<int>(TRpPaperSize::ESheet); ++i) {
        const billora::PaperSizeInfo& info = billora::PaperInfo(static_cast<TRpPaperSize>(i));
        const long long tw = static_cast<long long>(info.widthMM / 4);
        const long long tl = static_cast<long long>(info.lengthMM / 4);
        // The last match in table order wins (A4 Small over A4, Letter Small over Letter).
        if (tw == w && tl == h) {
            settings_.PaperSize = info.size;
            settings_.Orientation = poPortrait;
        } else if (tw == h && tl == w) {
            settings_.PaperSize = info.size;
            settings_.Orientation = poLandscape;
        }
    }
}

void TRpPrinter::LoadFromFile(const QString& fileName)
{
    // If pageList_.LoadFromFile throws, the list is already empty and the recorder stays Ready.
    if (status_ != Ready)
        Clear();
    loadedFromFile_ = false;
    pageList_.LoadFromFile(fileName);
    try {
        pageCount_ = pageList_.PageCount();
        pageNumber_ = 0;
        SetScreenFactors();
        if (pageCount_ >= 1) {
            status_ = Finished; // lets PageImage answer
            if (auto first = pageList_.GetPage(1))
                DerivePaper(*first);
        }
    } catch (...) {
        // A damaged first page makes GetPage throw; the recorder is cleared back to Ready and
        // empty before the error passes on.
        Clear();
        throw;
    }
    status_ = Finished;
    // The hooks belonged to the report that made the previous recording, and a loaded file has no
    // report behind it.
    OnExport = nullptr;
    OnPrintSetup = nullptr;
    PreviewRoutine = nullptr;
    loadedFromFile_ = true;
}

bool TRpPrinter::SaveToFile(const QString& fileName)
{
    // An aborted run is Finished too, so its partial pages can still be saved.
    if (status_ != Finished || !pageList_.Stream())
        return false;
    pageList_.SaveToFile(fileName);
    return true;
}

void TRpPrinter::ShowPreview()
{
    if (PreviewRoutine) {
        PreviewRoutine(*this);
        return;
    }
    if (!PreviewFactory())
        throw ERpError(u"No preview window is available"_s);
    // The interface object is freed on return. Only the window is kept, in a QPointer, so the
    // destructor can tell it the recorder is gone.
    std::unique_ptr<TRpPreviewInterface> preview = PreviewFactory()();
    previewWindow_ = preview->ShowPreviewWindow(*this);
}

void TRpPrinter::SetProgressValue(int percent)
{
    progressValue_ = percent;
    PostProgress(RpMessage::Progress, percent);
}

void TRpPrinter::SetShowingPreview(bool showing)
{
    // Only a change from true to false counts; setting false again does nothing.
    const bool closing = showingPreview_ && !showing;
    showingPreview_ = showing;
    if (!closing)
        return;
    if (status_ == Busy)
        RequestCancel();
    if (OnPreviewClosed)
        OnPreviewClosed();
}

void TRpPrinter::PrintPages()
{
    // A report window reruns the report instead of stretching recorded pictures; the window
    // receives PrintNow and does the work.
    if (reportWindow_ && !loadedFromFile_ && !settings_.PrintMetaFile && status_ == Finished) {
        QCoreApplication::postEvent(reportWindow_, new TRpMessageEvent(RpMessage::PrintNow, 0));
        return;
    }
    if (status_ != Finished || !printerAvailable_)
        return;
    // A cancel left over from the recording run must not stop the printing of its pages.
    cancelled_ = false;
    // A job left open is aborted before the settings are applied to the printer.
    if (printer_->Printing())
        printer_->AbortJob();
    printer_->ApplySettings(settings_);
    const int first = firstPage_ > 0 ? firstPage_ : 1;
    // A range past the recording prints the pages there are, not blank sheets.
    const int last = std::min(lastPage_ > 0 ? lastPage_ : pageCount_, pageCount_);
    if (first > last)
        return;
    // On any exit, including a throw, it ends a job that is still printing. A throw from that
    // EndJob is swallowed so the first exception is the one that propagates.
    struct EndJob {
        TRpPrintTarget* printer;
        ~EndJob()
        {
            if (printer->Printing()) {
                try {
                    printer->EndJob();
                } catch (...) {
                    // Already leaving on an error; that one is the one to report.
                }
            }
        }
    } endJob { printer_ };
    for (int n = first; n <= last; ++n) {
        // Events are processed between pages so that a cancel from the GUI can set cancelled_.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        pageNumber_ = n;
        if (n == first)
            printer_->StartJob(title_);
        // The picture is serialised and stretched over the whole sheet; a page that returns none
        // leaves its sheet blank.
        if (std::unique_ptr<billora::PagePicture> page = PageImage(n))
            printer_->SheetCanvas()->StretchPicture(
                QRect(QPoint(0, 0), printer_->SheetSize()), page->Serialize());
        if (cancelled_) {
            printer_->AbortJob();
            return;
        }
        if (n < last)
            printer_->NewSheet();
    }
    // Ended here rather than by the guard, so that a failure to hand the job over is reported.
    if (printer_->Printing())
        printer_->EndJob();
}

bool TRpPrinter::SetPaperSize(TRpPaperSize size)
{
    const int i = static_cast<int>(size);
    // The index is checked against the paper table before it is used to index SupportedPapers.
    if (i < 0 || i >= billora::PaperSizeCount)
        return false;
    if (size != TRpPaperSize::Default && !settings_.SupportedPapers[i])
        return false;
    settings_.PaperSize = size;
    return true;
}

bool TRpPrinter::SetOrientation(TPrinterOrientation o)
{
    // Fields is the driver's bitmask of the settings it supports.
    if (!(settings_.Fields & TPrinterSettings::fldOrientation))
        return false;
    settings_.Orientation = o;
    return true;
}

bool TRpPrinter::SetCopies(int copies)
{
    if (!(settings_.Fields & TPrinterSettings::fldCopies))
        return false;
    settings_.Copies = copies;
    return true;
}

bool TRpPrinter::SetOutputBin(int bin)
{
    if (!(settings_.Fields & TPrinterSettings::fldDefaultSource))
        return false;
    settings_.OutputBin = bin;
    return true;
}

bool TRpPrinter::SetDuplex(bool on)
{
    if (!(settings_.Fields & TPrinterSettings::fldDuplex))
        return false;
    settings_.Duplex = on;
    return true;
}

void TRpPrinter::SetPrinterIndex(int index)
{
    // The index is ignored without a printer or while the standard printer is in use; otherwise
    // the settings are re-read for the chosen printer.
    if (!printerAvailable_ || settings_.UseStandardprinter)
        return;
    settings_.PrinterIndex = index;
    printer_->ReadSettings(settings_);
}
