#pragma once
// TRpController: a controller with its own cursor (DataSet) or record source (OnNeedData)
// and the bands printed around its records: Header, Detail, Footer.  For the report's own
// controller they are the title, detail and summary bands, bound again at every run; for a
// sub-detail they are its HeaderBand, the sub-detail itself and its FooterBand.
//
// DataSet and the bands are references (not owned), cleared when the object is destroyed.

#include "report/model/rpcustomcontroller.h"
#include "report/model/rptypes.h"

class TRpController : public TRpCustomController {
public:
    explicit TRpController(QObject* ownerComponent);
    ~TRpController() override;

    void AddBandsInOrder(std::vector<TRpCustomBand*>& order) const override;
    void AddDataSets(QList<TDataSet*>& list) const override;

    TDataSet* DataSet() const;
    void SetDataSet(TDataSet* ds);
    TRpCustomBand* Header() const;
    TRpCustomBand* Detail() const;
    TRpCustomBand* Footer() const;
    void SetHeader(TRpCustomBand* b);
    void SetDetail(TRpCustomBand* b);
    void SetFooter(TRpCustomBand* b);

    TRpOnNeedDataEvent OnNeedData;
    int DetailNumber = 0;
    // The cursor's query parameters are filled from the report's Functions before each run.
    bool RefreshParams = false;

private:
    QPointer<QObject> dataSet_;
    QPointer<TRpCustomBand> header_;
    QPointer<TRpCustomBand> detail_;
    QPointer<TRpCustomBand> footer_;
};
