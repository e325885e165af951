#pragma once
// Band types, the text the design surface shows for each and the base of a new band's name.

#include <QString>

class QObject;

enum TRpBandType {
    rbTitle, rbPageHeader, rbDetail, rbPageFooter, rbSummary, rbGroupHeader, rbGroupFooter, rbSubDetail,
    rbColumnHeader, rbOverlay, rbChild
};

namespace billora {

// "Title", "Page Header", ... "Child".
QString BandTypeDisplayText(TRpBandType type);
// "TitleBand", "PageHeaderBand", ... "ChildBand".
QString BandTypeNameBase(TRpBandType type);

// `base` followed by the smallest n >= 1 such that no component owned by `owner` carries
// that name (compared case-insensitively, as component names are).  Without an owner the
// result is base + "1".
QString UniqueComponentName(const QObject* owner, const QString& base);

} // namespace billora
