/*
 * A measure base that keeps a unit, a saved unit, the screen resolution and a zoom, and converts
 * between native values and any unit through billora's conversions, with a context rebuilt on
 * every call. The base holds no values itself: ReadValues accepts only an empty list and
 * WriteValues returns none. ParseValuesText and FormatValuesText turn a Values list into text and
 * back.
 */
#include "report/model/rpunitbase.h"

#include "platform/error.h"
#include "platform/textmeasure.h"
#include "report/model/customreport.h"
#include "report/model/rpcontrol.h"
#include "report/model/rpcustomband.h"
#include "report/model/rpprintable.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <cstdlib>

TRpUnitBase::TRpUnitBase(TRpControl* control)
    : control_(control),
      units_(billora::DefaultUnit()),
      savedUnits_(units_),
      resolution_(billora::ScreenPixelsPerInch())
{
}

TRpUnitBase::~TRpUnitBase() = default;

// Rebuilt on every conversion, so a change of zoom or report font applies at once; without a
// report the font size keeps the context's default.
billora::UnitContext TRpUnitBase::Context() const
{
    billora::UnitContext ctx;
    ctx.Resolution = resolution_;
    ctx.Zoom = zoom_;
    if (const TCustomReport* r = ParentReport())
        ctx.FontPoints = static_cast<long double>(std::abs(r->Font().size));
    return ctx;
}

long double TRpUnitBase::FromNative(TRpUnit unit, bool horizontal, long double value) const
{
    return billora::NativeToUnit(unit, horizontal, value, Context());
}

long double TRpUnitBase::ToNative(TRpUnit unit, bool horizontal, long double value) const
{
    return billora::UnitToNative(unit, horizontal, value, Context());
}

TRpUnit TRpUnitBase::Units() const
{
    return units_;
}

void TRpUnitBase::SetUnits(TRpUnit unit)
{
    units_ = unit;
}

void TRpUnitBase::ApplyStoredValues()
{
    PushSizeToParent();
}

void TRpUnitBase::ReadValues(const std::vector<long double>& values)
{
    CheckValues(values, 0, "TRpUnitBase");
}

void TRpUnitBase::PushSizeToParent() {}

std::vector<long double> TRpUnitBase::WriteValues() const
{
    return {};
}

void TRpUnitBase::SetZoom(int zoom)
{
    if (zoom == 0)
        return;
    zoom_ = zoom;
}

// A report set directly wins. Otherwise the control is tried first as a report itself, then as a
// band or printable that is asked for its own report. Any other control, or none, gives null.
TCustomReport* TRpUnitBase::ParentReport() const
{
    if (parentReport_ != nullptr)
        return parentReport_;
    if (auto* r = dynamic_cast<TCustomReport*>(control_))
        return r;
    if (auto* b = dynamic_cast<TRpCustomBand*>(control_))
        return b->ParentReport();
    if (auto* p = dynamic_cast<TRpPrintable*>(control_))
        return p->ParentReport();
    return nullptr;
}

// Ties go to the even pixel: 12.5 gives 12, 13.5 gives 14.
int TRpUnitBase::ToPixels(long double native, bool horizontal) const
{
    return billora::RoundToEven(FromNative(TRpUnit::Pixels, horizontal, native));
}

// The count is checked before the content, so too many values throw even when all are finite;
// positions in the messages count from 1.
void TRpUnitBase::CheckValues(const std::vector<long double>& values, int count, const char* className)
{
    using namespace Qt::Literals::StringLiterals;
    if (values.size() > static_cast<size_t>(count))
        throw EConvertError(u"%1.Values holds %2 values, at most %3 expected"_s.arg(QLatin1StringView(className))
                                .arg(qulonglong(values.size()))
                                .arg(count));
    for (size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i]))
            throw EConvertError(u"%1.Values: value %2 is not a number"_s.arg(QLatin1StringView(className)).arg(qulonglong(i + 1)));
    }
}

namespace billora {

// Example: " ( 1.5  2 ) " is trimmed, stripped of its parentheses and split on blanks, skipping
// empty items, which gives 1.5 and 2; "()" gives an empty list. Values pass through double, so any
// precision beyond double is lost.
std::vector<long double> ParseValuesText(const QString& text)
{
    using namespace Qt::Literals::StringLiterals;
    const QString t = text.trimmed();
    if (!t.startsWith(u'(') || !t.endsWith(u')'))
        throw EConvertError(u"Values list must be enclosed in parentheses: %1"_s.arg(text.left(80)));
    const QStringList items = t.mid(1, t.size() - 2).split(u' ', Qt::SkipEmptyParts);
    std::vector<long double> values;
    values.reserve(size_t(items.size()));
    for (const QString& item : items) {
        bool ok = false;
        // Parse through the C locale: stored definitions always use "." as decimal point.
        const double v = QLocale::c().toDouble(item, &ok);
        if (!ok || !std::isfinite(v))
            throw EConvertError(u"'%1' is not a valid value in a Values list"_s.arg(item.left(40)));
        values.push_back(v);
    }
    return values;
}

QString FormatValuesText(const std::vector<long double>& values)
{
    QStringList items;
    for (long double v : values) {
        // Example: 2970 prints as "2970" and gains ".0", while 1e+20 keeps its exponent form and
        // gets no point added.
        QString s = QLocale::c().toString(double(v), 'g', 18);
        if (!s.contains(u'.') && !s.contains(u'e'))
            s += QStringLiteral(".0");
        items << s;
    }
    return u'(' + items.join(u' ') + u')';
}

} // namespace billora
