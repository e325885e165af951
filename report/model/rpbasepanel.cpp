/*
 * Propagates zoom through nested panels: each panel stores its percent and passes it down,
 * printables re-sizing themselves and nested panels recursing.
 */
#include "report/model/rpbasepanel.h"

#include "report/model/rpprintable.h"

TRpBasePanel::TRpBasePanel(QObject* owner) : TRpControl(owner) {}

void TRpBasePanel::SetZoom(int zoom)
{
    // Zero is dropped before storing, so this path never stores a zoom of 0.
    if (zoom == 0)
        return;
    zoom_ = zoom;
    ZoomChildren(zoom);
}

void TRpBasePanel::ZoomChildren(int zoom)
{
    for (TRpControl* c : Controls()) {
        if (auto* p = dynamic_cast<TRpPrintable*>(c)) {
            p->Size().SetZoom(zoom);
            // Setting the zoom does not resize by itself; PushSizeToParent applies the new pixel
            // size.
            p->Size().PushSizeToParent();
        } else if (auto* panel = dynamic_cast<TRpBasePanel*>(c)) {
            panel->SetZoom(zoom);
        }
    }
}

void TRpBasePanel::DrawDesignGrid(TRpUnit) {}
