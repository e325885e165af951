#pragma once
// What the bound text boxes (TDBEdit, TDBMemo) share: their field link, whether the box holds
// text the user changed and that is not yet written back, the first change putting the
// cursor into edit state, and writing back when the box is left.  Owned by its box.

#include "app/dbcontrols/fielddatalink.h"

#include <functional>

class QFocusEvent;
class QWidget;

class TBoundText {
public:
    // `box` (not owned) parents error boxes.  The link calls `load` to show the field's value
    // again and `updateRecord` to write pending text before a post.
    TBoundText(QWidget* box, std::function<void()> load, std::function<void()> updateRecord);

    TFieldDataLink Link;
    // The text differs from the field's value (typed but not yet written back).
    bool Modified = false;
    // Set while the box's own text is put in: its change signals are then not the user's.
    bool Loading = false;

    // Runs `setText` as a load of the field's value: not the user's change, nothing pending.
    void Show(const std::function<void()>& setText);

    // The user's first change: puts the cursor into edit state (which may begin a new record
    // and show its values), then `restore` puts the user's text back and it counts as
    // modified.  When the field cannot be edited (an error is shown) the box shows the
    // field's value again instead; false.
    bool BeginEdit(const std::function<void()>& restore);

    // Leaving the box writes pending text back; an error is shown, and the box is to keep the
    // user's text and take the focus back.  Nothing is tried when a popup took the focus or
    // while this box's own error is being shown (its box takes the focus).
    enum class LeaveResult { NotTried, Written, Refused };
    LeaveResult Leave(const QFocusEvent* event);

private:
    QWidget* box_;
    std::function<void()> load_;
    std::function<void()> updateRecord_;
    bool reporting_ = false;
};
