#pragma once
// The base of every printable control (labels, fields, expressions, shapes, images).
//
// A printable sits on a band, or directly on a report.  It owns its Size and Frame.  Its
// bounds (screen pixels) and its Size (native units) stay in step: writing the Size pushes
// pixel bounds; a bounds change not caused by the Size writes back into it in Pixels.
//
// The virtual operations come in the order the controls override them: IsPrintable,
// EditorClass, AlignInBand, BeginRun, PrintAt, BandNotify, SetAlignment, EndRun,
// GetExpandedHeight, GetFieldString, StretchesWithData, ResumePosition.

#include "report/model/rpcontrol.h"
#include "report/model/rpframe.h"
#include "report/model/rpprintablesize.h"

#include <memory>

class TCustomReport;
class TRpCustomBand;
class TRpPrinter;

class TRpPrintable : public TRpControl {
public:
    explicit TRpPrintable(QObject* owner = nullptr);
    ~TRpPrintable() override;

    // True when the control is enabled or not visible.  Bands print only enabled controls;
    // text controls skip printing and shapes skip drawing when it is False.
    virtual bool IsPrintable() const;
    // Name of the design-time editor class for this control; empty when there is none.
    virtual QString EditorClass() const;
    // With AlignToBand: Left follows Alignment inside the band (left: 0; right: band width -
    // control width; centre: half of that, truncated).  Pixels.  Nothing otherwise.
    virtual void AlignInBand();
    // Start and end of a report run.
    virtual void BeginRun();
    // Prints the control with its band at (OffsetX, OffsetY), native units on the page.
    virtual void PrintAt(int OffsetX, int OffsetY);
    // A notification from the controller the control registered with; Kind 0: the detail
    // band of that controller is being printed.
    virtual void BandNotify(QObject* Sender, int Kind);
    virtual void SetAlignment(TAlignment alignment);
    virtual void EndRun();
    // Height the control needs in device pixels to print all of its content (in/out).
    virtual void GetExpandedHeight(int& Height);
    // The text a data control prints (in/out).
    virtual void GetFieldString(QString& Text);
    // True for a control whose height follows its data (a band that keeps on one page or
    // precalculates its height measures it with GetExpandedHeight).
    virtual bool StretchesWithData() const;
    // Where the control's output resumes when it continues on the next page (a line, a
    // character position); 0 for a control that never continues.
    virtual int ResumePosition() const;

    TRpPrintableSize& Size() { return *size_; }
    const TRpPrintableSize& Size() const { return *size_; }
    TRpFrame& Frame() { return frame_; }
    const TRpFrame& Frame() const { return frame_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    TAlignment Alignment() const { return alignment_; }
    bool AlignToBand() const { return alignToBand_; }
    void SetAlignToBand(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { transparent_ = v; }

    // The band the control sits on, or none (unplaced, or placed directly on a report).
    TRpCustomBand* Band() const;
    // The report of the band, or the report the control sits on directly, or none.
    TCustomReport* ParentReport() const;

    // Run-time state.
    TRpPrinter* Printer() const { return printer_; }        // the run's recorder, not owned
    void SetPrinter(TRpPrinter* p) { printer_ = p; }
    bool Printing() const { return printing_; }             // design-surface paint does nothing while set
    void SetPrinting(bool v) { printing_ = v; }
    bool PrintFinished() const { return printFinished_; }   // False while output continues on the next page
    void SetPrintFinished(bool v) { printFinished_ = v; }

    // Placing on a band gives the Size the band's unit; on a report, the report's unit.
    void SetParent(TRpControl* parent) override;
    // Stored values apply to the bounds once loading ends.
    void Loaded() override;

protected:
    void BoundsChanged(const QRect& old) override;

private:
    std::unique_ptr<TRpPrintableSize> size_;
    TRpFrame frame_;
    bool enabled_ = true;
    TAlignment alignment_ = taLeftJustify;
    bool alignToBand_ = false;
    bool transparent_ = false;
    TRpPrinter* printer_ = nullptr;
    bool printing_ = false;
    bool printFinished_ = true;
    bool aligning_ = false;
};
