#pragma once
// Measurement units of report measures and the pure conversions between them.
//
// Every stored report measure is an extended-precision float in native units: one native
// unit is 0.1 mm, 254 per inch.  The conversions here are the whole arithmetic; measure
// objects only decide which unit, axis, resolution, zoom and font size apply.

enum class TRpUnit : int { MM, Inches, Pixels, Characters, Native };

namespace billora {

using ::TRpUnit;

inline constexpr long double NativePerInch = 254.0L;
inline constexpr long double NativePerMM = 10.0L;

// What a conversion needs besides the value.  Resolution: screen pixels per inch when the
// measure object was made; Zoom: percent (never 0); FontPoints: point size of the owning
// report's font, sign ignored (a size of 0 counts as the default 10 points, so the
// Characters unit never divides by zero).
struct UnitContext {
    int Resolution = 96;
    int Zoom = 100;
    long double FontPoints = 10.0L;
};

// Native value -> value in `unit`.  `horizontal` selects the axis: widths, lefts, page
// width, left/right margins and column space are horizontal; heights, tops, page length
// and top/bottom margins are vertical.  Only Characters depends on the axis.
long double NativeToUnit(TRpUnit unit, bool horizontal, long double native, const UnitContext& ctx);

// Value in `unit` -> native value; the exact reverse of NativeToUnit.
long double UnitToNative(TRpUnit unit, bool horizontal, long double value, const UnitContext& ctx);

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).  Values beyond the int
// range clamp to it; NaN gives 0.
int RoundToEven(long double value);

// True when the locale measures in U.S. units (QLocale::ImperialUSSystem): the system
// locale, or the default a test pins with QLocale::setDefault.
bool LocaleUsesUSMeasurement();

// The unit a new measure object starts in: Inches in a U.S.-measurement locale, else MM.
TRpUnit DefaultUnit();

} // namespace billora
