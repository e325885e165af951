#pragma once
// TDataSet: a record cursor.  It stands on one record of a row set at a time, exposes the
// record's values through its fields and fires its events synchronously, in a fixed order,
// inside the operation that causes them (the order of each operation is written beside it
// below).  The rows come from a provider (TCustomADODataSet over SQLite); this class holds
// the states, the navigation flags, the edit buffer, calculated fields and the data-source
// notifications, and knows nothing about SQL.
//
// Static cursor: Open() takes the row set (the keys, in order) once; a saved record is
// written at once and reread; rows saved through another cursor appear after reopening.
//
// Failures: every operation on a closed cursor throws EDatabaseError "Cannot perform this
// operation on a closed dataset"; Delete() on an empty cursor "Cannot perform this
// operation on an empty dataset"; Post() with an empty required field "Field '%s' must have
// a value"; the provider's errors carry the database's own text.  A failed Post() leaves
// the cursor in its edit or insert state with the user's values.  A "before" event may
// throw to veto its operation (nothing has changed yet when it runs).
//
// Two copies of the program may save the same rows.  A save or delete whose row another
// copy changed or deleted since this cursor read it is refused with EUpdateConflict (see
// TADOTable); nothing is overwritten.  The refused record is read afresh the next time it
// is shown (after Cancel), and rows found deleted are dropped from the cursor soon after,
// with OnRecordsVanished telling how many.

#include "platform/error.h"
#include "store/datasource.h"
#include "store/field.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

// A save or delete refused because another copy of the program changed or deleted the row
// since it was read.  The cursor keeps the user's values (a save) or the row (a delete).
class EUpdateConflict : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// "This record was changed by another user. Reload it and try again."
QString RecordChangedMessage();
// "This record was deleted by another user. It can no longer be saved."
QString RecordDeletedMessage();

class TDataSet : public QObject {
    Q_OBJECT
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet*)>;

    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    // ---- open / close
    // Reads the rows, makes the fields, stands on the first record; state browse
    // (OnStateChange), AfterOpen, AfterScroll when not empty.  Open on an open cursor: nothing.
    void Open();
    // State inactive (OnStateChange), AfterClose; pending changes are dropped.
    void Close();
    bool Active() const { return state_ != dsInactive; }
    // Finishes editing, then reads the row set and the values afresh (what other cursors
    // and other copies saved since), standing on the same record when it is still there,
    // else on the first.  No scroll event.
    void Refresh();
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // ---- navigation.  Each first finishes editing (see CheckBrowseMode), then fires
    // BeforeScroll, moves, and fires AfterScroll.
    void First(); // sets the beginning-of-data flag
    void Last(); // sets the end-of-data flag
    // With the end-of-data flag already set: nothing (no event).  On the last record: stays,
    // sets the flag, AfterScroll.  Otherwise moves one record, AfterScroll.
    void Next();
    void Prior(); // mirror of Next() with the beginning-of-data flag
    // Moves |distance| records (clamped at both ends, setting the flag there); returns the
    // records actually moved.  AfterScroll when it moved.
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const;
    // Records of the row set; in insert state the pending new record is counted.
    int RecordCount() const;
    int RecNo() const; // 1-based position, 0 when empty
    void SetRecNo(int recNo); // moves there like MoveBy

    // Moves to the first record whose field equals |value| (compared as the field's stored
    // value, text case-sensitively); returns false and stays when none does.
    bool Locate(const QString& fieldName, const QVariant& value);

    // ---- editing
    // finish editing; BeforeInsert; BeforeScroll; a new empty record at the cursor position;
    // state insert (OnStateChange, fields still empty); a detail copies the master's link
    // values; OnNewRecord; the record counts as unchanged; AfterInsert; AfterScroll.
    void Insert();
    void Append(); // as Insert(), the new record placed after the last one
    // In edit or insert: nothing.  Empty cursor: Insert().  Otherwise finish editing,
    // BeforeEdit, state edit (OnStateChange), AfterEdit.
    void Edit();
    // Writes pending editor text; outside edit and insert nothing more; checks required
    // fields; BeforePost; writes the record; state browse (OnStateChange); rereads the
    // record; AfterPost.
    void Post();
    // Outside edit and insert nothing; BeforeCancel; drops the changes (a new record
    // disappears, the cursor returns where it stood); state browse (OnStateChange);
    // AfterCancel; AfterScroll when a new record was dropped.
    void Cancel();
    // In insert state: Cancel().  Empty: throws.  Otherwise BeforeDelete, BeforeScroll,
    // deletes the row, state browse (OnStateChange only from edit), AfterDelete, AfterScroll.
    void Delete();
    // "Finish editing": in edit or insert state writes pending editor text, then posts if a
    // field changed, else cancels; in browse state nothing.
    void CheckBrowseMode();
    // Writes pending editor text of bound controls into the fields (no state change).
    void UpdateRecord();
    bool Modified() const { return modified_; }
    // The value |field| had when the current record was read: in edit state the value before
    // the edit began, in insert state empty, otherwise the current value.
    QVariant OldValue(const TField* field) const;
    bool CanModify() const;

    // ---- fields
    TField* FindField(const QString& name) const; // nullptr when absent; case-insensitive
    TField* FieldByName(const QString& name) const; // throws "Field '%s' not found"
    int FieldCount() const { return int(fields_.size()); }
    TField* Fields(int i) const { return fields_.at(size_t(i)); }

    // Declares a field before the first Open().  Declared data fields are the cursor's
    // fixed field list (each must name a column); with none declared the data fields are
    // made from the columns and declared calculated fields follow them.  The cursor owns
    // the field.  Returns the field for further settings.
    TField* AddField(std::unique_ptr<TField> field);
    template <class F> F* AddField(const QString& name, TFieldKind kind = fkData)
    {
        return static_cast<F*>(AddField(std::make_unique<F>(name, kind)));
    }

    // Value (as AsVariant) and display text of field |fieldIndex| on record |row| (0-based,
    // pending new record included), for grids that show many rows; the current record is
    // not changed and no event fires.
    QVariant ValueAt(int row, int fieldIndex) const;
    QString DisplayTextAt(int row, int fieldIndex) const;

    bool AutoCalcFields = true;

    // ---- events (called synchronously; "before" events may throw to veto)
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll, OnCalcFields;
    // Runs inside the save's transaction, after the record is written (|key| is its key, new
    // or not) and before it is committed and reread: what it writes commits with the record,
    // and throwing rolls both back (the cursor stays in edit or insert, as after any failed
    // save).  Used for work that must land with the record or not at all (numbering).
    std::function<void(TDataSet*, qint64 key)> BeforeCommit;
    // Rows another copy deleted are dropped from the cursor (from the event loop, once it is
    // in browse state); |count| says how many, so the window can tell the user.
    std::function<void(TDataSet*, int count)> OnRecordsVanished;

    // ---- used by fields and data sources
    const QVariant& FieldValue(const TField* field) const;
    void SetFieldValue(TField* field, const QVariant& stored);
    void CheckActive() const;
    // Writes a value during insert without marking the record changed (detail link values).
    void SetLinkValue(TField* field, const QVariant& stored);
    const std::vector<TDataSource*>& DataSources() const { return dataSources_; }

protected:
    // ---- provider interface
    // One column the provider offers.  |storage| tells how the database holds numbers.
    struct ColumnInfo {
        QString name;
        QString declaredType; // upper case, e.g. "MONEY", "TEXT(255)"; empty for expressions
        QVariant firstValue; // a sample value for columns without a declared type
        bool autoIncrement = false;
        bool required = false;
        bool readOnly = false;
    };
    // A row of the set: the provider's key and, once read, the values of every field in
    // field order (calculated values included).
    struct Record {
        qint64 key = 0;
        std::shared_ptr<std::vector<QVariant>> values;
        bool vanished = false; // another copy deleted the row: dropped by DropVanishedRecords
    };

    // Prepares the provider and describes its columns.
    virtual std::vector<ColumnInfo> InternalOpen() = 0;
    // Reads the keys of the row set in order (values may be filled now or left for Fetch).
    virtual void InternalLoad(std::vector<Record>& records) = 0;
    // Fills |values| (data fields only, by field order) for |key|.  Returns false when the
    // row no longer exists.
    virtual bool InternalFetch(qint64 key, std::vector<QVariant>& values) = 0;
    // Writes |values| (changed = which fields the user touched; oldValues = the values read
    // before the edit, empty for a new record).  For a new record stores the new key in
    // |key|.  Calls DoBeforeCommit(key) before committing, then rereads the row into
    // |values|.  Throws EUpdateConflict when the row changed or vanished since it was read.
    virtual void InternalPost(qint64& key, bool inserting, std::vector<QVariant>& values,
        const std::vector<bool>& changed, const std::vector<QVariant>& oldValues)
        = 0;
    // |oldValues|: the row as this cursor read it (nullptr when never read).
    virtual void InternalDelete(qint64 key, const std::vector<QVariant>* oldValues) = 0;
    virtual void InternalClose() = 0;
    virtual bool InternalCanModify() const { return true; }
    // Column index in the provider for field |f| (data fields only), -1 for calculated.
    int ColumnOf(const TField* f) const { return columnOf_.at(size_t(f->Index())); }

    // Hooks for detail cursors.  CheckCanInsertDetail throws when a new record could not
    // receive its master's key (the master is not saved yet); nothing has changed then.
    virtual void CheckCanInsertDetail() const { }
    virtual void DoOnNewRecordLinks() { }
    // Rereads the row set (master moved); stands on the first record; fires AfterScroll
    // when not empty.
    void Reload();
    void NotifyDataSetChanged();

    void DoBeforeCommit(qint64 key)
    {
        if (BeforeCommit)
            BeforeCommit(this, key);
    }

    // Throws the layer error |message| as EDatabaseError.
    [[noreturn]] static void DatabaseError(const QString& message);

private:
    friend class TDataSource;
    void SetState(TDataSetState s);
    void DoEvent(const TDataSetNotifyEvent& e)
    {
        if (e)
            e(this);
    }
    void EnsureFetched(int row) const;
    void ScheduleDropVanished() const;
    void ScheduleDropVanishedIfAny() const;
    void DropVanishedRecords();
    // Forgets the current record's values so that they are read afresh (after a conflict).
    void ForgetCurrentValues();
    void CalculateFields(std::vector<QVariant>& buffer);
    void BeginInsertAppend(bool append);
    void CheckDetailsBrowseMode();
    void MakeFields(const std::vector<ColumnInfo>& columns);
    void ClearRecords();
    std::vector<QVariant>* ActiveBuffer() const;
    std::vector<QVariant>* RowBuffer(int row) const;
    void AttachDataSource(TDataSource* ds);
    void DetachDataSource(TDataSource* ds);
    void NotifyScrolled();
    void NotifyRecordChanged(TField* field);
    void NotifyUpdateData();

    TDataSetState state_ = dsInactive;
    std::vector<std::unique_ptr<TField>> owned_; // every field ever made; never shrinks
    std::vector<TField*> fields_; // the current field list
    std::vector<TField*> declared_;
    std::vector<int> columnOf_;
    bool declaredData_ = false;
    bool hasCalc_ = false;
    mutable std::vector<Record> records_;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    std::vector<QVariant> editBuffer_;
    std::vector<bool> changed_;
    std::vector<QVariant> oldValues_; // the record as read when the edit began
    bool modified_ = false;
    mutable bool dropScheduled_ = false;
    int insertReturn_ = -1; // where the cursor stood before Insert()
    bool insertReturnBof_ = false, insertReturnEof_ = false;
    mutable std::vector<QVariant>* calcBuffer_ = nullptr; // buffer while OnCalcFields runs
    std::vector<TDataSource*> dataSources_;
    std::vector<QVariant> emptyBuffer_;
};
