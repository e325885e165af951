#pragma once
// A label bound to one field: shows the current record's display text (the field's display
// mask applied), empty while the cursor is closed or has no such field.

#include "app/dbcontrols/fielddatalink.h"

#include <QLabel>

class TDataSource;

class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    void SetDataField(const QString& fieldName);
    QString DataField() const { return link_.FieldName(); }

    // Captions the user words on the Template page may be longer than their place: the text
    // then shrinks (down to 6 points), and beyond that ends in "..." rather than being cut
    // off; the tooltip shows it whole.  The font set before this call is the largest used.
    void SetShrinkToFit(bool shrink);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Load();
    void Fit();
    TFieldDataLink link_;
    bool shrink_ = false;
    bool elide_ = false; // the text does not fit even at the smallest size
    QFont designed_;
};
