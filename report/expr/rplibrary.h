#pragma once
// The function registry: upper-case names mapped to element classes, with the texts a
// function picker shows.  FunctionLibrary() is the program-wide instance, filled with the 26
// built-ins on first use and freed at shutdown.

#include "report/expr/rpevfunction.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct TRpLibraryEntry {
    QString Description; // syntax, "|", explanation
    QString Arguments; // category digit, then one letter per argument
    TRpEvElementClass ElementClass = nullptr;
    QString Name; // upper case
    QString Vendor;
};

class TRpLibrary {
public:
    TRpLibrary() = default;
    TRpLibrary(const TRpLibrary&) = delete;
    TRpLibrary& operator=(const TRpLibrary&) = delete;
    virtual ~TRpLibrary() = default;

    // Appends an entry under Name (compared without regard to case).
    void RegisterFunction(TRpEvElementClass ElementClass, const QString& Name, const QString& Description,
        const QString& Vendor, const QString& Arguments);
    // Registers a class with the texts one of its instances reports.
    template <typename T> void RegisterFunctionClass()
    {
        T probe;
        RegisterFunction(&RpEvElementClassOf<T>, probe.FunctionName(), probe.FunctionDescription(),
            probe.FunctionVendor(), probe.ArgumentCodes());
    }

    // Entries in registration order.
    int Count() const { return int(Entries.size()); }
    const TRpLibraryEntry& Entry(int i) const { return *Entries[size_t(i)]; }
    // Index of the first entry of that name (any case), or -1.
    int IndexOf(const QString& Name) const;

private:
    std::vector<std::unique_ptr<TRpLibraryEntry>> Entries;
    QHash<QString, int> ByName; // upper-case name -> first index
};

class TRpFunctionLibrary : public TRpLibrary {
public:
    // A new element for Name: an instance of its class, or a TRpEvElementError
    // "Unknown function : %s" when no such function is registered.  Caller owns it.
    std::unique_ptr<TRpEvElement> CreateFunction(const QString& Name) const;
};

TRpFunctionLibrary& FunctionLibrary();

namespace billora {
// Category texts by digit (0 is "All"), and the argument prompt for one argument letter.
QString FunctionCategoryName(int digit);
QString ArgumentPrompt(QChar code, int number);
} // namespace billora
