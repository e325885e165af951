#pragma once
// Field objects of a record cursor.  A field names one column (or one calculated value) of
// the cursor and reads and writes it on the cursor's current record.  The class says the
// kind of value, so callers test kinds with dynamic_cast:
//
//   TField
//     TStringField  -> TWideStringField           single-line text, width Size() (255)
//     TNumericField -> TIntegerField -> TAutoIncField
//                   -> TBCDField                   money: exact qint64 ten-thousandths
//                   -> TFloatField
//     TBooleanField
//     TDateTimeField
//     TBlobField    -> TMemoField                  long text
//
// Ownership: a field belongs to its TDataSet, which deletes it.  Fields made from the
// columns stay alive while the cursor is closed (pointers taken before Close() remain
// valid until the next Open() replaces them, and stay valid then too when the columns are
// the same).
//
// Empty values: every field may be empty (null).  Reading an empty field gives "" as text
// and 0 as integer, float or date (an invalid QDateTime; AsFloat 0).
//
// Failures (all EDatabaseError unless noted): any value access on a closed cursor
// ("Cannot perform this operation on a closed dataset"); writing while the cursor is not in
// edit or insert state ("Dataset not in edit or insert mode"); writing a read-only field
// ("Field '%s' cannot be modified"); text that does not convert (EConvertError, e.g.
// "'%s' is not a valid floating point value for field '%s'").

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>

class TDataSet;

enum TFieldKind { fkData, fkCalculated };

class TField {
public:
    explicit TField(const QString& fieldName, TFieldKind kind = fkData);
    virtual ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    QString FieldName() const { return fieldName_; }
    TFieldKind FieldKind() const { return kind_; }
    bool Calculated() const { return kind_ == fkCalculated; }
    TDataSet* DataSet() const { return dataSet_; }
    int Index() const { return index_; } // position in DataSet()->Fields(), -1 before joining

    bool Required() const { return required_; }
    void SetRequired(bool v) { required_ = v; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    // Characters a control should reserve for the value.
    virtual int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : 10; }
    void SetDisplayWidth(int chars) { displayWidth_ = chars; }

    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& mask) { displayFormat_ = mask; }
    // Column title in grids; the field name unless set.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
    QString DisplayName() const { return DisplayLabel(); }

    bool IsNull() const;
    void Clear(); // makes the value empty

    virtual QString AsString() const;
    virtual qint32 AsInteger() const;
    virtual double AsFloat() const;
    virtual QDateTime AsDateTime() const;
    virtual bool AsBoolean() const;
    // Invalid QVariant when empty; otherwise the value in its natural type (qint32, double
    // for money amounts (use TBCDField::AsMoney for the exact value), QString, QDateTime, ...).
    virtual QVariant AsVariant() const;

    virtual void SetAsString(const QString& text);
    virtual void SetAsInteger(qint32 value);
    virtual void SetAsFloat(double value);
    virtual void SetAsDateTime(const QDateTime& value);
    virtual void SetAsBoolean(bool value);
    void SetAsVariant(const QVariant& value); // invalid/null QVariant makes the field empty

    // Text shown in labels and grids (display mask applied; "" when empty).
    virtual QString DisplayText() const;
    // Text shown in an editor, and the way an editor writes back.
    virtual QString Text() const;
    virtual void SetText(const QString& text);

    // Called after every change of the value (not for calculated values being computed).
    std::function<void(TField*)> OnChange;

    // Turns any value into this field's stored form (see ToStorage); used by the cursor
    // when it reads a row.  Throws EConvertError when the value does not convert.
    virtual QVariant ConvertValue(const QVariant& value) const = 0;

protected:
    // The stored value of the current record: invalid QVariant when empty, otherwise the
    // class's own type (qint32, qint64 ten-thousandths, double, bool, QString, QDateTime,
    // QByteArray).
    QVariant Value() const;
    void SetValue(const QVariant& stored);
    [[noreturn]] void ThrowConvert(const QString& text, const QString& kindWord) const;

private:
    friend class TDataSet;
    QString fieldName_;
    TFieldKind kind_;
    TDataSet* dataSet_ = nullptr;
    int index_ = -1;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    int displayWidth_ = 0;
    QString displayFormat_;
    QString displayLabel_;
};

class TStringField : public TField {
public:
    explicit TStringField(const QString& fieldName, TFieldKind kind = fkData, int size = 255)
        : TField(fieldName, kind)
        , size_(size)
    {
    }
    int Size() const { return size_; }
    void SetSize(int chars) { size_ = chars; }
    int DisplayWidth() const override { return size_; }
    QVariant ConvertValue(const QVariant& value) const override;
    QString AsString() const override;
    qint32 AsInteger() const override;
    double AsFloat() const override;
    QDateTime AsDateTime() const override;
    bool AsBoolean() const override;
    void SetAsString(const QString& text) override;
    void SetAsInteger(qint32 value) override;
    void SetAsFloat(double value) override;
    void SetAsDateTime(const QDateTime& value) override;
    void SetAsBoolean(bool value) override;

private:
    int size_;
};

class TWideStringField : public TStringField {
public:
    using TStringField::TStringField;
};

class TNumericField : public TField {
public:
    using TField::TField;
};

class TIntegerField : public TNumericField {
public:
    using TNumericField::TNumericField;
    QVariant ConvertValue(const QVariant& value) const override;
    QString AsString() const override;
    qint32 AsInteger() const override;
    double AsFloat() const override;
    bool AsBoolean() const override;
    void SetAsString(const QString& text) override;
    void SetAsInteger(qint32 value) override;
    void SetAsFloat(double value) override;
    void SetAsBoolean(bool value) override;
    QString DisplayText() const override;
};

// The auto-number key: read-only, assigned by the database on the row's first save.
class TAutoIncField : public TIntegerField {
public:
    explicit TAutoIncField(const QString& fieldName, TFieldKind kind = fkData)
        : TIntegerField(fieldName, kind)
    {
        SetReadOnly(true);
    }
};

// Money: an exact signed 64-bit count of ten-thousandths.  From a float the value times
// 10000 is rounded half away from zero; from text it is parsed as a decimal number with the
// user's decimal separator (empty text empties the field).  With a DisplayFormat the mask
// is applied to display and editor text; without one the shortest general form is shown.
// A value that cannot be held (a floating column beyond the range) shows "(Overflow)".
class TBCDField : public TNumericField {
public:
    using TNumericField::TNumericField;
    qint64 AsMoney() const; // ten-thousandths; 0 when empty
    void SetAsMoney(qint64 tenThousandths);
    // Declared digits; they do not change the value.
    int Precision() const { return precision_; }
    void SetPrecision(int digits) { precision_ = digits; }
    int Size() const { return size_; }
    void SetSize(int decimals) { size_ = decimals; }

    QVariant ConvertValue(const QVariant& value) const override;
    QString AsString() const override;
    qint32 AsInteger() const override;
    double AsFloat() const override;
    bool AsBoolean() const override;
    void SetAsString(const QString& text) override;
    void SetAsInteger(qint32 value) override;
    void SetAsFloat(double value) override;
    void SetAsBoolean(bool value) override;
    QString DisplayText() const override;
    QString Text() const override;
    QVariant AsVariant() const override; // the amount as a double

private:
    int precision_ = 19;
    int size_ = 4;
};

class TFloatField : public TNumericField {
public:
    using TNumericField::TNumericField;
    QVariant ConvertValue(const QVariant& value) const override;
    QString AsString() const override;
    qint32 AsInteger() const override;
    double AsFloat() const override;
    bool AsBoolean() const override;
    void SetAsString(const QString& text) override;
    void SetAsInteger(qint32 value) override;
    void SetAsFloat(double value) override;
    QString DisplayText() const override;
};

class TBooleanField : public TField {
public:
    using TField::TField;
    QVariant ConvertValue(const QVariant& value) const override;
    QString AsString() const override; // "True" / "False"
    qint32 AsInteger() const override;
    bool AsBoolean() const override;
    void SetAsString(const QString& text) override;
    void SetAsInteger(qint32 value) override;
    void SetAsBoolean(bool value) override;
};

// Date and time.  Text: the user's short date format, followed by the time only when the
// time part is not zero.  Stored in the database as ISO text "yyyy-MM-dd HH:mm:ss".
class TDateTimeField : public TField {
public:
    using TField::TField;
    QVariant ConvertValue(const QVariant& value) const override;
    QString AsString() const override;
    double AsFloat() const override; // days since 1899-12-30, the day fraction after the point
    QDateTime AsDateTime() const override;
    void SetAsString(const QString& text) override;
    void SetAsFloat(double value) override;
    void SetAsDateTime(const QDateTime& value) override;
};

class TBlobField : public TField {
public:
    using TField::TField;
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes);
    QVariant ConvertValue(const QVariant& value) const override;
    QString AsString() const override;
    void SetAsString(const QString& text) override;
};

// Multi-line Unicode text.
class TMemoField : public TBlobField {
public:
    using TBlobField::TBlobField;
    int DisplayWidth() const override { return 40; }
    QVariant ConvertValue(const QVariant& value) const override;
    QString AsString() const override;
    void SetAsString(const QString& text) override;
    QString DisplayText() const override; // the text itself, as stored
};
