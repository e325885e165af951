#pragma once
// The program-wide list of export filters that the preview's save dialog offers.
//
// Filter components register their document filter class while they exist (constructor:
// AddFilter, destructor: RemoveFilter), so the list follows the filter components alive at
// the moment: two copies of a form with the same filters list each filter twice.

#include "report/export/rpexportfilter.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct TRpExportFilterLibraryEntry {
    TRpExportFilterClass ExportFilterClass = nullptr;
    QString FilterName;
    QString Extension; // without dot
};

class TRpExportFilterLibrary {
public:
    // The extension of the report file (the recorded pages), offered first by the dialog.
    static inline const QString ReportFileExtension = QStringLiteral("BRP");

    TRpExportFilterLibrary();
    ~TRpExportFilterLibrary();

    TRpExportFilterLibrary(const TRpExportFilterLibrary&) = delete;
    TRpExportFilterLibrary& operator=(const TRpExportFilterLibrary&) = delete;

    // Appends an entry named after a probe instance made with FilterClass("").  No duplicate
    // check: registering twice gives two entries.
    void AddFilter(TRpExportFilterClass FilterClass);
    // Removes the first entry whose FilterName equals (case-sensitively) the name of a probe
    // of FilterClass; no match changes nothing.
    void RemoveFilter(TRpExportFilterClass FilterClass);

    // The entries in registration order; the library owns them.
    const std::vector<std::unique_ptr<TRpExportFilterLibraryEntry>>& Filters() const { return filters_; }

    // The save dialog's filter text: the report file entry, then one entry per filter,
    // "Name (*.EXT)|*.EXT", joined with "|".
    QString SaveDialogFilter() const;

private:
    std::vector<std::unique_ptr<TRpExportFilterLibraryEntry>> filters_;
};

// The one library of the program, made on first use and destroyed at shut-down.
TRpExportFilterLibrary& ExportFilterLibrary();

// What a save dialog choice leads to (1-based filter index as save dialogs count).  Index 1:
// the caller saves the recorded pages itself, returns false.  Index k >= 2: a filter of entry
// k - 2 is created on FileName and handed to onExport; the filter is destroyed afterwards,
// also when onExport throws.  Without onExport (pages loaded from a report file) nothing is
// exported and no file is written.  Returns true when a filter ran.  An index past the
// entries does nothing.
bool ExportThroughLibrary(const TRpExportFilterLibrary& library, int filterIndex, const QString& FileName,
    const std::function<void(TRpExportFilter*)>& onExport);

// A filter component: registers FilterClass with the program's library for as long as it
// lives.  The writers' components (text, RTF, Excel, HTML, PDF) derive from it.
class TRpExportFilterComponent {
public:
    explicit TRpExportFilterComponent(TRpExportFilterClass FilterClass);
    virtual ~TRpExportFilterComponent();

    TRpExportFilterComponent(const TRpExportFilterComponent&) = delete;
    TRpExportFilterComponent& operator=(const TRpExportFilterComponent&) = delete;

    TRpExportFilterClass FilterClass() const { return filterClass_; }

private:
    TRpExportFilterClass filterClass_;
};
