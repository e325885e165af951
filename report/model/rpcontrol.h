#pragma once
// The framework control under reports, bands and printable controls: a named component with
// an owner, a visual parent, bounds in screen pixels, a colour and a font.  Headless: there is
// no window behind it; the design surface, when there is one, reads these values.
//
// Ownership: the owner (QObject parent) frees the control.  A control also destroys its
// visual children when it is destroyed (a band takes its printables with it, a report its
// bands), whoever owns them; a destroyed child leaves its owner's and parent's lists.

#include "platform/canvas.h"
#include "report/model/rptypes.h"

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>
#include <vector>

// The font of reports, bands and text controls: family, size in points, style bits, colour.
using TFont = billora::CanvasFont;

class TRpControl : public QObject {
public:
    explicit TRpControl(QObject* owner = nullptr);
    ~TRpControl() override;

    TRpControl(const TRpControl&) = delete;
    TRpControl& operator=(const TRpControl&) = delete;

    // Component name (the QObject's objectName).
    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    // The owner that frees this control (the form, or a report), or none.
    QObject* Owner() const { return parent(); }

    // Visual parent: a band for a printable, a report for a band; none while unplaced.
    TRpControl* Parent() const { return parent_; }
    // Places the control on `parent` (none removes it).  Subclasses refine where a control
    // really lands (a band placed on a band goes to that band's report).
    virtual void SetParent(TRpControl* parent);
    // Visual children in insertion order.
    const std::vector<TRpControl*>& Controls() const { return children_; }

    // Bounds in screen pixels at the current zoom, relative to the parent.
    int Left() const { return bounds_.left(); }
    int Top() const { return bounds_.top(); }
    int Width() const { return bounds_.width(); }
    int Height() const { return bounds_.height(); }
    QRect BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }

    QColor Color() const { return color_; }
    void SetColor(const QColor& c) { color_ = c; }

    // The font in effect: the parent's while ParentFont is set, else the control's own.
    const TFont& Font() const;
    // Sets the control's own font and clears ParentFont.
    void SetFont(const TFont& font);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);

    // True while the control is being loaded from a stored definition; Loaded() ends it.
    bool Loading() const { return loading_; }
    void BeginLoading() { loading_ = true; }
    // Called once a stored definition has been read in: applies what was deferred.
    virtual void Loaded();

protected:
    // Called after the bounds changed; `old` is the previous rectangle.
    virtual void BoundsChanged(const QRect& old);
    // Called on the parent after a child joined or left it.
    virtual void ChildAdded(TRpControl* child);
    virtual void ChildRemoved(TRpControl* child);
    // Stores the parent link without any of the placement rules of SetParent overrides.
    void SetParentRaw(TRpControl* parent);
    // Destroys the visual children now and marks the control as being destroyed.  Derived
    // destructors whose children call back into them (a report's bands) call it first, while
    // the derived part is still alive.
    void DestroyChildren();

public:
    // True once destruction has begun; children skip their notifications then.
    bool Destroying() const { return destroying_; }

private:
    bool destroying_ = false;

private:
    TRpControl* parent_ = nullptr;
    std::vector<TRpControl*> children_;
    QRect bounds_;
    bool visible_ = true;
    QColor color_ = Qt::white;
    TFont font_;
    bool parentFont_ = true;
    bool loading_ = false;
};
