#pragma once
// TRpDBImage: the picture held in a blob field of a record cursor, for the cursor's current
// record.  Without a bound blob field only the frame prints.

#include "report/controls/rpgraphics.h"
#include "report/model/rpprintable.h"

class TDataSet;
class TField;

class TRpDBImage : public TRpPrintable {
public:
    explicit TRpDBImage(QObject* owner = nullptr);

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* d) { dataSet_ = d; }
    QString DataField() const { return dataField_; }
    void SetDataField(const QString& f) { dataField_ = f; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v) { stretch_ = v; }
    bool Center() const { return center_; }
    void SetCenter(bool v) { center_ = v; }

    void BeginRun() override;
    void PrintAt(int OffsetX, int OffsetY) override;
    void EndRun() override;
    // The control's pixel height, or for a blob field the pixel height of its picture.
    void GetExpandedHeight(int& Height) override;
    bool StretchesWithData() const override { return true; }

private:
    TDataSet* dataSet_ = nullptr;
    QString dataField_;
    bool stretch_ = false;
    bool center_ = true;
    TField* field_ = nullptr; // bound during a run
};
