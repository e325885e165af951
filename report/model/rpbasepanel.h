#pragma once
// Base of bands and of the report: a control with a Frame (owned) and a Zoom percent.

#include "platform/units.h"
#include "report/model/rpcontrol.h"
#include "report/model/rpframe.h"

class TRpBasePanel : public TRpControl {
public:
    explicit TRpBasePanel(QObject* owner = nullptr);

    // 0 is ignored; otherwise the value passes to every printable and every nested panel,
    // and each re-sizes from its stored native measures.
    virtual void SetZoom(int zoom);
    // The design surface's measuring grid; nothing is drawn headless.
    virtual void DrawDesignGrid(TRpUnit units);

    int Zoom() const { return zoom_; }
    TRpFrame& Frame() { return frame_; }
    const TRpFrame& Frame() const { return frame_; }

protected:
    void StoreZoom(int zoom) { zoom_ = zoom; }
    // Passes `zoom` to the printables and panels placed on this one.
    void ZoomChildren(int zoom);

private:
    TRpFrame frame_;
    int zoom_ = 100;
};
