#pragma once
// TRpLabel: a fixed caption.

#include "report/controls/rpcustomlabel.h"

class TRpLabel : public TRpCustomLabel {
public:
    explicit TRpLabel(QObject* owner = nullptr);
};
