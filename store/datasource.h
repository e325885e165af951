#pragma once
// TDataSource joins a record cursor to bound controls and to detail cursors.  Controls and
// detail cursors observe it through a TDataLink (or through the Qt signals below, which fire
// at the same moments, synchronously).
//
// Ownership: neither owns the other.  A data source detaches from its cursor when either is
// destroyed; a TDataLink detaches from its data source when either is destroyed.

#include <QObject>

#include <functional>
#include <vector>

class TDataSet;
class TDataSource;
class TField;

// Observer of a data source.  Every call comes synchronously from inside the cursor
// operation that causes it.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return dataSource_; }
    TDataSet* DataSet() const; // nullptr without a source or cursor
    bool Active() const; // the cursor is open

    // Helper for editors: puts the cursor into edit state when the data source allows it
    // (AutoEdit).  Returns true when the cursor is in edit or insert state afterwards.
    bool Edit();

protected:
    friend class TDataSource;
    friend class TDataSet;
    virtual void ActiveChanged() { } // the cursor opened or closed
    virtual void DataSetChanged() { } // the row set or many values changed: show all again
    virtual void DataSetScrolled() { } // the current record moved
    virtual void RecordChanged(TField* /*field or nullptr*/) { } // a value of the current record changed
    virtual void EditingChanged() { } // the state changed (browse/edit/insert)
    virtual void UpdateData() { } // write pending editor text into the field now
    virtual void CheckBrowseMode() { } // the master is about to move/post/cancel/delete

private:
    TDataSource* dataSource_ = nullptr;
};

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);
    ~TDataSource() override;

    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return dataSet_; }

    // With AutoEdit on (the default) the first keystroke in a bound editor puts the cursor
    // into edit state.
    bool AutoEdit = true;
    // Fires whenever the cursor's state changes, at the moment of the change (not for the
    // calculating state).
    std::function<void(TDataSource*)> OnStateChange;
    // Fires when the data shown for the current record changed: a value of it (the field),
    // or the whole record because the cursor moved or its rows changed (nullptr).
    std::function<void(TDataSource*, TField*)> OnDataChange;

    const std::vector<TDataLink*>& Links() const { return links_; }

signals:
    void stateChanged();
    void activeChanged();
    void dataSetChanged();
    void dataSetScrolled();
    void recordChanged(TField* field);
    void updateData();

private:
    friend class TDataLink;
    friend class TDataSet;
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);
    // Called by the cursor.
    void NotifyStateChange(bool activeChanged);
    void NotifyDataSetChanged();
    void NotifyScrolled();
    void NotifyRecordChanged(TField* field);
    void NotifyUpdateData();
    void NotifyCheckBrowseMode();

    TDataSet* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};
