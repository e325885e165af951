/*
 * Keeps the visual parent/child tree of report controls alongside Qt ownership. SetParentRaw
 * updates both sides' child lists and calls ChildAdded or ChildRemoved on the parent. SetBounds
 * reports changes through BoundsChanged. Font falls back to the parent's while ParentFont is set.
 * On destruction the control first deletes its children, whose destructors unlink them, and then
 * leaves its own parent.
 */
#include "report/model/rpcontrol.h"

#include <algorithm>

TRpControl::TRpControl(QObject* owner) : QObject(owner) {}

TRpControl::~TRpControl()
{
    DestroyChildren();
    SetParentRaw(nullptr);
}

void TRpControl::DestroyChildren()
{
    // Set before the deletes so that each leaving child skips ChildRemoved on a parent that is
    // part way through destruction.
    destroying_ = true;
    // Each child leaves our list as it is destroyed.
    while (!children_.empty())
        delete children_.back();
}

void TRpControl::SetParent(TRpControl* parent)
{
    SetParentRaw(parent);
}

void TRpControl::SetParentRaw(TRpControl* parent)
{
    if (parent == parent_)
        return;
    if (TRpControl* old = parent_) {
        auto& list = old->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // Cleared before ChildRemoved runs, so the callback already sees this control as unlinked.
        parent_ = nullptr;
        if (!old->destroying_)
            old->ChildRemoved(this);
    }
    if (parent != nullptr) {
        parent_ = parent;
        parent->children_.push_back(this);
        parent->ChildAdded(this);
    }
}

void TRpControl::SetBounds(int left, int top, int width, int height)
{
    const QRect r(left, top, width, height);
    if (r == bounds_)
        return;
    const QRect old = bounds_;
    bounds_ = r;
    BoundsChanged(old);
}

const TFont& TRpControl::Font() const
{
    if (parentFont_ && parent_ != nullptr)
        return parent_->Font();
    return font_;
}

void TRpControl::SetFont(const TFont& font)
{
    font_ = font;
    parentFont_ = false;
}

void TRpControl::SetParentFont(bool v)
{
    if (v == parentFont_)
        return;
    if (!v)
        font_ = Font(); // keep what was in effect as the control's own font
    parentFont_ = v;
}

void TRpControl::Loaded()
{
    loading_ = false;
}

void TRpControl::BoundsChanged(const QRect&) {}
void TRpControl::ChildAdded(TRpControl*) {}
void TRpControl::ChildRemoved(TRpControl*) {}
