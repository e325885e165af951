#pragma once
// TRpFiFo: a compiled expression, an ordered list of elements in prefix order with a read
// position.  Owns its elements.  The aggregation flag is set only while an AccumulateRecord
// of the owning evaluator runs.

#include "report/expr/rpevelement.h"

#include <memory>
#include <vector>

class TRpFiFo {
public:
    void Append(std::unique_ptr<TRpEvElement> element) { Elements.push_back(std::move(element)); }
    void Rewind() { Position = 0; }
    // The next element, or nullptr when the list is exhausted.
    TRpEvElement* Next() { return Position < Elements.size() ? Elements[Position++].get() : nullptr; }

    qsizetype Count() const { return qsizetype(Elements.size()); }
    TRpEvElement* Element(qsizetype i) const { return Elements[size_t(i)].get(); }
    void Clear()
    {
        Elements.clear();
        Position = 0;
    }

    bool Aggregating = false;

private:
    std::vector<std::unique_ptr<TRpEvElement>> Elements;
    size_t Position = 0;
};
