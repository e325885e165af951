#pragma once
// TRpMemo: fixed multi-line text held in Lines; each entry is formatted as its own paragraph.

#include "report/controls/rpcustomlabel.h"

class TRpMemo : public TRpCustomLabel {
public:
    explicit TRpMemo(QObject* owner = nullptr);

    bool IsCaptionBased() const override;
    // Empties the caption, prints the lines, then shows the control's name as its caption.
    void PrintAt(int OffsetX, int OffsetY) override;
    // Formatted lines x (page canvas height of "W" + 2), device pixels.
    void GetExpandedHeight(int& Height) override;
    bool StretchesWithData() const override { return true; }
};
