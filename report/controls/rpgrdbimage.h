#pragma once
// TRpGrDBImage: the picture of a blob field, fitted to the box by FitMode (unless Stretch),
// then placed like TRpGrImage.  A field that holds no picture prints nothing, except the
// background fill with Stretch.

#include "report/controls/rpgraphics.h"
#include "report/model/rpprintable.h"

class TDataSet;
class TField;

class TRpGrDBImage : public TRpPrintable {
public:
    explicit TRpGrDBImage(QObject* owner = nullptr);

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* d) { dataSet_ = d; }
    QString DataField() const { return dataField_; }
    void SetDataField(const QString& f) { dataField_ = f; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v) { stretch_ = v; }
    bool Center() const { return center_; }
    void SetCenter(bool v) { center_ = v; }
    bool ClipImage() const { return clipImage_; }
    void SetClipImage(bool v) { clipImage_ = v; }
    TFitMode FitMode() const { return fitMode_; }
    void SetFitMode(TFitMode m) { fitMode_ = m; }

    void BeginRun() override;
    void PrintAt(int OffsetX, int OffsetY) override;
    void EndRun() override;

private:
    TDataSet* dataSet_ = nullptr;
    QString dataField_;
    bool stretch_ = false;
    bool center_ = true;
    bool clipImage_ = false;
    TFitMode fitMode_ = fmProportional;
    TField* field_ = nullptr;
};

namespace billora {
// The target of a picture of `pictureSize` pixels fitted into the box of native size W x H at
// native (L, T) by `mode`; deviceX/deviceY convert native positions.
template <class DX, class DY>
QRect FitPictureTarget(TFitMode mode, QSize pictureSize, long double L, long double T, long double W,
    long double H, DX deviceX, DY deviceY);
} // namespace billora

template <class DX, class DY>
QRect billora::FitPictureTarget(TFitMode mode, QSize pictureSize, long double L, long double T, long double W,
    long double H, DX deviceX, DY deviceY)
{
    int left = deviceX(L), top = deviceY(T), right = deviceX(L + W), bottom = deviceY(T + H);
    if (pictureSize.width() <= 0 || pictureSize.height() <= 0 || W <= 0 || H <= 0)
        return QRect(left, top, right - left, bottom - top);
    const long double aspect = (long double)pictureSize.width() / pictureSize.height();
    const bool wider = (long double)pictureSize.width() / W >= (long double)pictureSize.height() / H;
    switch (mode) {
    case fmKeepWidth:
        bottom = deviceY(T + W / aspect);
        break;
    case fmKeepHeight:
        right = deviceX(L + H * aspect);
        break;
    case fmProportional:
        if (wider)
            right = deviceX(L + H * aspect);
        else
            bottom = deviceY(T + W / aspect);
        break;
    case fmInsideProp:
        if (wider) {
            const int fullBottom = bottom;
            bottom = deviceY(T + W / aspect);
            const int shift = (fullBottom - bottom) / 2;
            top += shift;
            bottom += shift;
        } else {
            const int fullRight = right;
            right = deviceX(L + H * aspect);
            const int shift = (fullRight - right) / 2;
            left += shift;
            right += shift;
        }
        break;
    }
    return QRect(left, top, right - left, bottom - top);
}
