#pragma once
// Measure objects: each keeps its values in native units (0.1 mm) as extended floats and
// converts them on every read and write through its current unit.
//
// A measure object is owned by the control it sizes (band, printable) or by the report (its
// page); it never owns that control.  Reading a measure converts with FromNative; writing
// converts with ToNative, stores, then pushes the new pixel bounds to the control unless the
// parent-updating flag is set (the flag stops the echo of the control's own bounds change).

#include "platform/units.h"

#include <QString>

#include <vector>

class TCustomReport;
class TRpControl;

class TRpUnitBase {
public:
    // `control`: the control this measure sizes (not owned), or none.
    explicit TRpUnitBase(TRpControl* control = nullptr);
    virtual ~TRpUnitBase();

    TRpUnitBase(const TRpUnitBase&) = delete;
    TRpUnitBase& operator=(const TRpUnitBase&) = delete;

    // Native value -> `unit` on the given axis, with this object's resolution, zoom and the
    // owning report's font size.
    virtual long double FromNative(TRpUnit unit, bool horizontal, long double value) const;
    // Value in `unit` -> native, the reverse.
    virtual long double ToNative(TRpUnit unit, bool horizontal, long double value) const;
    virtual TRpUnit Units() const;
    // After loading: pushes the stored values to the control they size.
    virtual void ApplyStoredValues();
    // Reads the stored "Values" list (native units, in the class's fixed order).  Fewer
    // values than the class holds leave the rest as they are; more, or a value that is not
    // a finite number, raise EConvertError and change nothing.
    virtual void ReadValues(const std::vector<long double>& values);
    // Converts the stored values to pixels (this object's zoom) and sets the control's bounds.
    virtual void PushSizeToParent();
    virtual void SetUnits(TRpUnit unit);
    // The stored "Values" list, native units, in the class's fixed order.
    virtual std::vector<long double> WriteValues() const;

    // Temporary unit switch: SaveUnits remembers the current unit, RestoreUnits returns to it.
    void SaveUnits() { savedUnits_ = units_; }
    void RestoreUnits() { SetUnits(savedUnits_); }
    TRpUnit SavedUnits() const { return savedUnits_; }

    // Screen pixels per inch when the object was made.
    int Resolution() const { return resolution_; }
    // Zoom percent of the design surface; 100 unless zoomed.  0 is ignored.
    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);

    // The report whose font and unit apply; derived from the control when not set directly.
    TCustomReport* ParentReport() const;
    void SetParentReport(TCustomReport* report) { parentReport_ = report; }

    TRpControl* Control() const { return control_; }

    bool ParentUpdating() const { return parentUpdating_; }
    void SetParentUpdating(bool v) { parentUpdating_ = v; }

    // Conversion helpers for the properties of derived classes.
    long double Read(long double native, bool horizontal) const { return FromNative(Units(), horizontal, native); }
    long double Write(long double value, bool horizontal) const { return ToNative(Units(), horizontal, value); }
    // Native -> screen pixels at this object's zoom, ties to even.
    int ToPixels(long double native, bool horizontal) const;

protected:
    billora::UnitContext Context() const;
    // Shared ReadValues check: throws EConvertError when `values` cannot be applied to a
    // class holding `count` values.
    static void CheckValues(const std::vector<long double>& values, int count, const char* className);

private:
    TRpControl* control_;
    TCustomReport* parentReport_ = nullptr;
    TRpUnit units_;
    TRpUnit savedUnits_;
    int resolution_;
    int zoom_ = 100;
    bool parentUpdating_ = false;
};

namespace billora {
// The text form of a stored "Values" list as report definitions write it:
// "(127.0 2970.0 127.0 2100.0 127.0 127.0 0.0)", numbers with "." as decimal point,
// separated by blanks.  Parsing raises EConvertError naming the offending item; nothing is
// returned then.
std::vector<long double> ParseValuesText(const QString& text);
QString FormatValuesText(const std::vector<long double>& values);
} // namespace billora

// Sets the parent-updating flag for a scope, so that bounds pushed to the control are not
// written back into the measure.
class TRpParentUpdating {
public:
    explicit TRpParentUpdating(TRpUnitBase& m) : m_(m), old_(m.ParentUpdating()) { m_.SetParentUpdating(true); }
    ~TRpParentUpdating() { m_.SetParentUpdating(old_); }
    TRpParentUpdating(const TRpParentUpdating&) = delete;
    TRpParentUpdating& operator=(const TRpParentUpdating&) = delete;

private:
    TRpUnitBase& m_;
    bool old_;
};
