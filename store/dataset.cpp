/*
 * Implements the cursor core shared by all data sets. It keeps a field list, records that each
 * carry a key and, once visited, a shared buffer of values, a current position with bof and eof
 * flags, and the browse, edit and insert states. Subclasses supply InternalOpen, InternalLoad,
 * InternalFetch, InternalPost and InternalDelete, which Open, Reload, Refresh, EnsureFetched, Post
 * and Delete call while keeping records, position and state in step. Moves and saves first settle
 * pending edits here and in details through CheckBrowseMode and CheckDetailsBrowseMode, then
 * notify attached data sources. Rows whose fetch finds nothing are marked vanished and later
 * dropped from the event loop.
 */
#include "store/dataset.h"

#include "platform/error.h"
#include "store/datasource.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kClosed = u"Cannot perform this operation on a closed dataset"_s;
const QString kEmpty = u"Cannot perform this operation on an empty dataset"_s;
const QString kNotEditing = u"Dataset not in edit or insert mode"_s;
const QString kReadOnly = u"Cannot modify a read-only dataset"_s;

// The field class for a column, from its declared type (see customadodataset.h).
std::unique_ptr<TField> CreateFieldFor(
    const QString& name, const QString& declaredType, const QVariant& sample, bool autoIncrement)
{
    const QString t = declaredType.toUpper();
    // Auto-numbering wins over any declared type.
    if (autoIncrement)
        return std::make_unique<TAutoIncField>(name);
    // An expression column has no declared type, so its first value picks the class; an integer
    // outside the 32-bit range gives a float field, e.g. 3000000000 becomes TFloatField.
    if (t.isEmpty()) {
        switch (sample.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int: {
            const qlonglong v = sample.toLongLong();
            if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
                return std::make_unique<TIntegerField>(name);
            return std::make_unique<TFloatField>(name);
        }
        case QMetaType::Double:
            return std::make_unique<TFloatField>(name);
        case QMetaType::QByteArray:
            return std::make_unique<TBlobField>(name);
        default:
            return std::make_unique<TWideStringField>(name);
        }
    }
    // These are substring tests, so order decides. DECIMAL(10,2) becomes a BCD field before the
    // width check is reached, and any type containing INT becomes an integer field even when it
    // also contains TIME.
    if (t.contains(u"MONEY"_s) || t.contains(u"CURRENCY"_s) || t.contains(u"DECIMAL"_s)
        || t.contains(u"NUMERIC"_s))
        return std::make_unique<TBCDField>(name);
    if (t.contains(u"INT"_s))
        return std::make_unique<TIntegerField>(name);
    if (t.contains(u"REAL"_s) || t.contains(u"FLOA"_s) || t.contains(u"DOUB"_s))
        return std::make_unique<TFloatField>(name);
    // BIT is matched only as the whole type, unlike the other names.
    if (t.contains(u"BOOL"_s) || t == u"BIT"_s || t.contains(u"YESNO"_s))
        return std::make_unique<TBooleanField>(name);
    if (t.contains(u"LONGTEXT"_s) || t.contains(u"MEMO"_s) || t.contains(u"CLOB"_s))
        return std::make_unique<TMemoField>(name);
    if (t.contains(u"DATE"_s) || t.contains(u"TIME"_s))
        return std::make_unique<TDateTimeField>(name);
    if (t.contains(u"BLOB"_s))
        return std::make_unique<TBlobField>(name);
    // Whatever is left becomes a string field; a width in parentheses sets its size, e.g.
    // VARCHAR(40) gives 40, and 255 applies otherwise.
    int size = 255;
    static const QRegularExpression width(u"\\((\\d+)\\)"_s);
    const QRegularExpressionMatch m = width.match(t);
    if (m.hasMatch())
        size = m.captured(1).toInt();
    return std::make_unique<TWideStringField>(name, fkData, size);
}

// Restores a pointer member when a scope ends, exceptions included.
template <class T> struct Restore {
    T& ref;
    // Copied when the guard is built, so the destructor restores the value from before the scope
    // even after an exception.
    T saved;
    explicit Restore(T& r)
        : ref(r)
        , saved(r)
    {
    }
    ~Restore() { ref = saved; }
};

} // namespace

QString RecordChangedMessage()
{
    return u"This record was changed by another user. Reload it and try again."_s;
}

QString RecordDeletedMessage()
{
    return u"This record was deleted by another user. It can no longer be saved."_s;
}

TDataSet::TDataSet(QObject* parent)
    : QObject(parent)
{
}

TDataSet::~TDataSet()
{
    // Each attached source holds a back pointer to this data set; nulling it leaves no source
    // pointing at a destroyed data set.
    for (TDataSource* ds : dataSources_)
        ds->dataSet_ = nullptr;
}

void TDataSet::DatabaseError(const QString& message)
{
    throw EDatabaseError(message);
}

void TDataSet::CheckActive() const
{
    if (state_ == dsInactive)
        throw EDatabaseError(kClosed);
}

// ---------------------------------------------------------------- fields

TField* TDataSet::AddField(std::unique_ptr<TField> field)
{
    // Fields can only be added while the data set is closed, because open buffers are indexed by
    // field position.
    if (Active())
        throw EDatabaseError(u"Cannot perform this operation on an open dataset"_s);
    TField* f = field.get();
    f->dataSet_ = this;
    // The index here is the declared position; MakeFields renumbers the fields when the data set
    // opens.
    f->index_ = int(fields_.size());
    owned_.push_back(std::move(field));
    declared_.push_back(f);
    fields_.push_back(f);
    // A single declared data field switches MakeFields to showing only declared fields.
    if (f->FieldKind() == fkData)
        declaredData_ = true;
    return f;
}

TField* TDataSet::FindField(const QString& name) const
{
    // Names compare case-insensitively, and the first match wins.
    for (TField* f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    if (TField* f = FindField(name))
        return f;
    // On a closed data set the error says closed rather than naming the field.
    if (!Active())
        throw EDatabaseError(kClosed);
    throw EDatabaseError(u"Field '%1' not found"_s.arg(name));
}

void TDataSet::MakeFields(const std::vector<ColumnInfo>& columns)
{
    auto columnIndex = [&](const QString& name) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    std::vector<TField*> list;
    std::vector<int> columnOf;
    // With any declared data field, only declared fields appear, each data field matched by name
    // to a column or the open fails. Otherwise one field is made per column, followed by the
    // declared fields, which have no column.
    if (declaredData_) {
        for (TField* f : declared_) {
            int c = -1;
            if (f->FieldKind() == fkData) {
                c = columnIndex(f->FieldName());
                if (c < 0)
                    throw EDatabaseError(u"Field '%1' not found"_s.arg(f->FieldName()));
                // The database's NOT NULL rule carries over to a declared field unless the column
                // is auto-numbered.
                if (columns[size_t(c)].required && !columns[size_t(c)].autoIncrement)
                    f->SetRequired(true);
            }
            list.push_back(f);
            columnOf.push_back(c);
        }
    } else {
        for (size_t c = 0; c < columns.size(); ++c) {
            const ColumnInfo& col = columns[c];
            std::unique_ptr<TField> made
                = CreateFieldFor(col.name, col.declaredType, col.firstValue, col.autoIncrement);
            TField* reuse = nullptr;
            const TField& madeRef = *made;
            // A field with the same name and class from the previous open is reused, so a pointer
            // taken before a reopen still reads; otherwise the new field joins owned_.
            for (TField* old : fields_) {
                const TField& oldRef = *old;
                if (old->FieldKind() == fkData && old->FieldName() == col.name
                    && typeid(oldRef) == typeid(madeRef)) {
                    reuse = old;
                    break;
                }
            }
            if (!reuse) {
                reuse = made.get();
                reuse->dataSet_ = this;
                owned_.push_back(std::move(made));
            }
            // Required is reset on every open, while read-only is only ever set here, never
            // cleared.
            reuse->SetRequired(col.required && !col.autoIncrement);
            if (col.readOnly || col.autoIncrement)
                reuse->SetReadOnly(true);
            list.push_back(reuse);
            columnOf.push_back(int(c));
        }
        for (TField* f : declared_) {
            list.push_back(f);
            columnOf.push_back(-1);
        }
    }
    for (TField* f : fields_)
        f->index_ = -1; // fields left out of the new list no longer read anything
    fields_ = std::move(list);
    columnOf_ = std::move(columnOf);
    hasCalc_ = false;
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->index_ = int(i);
        if (fields_[i]->Calculated())
            hasCalc_ = true;
    }
    // emptyBuffer_ is what fields read when there is no current record.
    emptyBuffer_.assign(fields_.size(), QVariant());
}

// ---------------------------------------------------------------- buffers

std::vector<QVariant>* TDataSet::ActiveBuffer() const
{
    // The order is: the buffer OnCalcFields or ValueAt points at, then the edit buffer while
    // editing, then the current row fetched on demand, then the empty row.
    if (calcBuffer_)
        return calcBuffer_;
    if (state_ == dsEdit || state_ == dsInsert)
        return const_cast<std::vector<QVariant>*>(&editBuffer_);
    if (cur_ >= 0 && cur_ < int(records_.size())) {
        EnsureFetched(cur_);
        return records_[size_t(cur_)].values.get();
    }
    return const_cast<std::vector<QVariant>*>(&emptyBuffer_);
}

void TDataSet::EnsureFetched(int row) const
{
    Record& r = records_[size_t(row)];
    if (r.values)
        return;
    auto values = std::make_shared<std::vector<QVariant>>(fields_.size());
    TDataSet* self = const_cast<TDataSet*>(this);
    // If InternalFetch throws, r.values stays null, so the next visit tries the fetch again.
    if (!self->InternalFetch(r.key, *values)) {
        // Another copy deleted the row.  It shows empty until the event loop drops it: rows
        // must not move under a grid that is painting or a caller that counts them.
        values->assign(fields_.size(), QVariant());
        r.vanished = true;
        ScheduleDropVanished();
    }
    r.values = values;
    // Calculated fields are computed once per fetch, after the buffer has been attached to the
    // record.
    self->CalculateFields(*values);
}

void TDataSet::ScheduleDropVanished() const
{
    // Only one queued call is pending at a time; DropVanishedRecords clears the flag when it runs.
    if (dropScheduled_)
        return;
    dropScheduled_ = true;
    TDataSet* self = const_cast<TDataSet*>(this);
    QMetaObject::invokeMethod(
        self, [self] { self->DropVanishedRecords(); }, Qt::QueuedConnection);
}

void TDataSet::ScheduleDropVanishedIfAny() const
{
    for (const Record& r : records_)
        if (r.vanished) {
            ScheduleDropVanished();
            return;
        }
}

void TDataSet::DropVanishedRecords()
{
    dropScheduled_ = false;
    if (state_ != dsBrowse)
        return; // Post and Cancel schedule it again
    int dropped = 0;
    int newCur = cur_;
    // The walk runs backwards so an erase does not shift rows still to come; newCur drops by one
    // for each vanished row above it. Example: rows 0 to 4, cursor on 3, rows 1 and 3 vanished:
    // newCur becomes 2, which is old row 4, the successor.
    for (int row = int(records_.size()) - 1; row >= 0; --row) {
        if (!records_[size_t(row)].vanished)
            continue;
        records_.erase(records_.begin() + row);
        ++dropped;
        if (row < newCur)
            --newCur; // the record the cursor stood on moved up (or, dropped, its successor did)
    }
    if (!dropped)
        return;
    // The clamp covers vanished rows at the end of the list.
    cur_ = records_.empty() ? -1 : std::clamp(newCur, 0, int(records_.size()) - 1);
    bof_ = cur_ <= 0;
    eof_ = records_.empty();
    NotifyDataSetChanged();
    if (!records_.empty())
        DoEvent(AfterScroll);
    if (OnRecordsVanished)
        OnRecordsVanished(this, dropped);
}

void TDataSet::ForgetCurrentValues()
{
    // The next read fetches the row again, showing its current values or marking it vanished.
    if (cur_ >= 0 && cur_ < int(records_.size()))
        records_[size_t(cur_)].values.reset();
}

void TDataSet::CalculateFields(std::vector<QVariant>& buffer)
{
    if (!hasCalc_)
        return;
    // Calculated values are cleared first, so a handler that sets nothing leaves them empty rather
    // than stale.
    for (TField* f : fields_)
        if (f->Calculated())
            buffer[size_t(f->Index())] = QVariant();
    if (!OnCalcFields)
        return;
    // Both guards restore the buffer pointer and the state even when OnCalcFields throws.
    Restore<std::vector<QVariant>*> keepBuffer(calcBuffer_);
    Restore<TDataSetState> keepState(state_);
    calcBuffer_ = &buffer;
    state_ = dsCalcFields; // no state-change event for the calculating state
    OnCalcFields(this);
}

const QVariant& TDataSet::FieldValue(const TField* field) const
{
    CheckActive();
    // This also rejects a field of another data set, or one that MakeFields left out with index
    // -1.
    if (field->Index() < 0 || field->Index() >= int(fields_.size())
        || fields_[size_t(field->Index())] != field)
        throw EDatabaseError(u"Field '%1' not found"_s.arg(field->FieldName()));
    return (*ActiveBuffer())[size_t(field->Index())];
}

void TDataSet::SetFieldValue(TField* field, const QVariant& stored)
{
    CheckActive();
    if (field->Index() < 0 || field->Index() >= int(fields_.size())
        || fields_[size_t(field->Index())] != field)
        throw EDatabaseError(u"Field '%1' not found"_s.arg(field->FieldName()));
    const size_t i = size_t(field->Index());
    // During OnCalcFields only calculated fields may be set, and they go into the row being
    // calculated.
    if (state_ == dsCalcFields) {
        if (!field->Calculated())
            throw EDatabaseError(kNotEditing);
        (*calcBuffer_)[i] = stored;
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(kNotEditing);
    if (field->ReadOnly())
        throw EDatabaseError(u"Field '%1' cannot be modified"_s.arg(field->DisplayName()));
    editBuffer_[i] = stored;
    // changed_ decides which columns InternalPost writes when updating.
    changed_[i] = true;
    modified_ = true;
    if (AutoCalcFields)
        CalculateFields(editBuffer_);
    if (field->OnChange)
        field->OnChange(field);
    NotifyRecordChanged(field);
}

// In edit the value from before the edit is returned, in insert an empty value, and otherwise the
// current value.
QVariant TDataSet::OldValue(const TField* field) const
{
    CheckActive();
    const size_t i = size_t(field->Index());
    if (state_ == dsEdit && i < oldValues_.size())
        return oldValues_[i];
    if (state_ == dsInsert)
        return {};
    return FieldValue(field);
}

void TDataSet::SetLinkValue(TField* field, const QVariant& stored)
{
    // No state or read-only check and modified_ stays false, so it can fill link fields before the
    // insert state begins without making the record worth saving.
    const size_t i = size_t(field->Index());
    editBuffer_[i] = stored;
    changed_[i] = true;
}

QVariant TDataSet::ValueAt(int row, int fieldIndex) const
{
    CheckActive();
    if (row < 0 || row >= int(records_.size()) || fieldIndex < 0 || fieldIndex >= FieldCount())
        return {};
    // Pointing calcBuffer_ at the row lets the field's normal getter read that row without moving
    // the cursor.
    Restore<std::vector<QVariant>*> keep(calcBuffer_);
    calcBuffer_ = RowBuffer(row);
    return fields_[size_t(fieldIndex)]->AsVariant();
}

QString TDataSet::DisplayTextAt(int row, int fieldIndex) const
{
    CheckActive();
    if (row < 0 || row >= int(records_.size()) || fieldIndex < 0 || fieldIndex >= FieldCount())
        return {};
    Restore<std::vector<QVariant>*> keep(calcBuffer_);
    calcBuffer_ = RowBuffer(row);
    return fields_[size_t(fieldIndex)]->DisplayText();
}

std::vector<QVariant>* TDataSet::RowBuffer(int row) const
{
    // The current row under edit shows the edit buffer, not its stored values.
    if (row == cur_ && (state_ == dsEdit || state_ == dsInsert))
        return const_cast<std::vector<QVariant>*>(&editBuffer_);
    EnsureFetched(row);
    return records_[size_t(row)].values.get();
}

// ---------------------------------------------------------------- state and notifications

void TDataSet::SetState(TDataSetState s)
{
    if (s == state_)
        return;
    // True only when the change crosses between inactive and any other state.
    const bool activeChanged = (state_ == dsInactive) != (s == dsInactive);
    state_ = s;
    std::exception_ptr error; // every source hears of the change; the first error follows
    // Loops over a copy, since a handler may attach or detach sources during the loop; the other
    // notifiers do the same.
    const std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* ds : sources) {
        try {
            ds->NotifyStateChange(activeChanged);
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
}

void TDataSet::NotifyDataSetChanged()
{
    const std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* ds : sources)
        ds->NotifyDataSetChanged();
}

void TDataSet::NotifyScrolled()
{
    const std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* ds : sources)
        ds->NotifyScrolled();
}

void TDataSet::NotifyRecordChanged(TField* field)
{
    const std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* ds : sources)
        ds->NotifyRecordChanged(field);
}

void TDataSet::NotifyUpdateData()
{
    const std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* ds : sources)
        ds->NotifyUpdateData();
}

void TDataSet::CheckDetailsBrowseMode()
{
    const std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* ds : sources)
        ds->NotifyCheckBrowseMode();
}

void TDataSet::AttachDataSource(TDataSource* ds)
{
    // Attaching the same source twice has no effect.
    if (std::find(dataSources_.begin(), dataSources_.end(), ds) == dataSources_.end())
        dataSources_.push_back(ds);
}

void TDataSet::DetachDataSource(TDataSource* ds)
{
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), ds), dataSources_.end());
}

// ---------------------------------------------------------------- open / close

void TDataSet::ClearRecords()
{
    records_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    editBuffer_.clear();
    changed_.clear();
    modified_ = false;
}

void TDataSet::Open()
{
    if (Active())
        return;
    DoEvent(BeforeOpen);
    // InternalOpen runs outside the try, so if it throws nothing needs undoing. Later failures
    // clear the records and let InternalClose release what it prepared, and the state stays
    // inactive.
    std::vector<ColumnInfo> columns = InternalOpen();
    try {
        MakeFields(columns);
        ClearRecords();
        InternalLoad(records_);
    } catch (...) {
        ClearRecords();
        InternalClose();
        throw;
    }
    // The cursor starts on the first row, and bof is set even when rows exist.
    cur_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    SetState(dsBrowse);
    DoEvent(AfterOpen);
    if (!records_.empty())
        DoEvent(AfterScroll);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    DoEvent(BeforeClose);
    InternalClose();
    ClearRecords();
    SetState(dsInactive);
    DoEvent(AfterClose);
}

void TDataSet::Reload()
{
    CheckActive();
    // A pending edit is posted or cancelled before the rows go.
    CheckBrowseMode();
    records_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    try {
        InternalLoad(records_);
    } catch (...) {
        // A failed load leaves the cursor empty and tells the sources before the error propagates.
        records_.clear();
        NotifyDataSetChanged();
        throw;
    }
    cur_ = records_.empty() ? -1 : 0;
    eof_ = records_.empty();
    NotifyDataSetChanged();
    if (!records_.empty())
        DoEvent(AfterScroll);
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    const bool had = cur_ >= 0 && cur_ < int(records_.size());
    const qint64 key = had ? records_[size_t(cur_)].key : 0;
    std::vector<Record> fresh;
    // Loads into a separate list, so a failing load keeps the current rows. The fresh records
    // carry no values and are fetched again; the cursor returns to the same key if it remains,
    // otherwise to the first row.
    InternalLoad(fresh);
    records_ = std::move(fresh);
    cur_ = records_.empty() ? -1 : 0;
    for (size_t i = 0; had && i < records_.size(); ++i)
        if (records_[i].key == key) {
            cur_ = int(i);
            break;
        }
    bof_ = cur_ <= 0;
    eof_ = records_.empty();
    NotifyDataSetChanged();
}

// ---------------------------------------------------------------- navigation

bool TDataSet::IsEmpty() const
{
    return records_.empty();
}

int TDataSet::RecordCount() const
{
    CheckActive();
    return int(records_.size());
}

int TDataSet::RecNo() const
{
    // One-based; it is 0 when closed and also when the cursor stands on no row.
    return Active() ? cur_ + 1 : 0;
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    // Both this cursor's edit and every detail's edit are settled before the position changes.
    CheckDetailsBrowseMode();
    DoEvent(BeforeScroll);
    cur_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    NotifyScrolled();
    DoEvent(AfterScroll);
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    CheckDetailsBrowseMode();
    DoEvent(BeforeScroll);
    cur_ = int(records_.size()) - 1;
    eof_ = true;
    // On an empty cursor cur_ becomes -1 and both flags are set.
    bof_ = records_.empty();
    NotifyScrolled();
    DoEvent(AfterScroll);
}

void TDataSet::Next()
{
    MoveBy(1);
}
void TDataSet::Prior()
{
    MoveBy(-1);
}

int TDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    // No distance, or a move past an end already reached, returns 0 without any scroll events.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    CheckDetailsBrowseMode();
    DoEvent(BeforeScroll);
    const int last = int(records_.size()) - 1;
    const long target = long(cur_) + distance;
    int moved;
    // Example: 10 rows at position 7 and MoveBy(5): target 12 exceeds 9, so the cursor lands on 9,
    // returns 2 and sets eof.
    if (target > last) {
        moved = last - cur_;
        cur_ = last;
        bof_ = false;
        eof_ = true;
    } else if (target < 0) {
        moved = -cur_;
        cur_ = records_.empty() ? -1 : 0;
        eof_ = false;
        bof_ = true;
    } else {
        moved = distance;
        cur_ = int(target);
        bof_ = eof_ = false;
    }
    if (moved != 0)
        NotifyScrolled();
    // AfterScroll fires even when the move was clipped to 0.
    DoEvent(AfterScroll);
    return moved;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    if (records_.empty())
        return;
    // Clamped to 1 through the row count; asking for the current record does nothing.
    recNo = qBound(1, recNo, int(records_.size()));
    if (recNo - 1 == cur_)
        return;
    CheckDetailsBrowseMode();
    DoEvent(BeforeScroll);
    cur_ = recNo - 1;
    bof_ = eof_ = false;
    NotifyScrolled();
    DoEvent(AfterScroll);
}

bool TDataSet::Locate(const QString& fieldName, const QVariant& value)
{
    CheckActive();
    CheckBrowseMode();
    TField* f = FieldByName(fieldName);
    // The value is converted to the field's stored form first. Rows are fetched from the start, so
    // the search may fetch every row, and it stops at the first match.
    const QVariant wanted = f->ConvertValue(value);
    for (int row = 0; row < int(records_.size()); ++row) {
        EnsureFetched(row);
        if ((*records_[size_t(row)].values)[size_t(f->Index())] == wanted) {
            SetRecNo(row + 1);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- editing

bool TDataSet::CanModify() const
{
    return Active() && InternalCanModify();
}

void TDataSet::UpdateRecord()
{
    CheckActive();
    // Asks the data sources to push pending control edits into the edit buffer.
    if (state_ == dsEdit || state_ == dsInsert)
        NotifyUpdateData();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    UpdateRecord();
    // An edit that changed nothing is cancelled rather than written.
    if (modified_)
        Post();
    else
        Cancel();
}

void TDataSet::Insert()
{
    BeginInsertAppend(false);
}
void TDataSet::Append()
{
    BeginInsertAppend(true);
}

void TDataSet::BeginInsertAppend(bool append)
{
    CheckActive();
    if (!CanModify())
        throw EDatabaseError(kReadOnly);
    CheckBrowseMode();
    CheckDetailsBrowseMode();
    // Runs after this cursor and its details are settled, so a detail refuses an insert whose
    // master has no key yet.
    CheckCanInsertDetail();
    DoEvent(BeforeInsert);
    DoEvent(BeforeScroll);
    // The position is saved for Cancel and for undoing a failed OnNewRecord.
    insertReturn_ = cur_;
    insertReturnBof_ = bof_;
    insertReturnEof_ = eof_;
    // Insert places the new record before the current one and Append places it at the end; an
    // empty cursor uses position 0 either way.
    const int pos = append || cur_ < 0 ? int(records_.size()) : cur_;
    records_.insert(records_.begin() + pos, Record {});
    cur_ = pos;
    bof_ = eof_ = false;
    editBuffer_.assign(fields_.size(), QVariant());
    changed_.assign(fields_.size(), false);
    oldValues_.clear();
    modified_ = false;
    // The master's key goes in before any handler runs, and a failing state-change handler
    // (a totals refresh) does not stop the insert half-way: its error is raised once the new
    // record is complete, so the record can never be saved without its key.
    DoOnNewRecordLinks();
    std::exception_ptr stateError;
    try {
        SetState(dsInsert);
    } catch (...) {
        stateError = std::current_exception();
    }
    try {
        if (AutoCalcFields)
            CalculateFields(editBuffer_);
        DoEvent(OnNewRecord);
    } catch (...) {
        // A failing handler removes the blank record, restores the saved position and returns to
        // browse before rethrowing.
        records_.erase(records_.begin() + cur_);
        cur_ = insertReturn_;
        bof_ = insertReturnBof_;
        eof_ = insertReturnEof_;
        editBuffer_.clear();
        modified_ = false;
        SetState(dsBrowse);
        throw;
    }
    modified_ = false; // defaults set so far do not make the record worth saving
    NotifyDataSetChanged();
    DoEvent(AfterInsert);
    DoEvent(AfterScroll);
    if (stateError)
        std::rethrow_exception(stateError);
}

void TDataSet::Edit()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    // Editing an empty data set starts an insert instead.
    if (records_.empty()) {
        Insert();
        return;
    }
    if (!CanModify())
        throw EDatabaseError(kReadOnly);
    DoEvent(BeforeEdit);
    EnsureFetched(cur_);
    editBuffer_ = *records_[size_t(cur_)].values;
    // oldValues_ keeps the values as read, for the conflict checks of InternalPost.
    oldValues_ = editBuffer_;
    changed_.assign(fields_.size(), false);
    modified_ = false;
    SetState(dsEdit);
    DoEvent(AfterEdit);
}

void TDataSet::Post()
{
    CheckActive();
    UpdateRecord();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    CheckDetailsBrowseMode();
    // Calculated and read-only fields are exempt from the required check.
    for (TField* f : fields_)
        if (!f->Calculated() && f->Required() && !f->ReadOnly() && !editBuffer_[size_t(f->Index())].isValid())
            throw EDatabaseError(u"Field '%1' must have a value"_s.arg(f->DisplayName()));
    DoEvent(BeforePost);
    const bool inserting = state_ == dsInsert;
    Record& rec = records_[size_t(cur_)];
    qint64 key = inserting ? 0 : rec.key;
    // InternalPost works on a copy, so after a failure the edit buffer and state remain and the
    // save can be retried.
    std::vector<QVariant> values = editBuffer_;
    try {
        InternalPost(key, inserting, values, changed_, oldValues_); // a failure changes nothing
    } catch (const EUpdateConflict&) {
        ForgetCurrentValues(); // Cancel shows the row as it is now (or drops it when deleted)
        throw;
    }
    // Calculated fields are recomputed from the saved values rather than copied from the edit.
    for (TField* f : fields_)
        if (f->Calculated())
            values[size_t(f->Index())] = QVariant();
    CalculateFields(values);
    records_[size_t(cur_)].key = key;
    records_[size_t(cur_)].values = std::make_shared<std::vector<QVariant>>(std::move(values));
    editBuffer_.clear();
    changed_.clear();
    oldValues_.clear();
    modified_ = false;
    SetState(dsBrowse);
    NotifyDataSetChanged();
    // Rows that vanished while editing can be dropped now that the state is browse again.
    ScheduleDropVanishedIfAny();
    DoEvent(AfterPost);
}

void TDataSet::Cancel()
{
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    CheckDetailsBrowseMode();
    DoEvent(BeforeCancel);
    const bool dropped = state_ == dsInsert;
    // Cancelling an insert removes the placeholder record and returns to the saved position.
    if (dropped) {
        DoEvent(BeforeScroll);
        records_.erase(records_.begin() + cur_);
        cur_ = insertReturn_;
        bof_ = insertReturnBof_;
        eof_ = insertReturnEof_;
    }
    editBuffer_.clear();
    changed_.clear();
    oldValues_.clear();
    modified_ = false;
    SetState(dsBrowse);
    NotifyDataSetChanged();
    ScheduleDropVanishedIfAny();
    DoEvent(AfterCancel);
    if (dropped)
        DoEvent(AfterScroll);
}

void TDataSet::Delete()
{
    CheckActive();
    // Deleting a record still being inserted only cancels it.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (records_.empty())
        throw EDatabaseError(kEmpty);
    if (!CanModify())
        throw EDatabaseError(kReadOnly);
    CheckDetailsBrowseMode();
    DoEvent(BeforeDelete);
    DoEvent(BeforeScroll);
    try {
        // The fetched values go along for the conflict check; a row never fetched passes null, and
        // then nothing is compared.
        InternalDelete(records_[size_t(cur_)].key, records_[size_t(cur_)].values.get());
    } catch (const EUpdateConflict&) {
        ForgetCurrentValues();
        throw;
    }
    records_.erase(records_.begin() + cur_);
    // The cursor keeps its index, which now holds the next row, or moves to the new last row.
    // Example: 3 rows, deleting index 2 leaves the cursor on 1.
    if (cur_ >= int(records_.size()))
        cur_ = int(records_.size()) - 1;
    bof_ = eof_ = records_.empty();
    const bool wasEdit = state_ == dsEdit;
    editBuffer_.clear();
    changed_.clear();
    modified_ = false;
    // An edit in progress is discarded along with the deleted row.
    if (wasEdit)
        SetState(dsBrowse);
    NotifyDataSetChanged();
    DoEvent(AfterDelete);
    DoEvent(AfterScroll);
}
