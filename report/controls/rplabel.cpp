/*
 * Plain label; all of its behaviour comes from TRpCustomLabel.
 */
#include "report/controls/rplabel.h"

TRpLabel::TRpLabel(QObject* owner)
    : TRpCustomLabel(owner)
{
}
