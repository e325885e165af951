#pragma once
// TRpGrImage: a picture scaled to its box, or (ClipImage) at its natural size in the box's
// corner or centred, clipped to the box.  Any active filter receives it, after the frame.

#include "report/controls/rpgraphics.h"
#include "report/model/rpprintable.h"

class TRpGrImage : public TRpPrintable {
public:
    explicit TRpGrImage(QObject* owner = nullptr);

    TPicture& Picture() { return picture_; }
    const TPicture& Picture() const { return picture_; }
    void SetPicture(const TPicture& p) { picture_ = p; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v) { stretch_ = v; }
    bool Center() const { return center_; }
    void SetCenter(bool v) { center_ = v; }
    bool ClipImage() const { return clipImage_; }
    void SetClipImage(bool v) { clipImage_ = v; }

    void PrintAt(int OffsetX, int OffsetY) override;

private:
    TPicture picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool clipImage_ = false;
};
