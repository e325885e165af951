#include "app/dbcontrols/boundtext.h"

#include "app/prompt.h"

#include <QFocusEvent>
#include <QWidget>

TBoundText::TBoundText(QWidget* box, std::function<void()> load, std::function<void()> updateRecord)
    : box_(box)
    , load_(std::move(load))
    , updateRecord_(std::move(updateRecord))
{
    Link.OnDataChange = [this] { load_(); };
    Link.OnEditingChange = [this] { load_(); };
    Link.OnUpdateData = [this] { updateRecord_(); };
}

void TBoundText::Show(const std::function<void()>& setText)
{
    Loading = true;
    setText();
    Loading = false;
    Modified = false;
}

bool TBoundText::BeginEdit(const std::function<void()>& restore)
{
    bool editing = false;
    billora::app::Protect(
        box_->window(), [this, &editing] { editing = Link.Field() && Link.CanModify() && Link.Edit(); });
    if (!editing) {
        load_();
        return false;
    }
    Loading = true;
    restore();
    Loading = false;
    Modified = true;
    return true;
}

TBoundText::LeaveResult TBoundText::Leave(const QFocusEvent* event)
{
    // A menu or another window (a message box, a picker) takes the focus only for a while;
    // the box is left for real when the focus moves on inside the window.  Writing here too
    // would report a refused text a second time, under the box that reports it.
    if (reporting_ || event->reason() == Qt::PopupFocusReason
        || event->reason() == Qt::ActiveWindowFocusReason)
        return LeaveResult::NotTried;
    reporting_ = true;
    const bool ok = billora::app::Protect(box_->window(), [this] { updateRecord_(); });
    reporting_ = false;
    return ok ? LeaveResult::Written : LeaveResult::Refused;
}
