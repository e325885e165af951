/*
 * Keeps the registry of export filter classes. AddFilter and RemoveFilter build a throwaway probe
 * filter with an empty name to read its texts. SaveDialogFilter turns the entries into dialog
 * text, and ExportThroughLibrary maps a dialog index back to an entry and runs a fresh filter.
 */
#include "report/export/rpexportfilterlibrary.h"

using namespace Qt::Literals::StringLiterals;

TRpExportFilterLibrary::TRpExportFilterLibrary() = default;
TRpExportFilterLibrary::~TRpExportFilterLibrary() = default;

void TRpExportFilterLibrary::AddFilter(TRpExportFilterClass FilterClass)
{
    // The probe is built with an empty file name and freed at the end of the call, so constructing
    // a filter must do no file work.
    const std::unique_ptr<TRpExportFilter> probe = FilterClass(QString());
    auto entry = std::make_unique<TRpExportFilterLibraryEntry>();
    entry->ExportFilterClass = FilterClass;
    entry->FilterName = probe->GetFilterName();
    entry->Extension = probe->GetExtension();
    filters_.push_back(std::move(entry));
}

void TRpExportFilterLibrary::RemoveFilter(TRpExportFilterClass FilterClass)
{
    const std::unique_ptr<TRpExportFilter> probe = FilterClass(QString());
    const QString name = probe->GetFilterName();
    // Matching is by name, not by class pointer: the first entry with that name is erased,
    // whichever class registered it.
    for (auto it = filters_.begin(); it != filters_.end(); ++it) {
        if ((*it)->FilterName == name) {
            filters_.erase(it);
            return;
        }
    }
}

QString TRpExportFilterLibrary::SaveDialogFilter() const
{
    QString text = u"DedezAvodor file"_s + u"(*."_s + ReportFileExtension + u")|*."_s + ReportFileExtension;
    for (const auto& entry : filters_)
        text += u"|"_s + entry->FilterName + u" (*."_s + entry->Extension + u")|*."_s + entry->Extension;
    return text;
}

TRpExportFilterLibrary& ExportFilterLibrary()
{
    static TRpExportFilterLibrary library;
    return library;
}

bool ExportThroughLibrary(const TRpExportFilterLibrary& library, int filterIndex, const QString& FileName,
    const std::function<void(TRpExportFilter*)>& onExport)
{
    if (filterIndex < 2)
        return false;
    // Dialog index 2 is entry 0, so index 3 picks entry 1; indexes below 2, zero and negatives
    // included, return false before this subtraction.
    const size_t entry = size_t(filterIndex - 2);
    if (entry >= library.Filters().size() || !onExport)
        return false;
    const std::unique_ptr<TRpExportFilter> filter = library.Filters()[entry]->ExportFilterClass(FileName);
    onExport(filter.get());
    return true;
}

TRpExportFilterComponent::TRpExportFilterComponent(TRpExportFilterClass FilterClass)
    : filterClass_(FilterClass)
{
    ExportFilterLibrary().AddFilter(filterClass_);
}

TRpExportFilterComponent::~TRpExportFilterComponent()
{
    ExportFilterLibrary().RemoveFilter(filterClass_);
}
