/*
 * Connects data links to a data source and passes cursor events on to them. A link adds itself to
 * a source in SetDataSource and removes itself in its destructor. A source that is destroyed first
 * clears the back pointer of each of its links. Notifications call the links, then the
 * OnDataChange handler, then the Qt signal. NotifyStateChange is the exception: it runs its
 * handler first and rethrows any error from it last. Each walk uses a copy of the link list.
 */
#include "store/datasource.h"

#include "store/dataset.h"

#include <algorithm>
#include <exception>

// ---------------------------------------------------------------- TDataLink

TDataLink::~TDataLink()
{
    // A source destroyed first has already set dataSource_ to null, so this call is skipped.
    if (dataSource_)
        dataSource_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source)
{
    // Setting the same source again does nothing, and ActiveChanged is not called.
    if (source == dataSource_)
        return;
    if (dataSource_)
        dataSource_->RemoveLink(this);
    dataSource_ = source;
    if (dataSource_)
        dataSource_->AddLink(this);
    // Runs after every real switch, including a switch to nullptr, so the link shows the new
    // cursor or none.
    ActiveChanged();
}

TDataSet* TDataLink::DataSet() const
{
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

bool TDataLink::Active() const
{
    TDataSet* ds = DataSet();
    return ds && ds->Active();
}

bool TDataLink::Edit()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return false;
    // Only a browsing cursor is put into edit state, and only when AutoEdit allows it. A cursor
    // that is already editing or inserting is left as it is and still counts as success.
    if (ds->State() == dsBrowse && dataSource_->AutoEdit)
        ds->Edit();
    return ds->State() == dsEdit || ds->State() == dsInsert;
}

// ---------------------------------------------------------------- TDataSource

// Links may detach (or attach others) from inside a callback: walk a copy and skip the ones
// that left meanwhile.
template <class F> static void ForEachLink(const std::vector<TDataLink*>& links, F f)
{
    const std::vector<TDataLink*> copy = links;
    for (TDataLink* link : copy)
        if (std::find(links.begin(), links.end(), link) != links.end())
            f(link);
}

TDataSource::TDataSource(QObject* parent)
    : QObject(parent)
{
}

TDataSource::~TDataSource()
{
    if (dataSet_)
        dataSet_->DetachDataSource(this);
    // Clearing each back pointer keeps a link's later destructor or SetDataSource from calling
    // RemoveLink on this destroyed source.
    for (TDataLink* link : links_)
        link->dataSource_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->DetachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AttachDataSource(this);
    // Bound controls and details show the new cursor; no state changed, so no OnStateChange.
    ForEachLink(links_, [](TDataLink* l) { l->ActiveChanged(); });
    emit activeChanged();
}

void TDataSource::AddLink(TDataLink* link)
{
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TDataSource::NotifyStateChange(bool active)
{
    // A failing handler must not leave the bound controls and details unaware of the new
    // state: they are told first, the handler's error is raised after.
    std::exception_ptr handlerError;
    if (OnStateChange) {
        try {
            OnStateChange(this);
        } catch (...) {
            handlerError = std::current_exception();
        }
    }
    emit stateChanged();
    ForEachLink(links_, [&](TDataLink* l) {
        if (active)
            l->ActiveChanged();
        else
            l->EditingChanged();
    });
    // activeChanged fires only when the cursor opened or closed; a change between browse, edit and
    // insert reaches links through EditingChanged.
    if (active)
        emit activeChanged();
    if (handlerError)
        std::rethrow_exception(handlerError);
}

void TDataSource::NotifyDataSetChanged()
{
    ForEachLink(links_, [](TDataLink* l) { l->DataSetChanged(); });
    if (OnDataChange)
        OnDataChange(this, nullptr);
    emit dataSetChanged();
}

void TDataSource::NotifyScrolled()
{
    ForEachLink(links_, [](TDataLink* l) { l->DataSetScrolled(); });
    if (OnDataChange)
        OnDataChange(this, nullptr);
    emit dataSetScrolled();
}

void TDataSource::NotifyRecordChanged(TField* field)
{
    ForEachLink(links_, [&](TDataLink* l) { l->RecordChanged(field); });
    if (OnDataChange)
        OnDataChange(this, field);
    emit recordChanged(field);
}

void TDataSource::NotifyUpdateData()
{
    ForEachLink(links_, [](TDataLink* l) { l->UpdateData(); });
    emit updateData();
}

void TDataSource::NotifyCheckBrowseMode()
{
    ForEachLink(links_, [](TDataLink* l) { l->CheckBrowseMode(); });
}
