/*
 * Converts between native units and the user's units by one factor per unit; UnitToNative
 * multiplies where NativeToUnit divides. A zero zoom, a non-positive resolution or a zero font
 * size is replaced by a default, so neither direction divides by zero. RoundToEven turns a
 * converted value into an int, and DefaultUnit picks the starting unit from the locale's
 * measurement system.
 */
#include "platform/units.h"

#include <QLocale>
#include <cfenv>
#include <climits>
#include <cmath>

namespace billora {

namespace {

long double Points(const UnitContext& ctx)
{
    const long double s = std::fabs(ctx.FontPoints);
    // The sign is dropped, so a negative size converts like its magnitude.
    return s == 0.0L ? 10.0L : s;
}

} // namespace

long double NativeToUnit(TRpUnit unit, bool horizontal, long double native, const UnitContext& ctx)
{
    switch (unit) {
    case TRpUnit::MM:
        return native / 10.0L;
    case TRpUnit::Inches:
        return native / 254.0L;
    case TRpUnit::Pixels: {
        const long double zoom = ctx.Zoom == 0 ? 100.0L : static_cast<long double>(ctx.Zoom);
        const long double res = ctx.Resolution <= 0 ? 96.0L : static_cast<long double>(ctx.Resolution);
        // A pixel spans 254 / res native units, scaled by the zoom percent; e.g. 254 native at 96
        // dpi and 200 % gives 254 / 2.6458 * 2 = 192 pixels.
        return native / (254.0L / res) * zoom / 100.0L;
    }
    case TRpUnit::Characters:
        // One character is 80 (horizontal) or 145.3 (vertical), divided by the point size and by
        // 2.54, in millimetres. e.g. horizontally at 10 points that is 3.15 mm, so 315 native is
        // 315 / 3.15 / 10 = 10 characters.
        return native / ((horizontal ? 80.0L : 145.3L) / Points(ctx) / 2.54L) / 10.0L;
    case TRpUnit::Native:
        break;
    }
    return native;
}

long double UnitToNative(TRpUnit unit, bool horizontal, long double value, const UnitContext& ctx)
{
    switch (unit) {
    case TRpUnit::MM:
        return value * 10.0L;
    case TRpUnit::Inches:
        return value * 254.0L;
    case TRpUnit::Pixels: {
        const long double zoom = ctx.Zoom == 0 ? 100.0L : static_cast<long double>(ctx.Zoom);
        const long double res = ctx.Resolution <= 0 ? 96.0L : static_cast<long double>(ctx.Resolution);
        return value * (254.0L / res) / zoom * 100.0L;
    }
    case TRpUnit::Characters:
        return value * ((horizontal ? 80.0L : 145.3L) / Points(ctx) / 2.54L) * 10.0L;
    case TRpUnit::Native:
        break;
    }
    return value;
}

int RoundToEven(long double value)
{
    if (std::isnan(value))
        return 0;
    // Clamping comes before nearbyintl, so the final int conversion never receives a value outside
    // int's range.
    if (value >= static_cast<long double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<long double>(INT_MIN))
        return INT_MIN;
    // nearbyint honours the current rounding mode; pin it to nearest-even for the call.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(value);
    if (saved != FE_TONEAREST)
        std::fesetround(saved);
    return static_cast<int>(r);
}

bool LocaleUsesUSMeasurement()
{
    // QLocale() is the system locale unless the program (or a test) chose a default.
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem;
}

TRpUnit DefaultUnit()
{
    return LocaleUsesUSMeasurement() ? TRpUnit::Inches : TRpUnit::MM;
}

} // namespace billora
