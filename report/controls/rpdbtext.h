#pragma once
// TRpDBText: the value of a field of a record cursor on its current record.  Memo and blob
// fields print their text as lines (not caption-based); other fields print their display
// text, or with a Mask their value formatted by it.  Errors while reading print empty text.

#include "report/controls/rpcustomlabel.h"

class TDataSet;
class TField;

class TRpDBText : public TRpCustomLabel {
public:
    explicit TRpDBText(QObject* owner = nullptr);

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* d) { dataSet_ = d; }
    QString DataField() const { return dataField_; }
    // Also shows the field name as the caption.
    void SetDataField(const QString& f);
    QString Mask() const { return mask_; }
    void SetMask(const QString& m) { mask_ = m; }

    bool IsCaptionBased() const override;
    void BeginRun() override;
    void PrintAt(int OffsetX, int OffsetY) override;
    void EndRun() override;
    // Formatted lines of the field text x page canvas height of "W", device pixels.
    void GetExpandedHeight(int& Height) override;
    bool StretchesWithData() const override { return true; }
    void GetFieldString(QString& Text) override;

private:
    // The current field object (looked up again by index: the cursor makes its fields).
    TField* CurrentField() const;
    // Computes the printed text (caption-based) or Lines (memo/blob) from the field.
    void LoadFieldText();

    TDataSet* dataSet_ = nullptr;
    QString dataField_;
    QString mask_;
    int fieldIndex_ = -1;
    bool isMemo_ = false;
};
