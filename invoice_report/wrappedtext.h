#pragma once
// TWrappedText: the field text of the printed invoice.  It wraps inside its box like any
// field text without AutoSize, and in addition never cuts a word wider than the box: such a
// word (a long reference, a run of text without spaces) is broken between characters over as
// many lines as it needs, so every character of the field prints.
//
// WrappedLines gives the lines a control will print for a text, without printing, so that
// the invoice can lay its bands out for their data before they print.

#include "report/controls/rpdbtext.h"

#include <QStringList>

class TWrappedText : public TRpDBText {
public:
    using TRpDBText::TRpDBText;
    void FormatLines() override;
};

namespace billora::InvoiceReport {

// The text a field text control prints for the current record (the field's display text, or
// its value through the control's mask), and whether it comes from a memo field.
QString PrintedText(const TRpDBText* control, bool* memo = nullptr);

// The lines `control` prints for `text` (a memo's text: `memo` true), as the control breaks
// them: its width, font, AutoSize and WordWrap.
QStringList WrappedLines(const TRpCustomLabel* control, const QString& text, bool memo);

// Native units one printed line of `font` takes at most, on the screen and on any output
// device (a line is never taller on a finer device).
long double LineHeight(const TRpCustomLabel* control);

} // namespace billora::InvoiceReport
