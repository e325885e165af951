/*
 * Maps each band type to its display text and name base, and makes a component name unique among
 * an owner's children by appending the first free counter.
 */
#include "report/model/rpbandtype.h"

#include <QObject>

using namespace Qt::Literals::StringLiterals;

namespace billora {

QString BandTypeDisplayText(TRpBandType type)
{
    switch (type) {
    case rbTitle: return u"Title"_s;
    case rbPageHeader: return u"Page Header"_s;
    case rbDetail: return u"Detail"_s;
    case rbPageFooter: return u"Page Footer"_s;
    case rbSummary: return u"Summary"_s;
    case rbGroupHeader: return u"Group Header"_s;
    case rbGroupFooter: return u"Group Footer"_s;
    case rbSubDetail: return u"Sub Detail"_s;
    case rbColumnHeader: return u"Column Header"_s;
    case rbOverlay: return u"Overlay"_s;
    case rbChild: return u"Child"_s;
    }
    // Reached only for a value outside the enum, giving an empty text; the same holds for the name
    // base below.
    return {};
}

QString BandTypeNameBase(TRpBandType type)
{
    switch (type) {
    case rbTitle: return u"TitleBand"_s;
    case rbPageHeader: return u"PageHeaderBand"_s;
    case rbDetail: return u"DetailBand"_s;
    case rbPageFooter: return u"PageFooterBand"_s;
    case rbSummary: return u"SummaryBand"_s;
    case rbGroupHeader: return u"GroupHeaderBand"_s;
    case rbGroupFooter: return u"GroupFooterBand"_s;
    case rbSubDetail: return u"SubDetailBand"_s;
    case rbColumnHeader: return u"ColumnHeaderBand"_s;
    case rbOverlay: return u"OverlayBand"_s;
    case rbChild: return u"ChildBand"_s;
    }
    return {};
}

namespace {
bool NameTaken(const QObject* owner, const QString& name)
{
    // Compares case-insensitively against objectName, so a child named titleband1 blocks
    // TitleBand1.
    for (const QObject* c : owner->children()) {
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

QString UniqueComponentName(const QObject* owner, const QString& base)
{
    // Counts up from 1: with TitleBand1 and TitleBand2 taken, base TitleBand yields TitleBand3,
    // while a free TitleBand1 would be reused first.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        // A null owner returns at n = 1.
        if (owner == nullptr || !NameTaken(owner, name))
            return name;
    }
}

} // namespace billora
