#pragma once
// The customer catalog, kept from the "&Data" menu and used as the receiver picker.  Its
// column titles are the invoice's receiver line captions, set at each opening.

#include "app/frmcatalog.h"

class TDataSet;

class TfrmCustomer : public TfrmCatalog {
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);
    TADOTable* tableCustomers() const { return Table(); }
    TDataSource* dsCustomers() const { return Source(); }

    // Titles of the first four columns := ReceiverLine1Text ... ReceiverLine4Text of
    // `settings`.
    void SetTitlesFrom(TDataSet* settings);

    struct TChoice {
        QString Company, Receiver, Address, StateZip, Extra;
    };
    // The selected row (empty texts on an empty catalog).
    TChoice Chosen() const;
};
