/*
 * Fills an invoice line grid with the five columns both line cursors share, all centred; the name
 * field and its title come from the caller.
 */
#include "app/invoicefields.h"

#include "app/dbcontrols/dbgrid.h"

using namespace Qt::Literals::StringLiterals;

namespace billora::app {

void AddLineColumns(TDBGrid* grid, const QString& nameField, const QString& nameTitle)
{
    const Qt::Alignment centred = Qt::AlignCenter;
    // The name column is 320 wide against 90 for the others, and only it passes true as the fourth
    // argument.
    grid->AddColumn(nameField, nameTitle, 320, true, centred);
    grid->AddColumn(u"Cost"_s, u"Cost"_s, 90, false, centred);
    grid->AddColumn(u"Quantity"_s, u"Quantity"_s, 90, false, centred);
    grid->AddColumn(u"Tax"_s, u"Tax %"_s, 90, false, centred);
    grid->AddColumn(u"Total"_s, u"Total"_s, 90, false, centred);
}

} // namespace billora::app
