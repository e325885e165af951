/*
 * Adds no behaviour; the constructor only forwards the owner.
 */
#include "report/model/rpband.h"

TRpBand::TRpBand(QObject* owner) : TRpCustomBand(owner) {}
