#pragma once
// TRpBand: a band of any of the standard types (title, page header, detail, ...), chosen by
// BandType (default rbTitle).

#include "report/model/rpcustomband.h"

class TRpBand : public TRpCustomBand {
public:
    explicit TRpBand(QObject* owner = nullptr);
};
