/*
 * Defines TRpBand's constructor, which only passes its owner to TRpCustomBand.
 */
#include "report/rpband.h"

TRpBand::TRpBand(QObject* owner) : TRpCustomBand(owner) {}
