#pragma once
// TRpImage: a fixed picture, drawn scaled to the box (Stretch), or unscaled (its pixels count
// as screen pixels) in the box's top-left corner or centred, clipped to the box.  The picture
// is drawn in every mode, also while exporting, and the control is handed to the filter.

#include "report/controls/rpgraphics.h"
#include "report/model/rpprintable.h"

class TRpImage : public TRpPrintable {
public:
    explicit TRpImage(QObject* owner = nullptr);

    TPicture& Picture() { return picture_; }
    const TPicture& Picture() const { return picture_; }
    // Replaces the picture; with AutoSize the control takes the picture's pixel size.
    void SetPicture(const TPicture& picture);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v) { stretch_ = v; }
    bool Center() const { return center_; }
    void SetCenter(bool v) { center_ = v; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);

    void PrintAt(int OffsetX, int OffsetY) override;

    // Draws the picture unscaled at a device position (the report's background picture).
    void DrawUnscaledAt(int deviceX, int deviceY);

private:
    void ApplyAutoSize();

    TPicture picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool autoSize_ = false;
};
