#pragma once
// TRpOutline: an optional table of contents of a recorded report, which a preview may show
// as a tree.  The report engine adds no entries; it exists so that readers and writers of the
// page list have a place for one.

#include <QRect>
#include <QString>
#include <vector>

struct TRpOutlineEntry {
    QString Text;
    int Level = 0;
    int PageNumber = 0; // 1 for the first page
    QRect Rect; // device pixels of the page
};

class TRpOutline {
public:
    const std::vector<TRpOutlineEntry>& Entries() const { return entries_; }
    void Add(TRpOutlineEntry entry) { entries_.push_back(std::move(entry)); }
    void Clear() { entries_.clear(); }

private:
    std::vector<TRpOutlineEntry> entries_;
};
