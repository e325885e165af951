/*
 * Keeps the registry of expression functions. RegisterFunction stores entries in registration
 * order and maps each upper-cased name to the index of the first entry with that name. IndexOf
 * finds a name in any case, and CreateFunction builds a new element through the entry's
 * ElementClass. FunctionLibrary fills one shared library with the built-ins and aggregates on
 * first use. The billora helpers give the picker texts for a category digit and for an argument
 * code.
 */
#include "report/expr/rplibrary.h"

#include "report/expr/rpaggregates.h"
#include "report/expr/rpfunctions.h"

using namespace Qt::Literals::StringLiterals;

void TRpLibrary::RegisterFunction(TRpEvElementClass ElementClass, const QString& Name,
    const QString& Description, const QString& Vendor, const QString& Arguments)
{
    auto entry = std::make_unique<TRpLibraryEntry>();
    entry->Description = Description;
    entry->Arguments = Arguments;
    entry->ElementClass = ElementClass;
    entry->Name = Name.toUpper();
    entry->Vendor = Vendor;
    // An entry whose name is already present is still stored but is never found by name; the first
    // registration keeps the name.
    if (!ByName.contains(entry->Name))
        ByName.insert(entry->Name, int(Entries.size()));
    Entries.push_back(std::move(entry));
}

int TRpLibrary::IndexOf(const QString& Name) const
{
    return ByName.value(Name.toUpper(), -1);
}

std::unique_ptr<TRpEvElement> TRpFunctionLibrary::CreateFunction(const QString& Name) const
{
    const int i = IndexOf(Name);
    // An unknown name, or an entry without ElementClass, gives an error element instead of
    // nothing. The message keeps the name as the caller wrote it.
    if (i < 0 || !Entry(i).ElementClass)
        return std::make_unique<TRpEvElementError>(u"Unknown function : "_s + Name);
    return Entry(i).ElementClass();
}

TRpFunctionLibrary& FunctionLibrary()
{
    // The lambda runs once, under the thread-safe initialisation of function-local statics, so the
    // list is filled before any caller gets the reference. The order of registration fixes each
    // entry's index.
    static TRpFunctionLibrary* const library = [] {
        static TRpFunctionLibrary instance;
        instance.RegisterFunctionClass<TRpEvIfFunction>();
        instance.RegisterFunctionClass<TRpEvStrFunction>();
        instance.RegisterFunctionClass<TRpEvUpperFunction>();
        instance.RegisterFunctionClass<TRpEvLowerFunction>();
        instance.RegisterFunctionClass<TRpEvPrettyFunction>();
        instance.RegisterFunctionClass<TRpEvTimeFunction>();
        instance.RegisterFunctionClass<TRpEvDateFunction>();
        instance.RegisterFunctionClass<TRpEvCopyFunction>();
        instance.RegisterFunctionClass<TRpEvSumFunction>();
        instance.RegisterFunctionClass<TRpEvCountFunction>();
        instance.RegisterFunctionClass<TRpEvMaxFunction>();
        instance.RegisterFunctionClass<TRpEvMinFunction>();
        instance.RegisterFunctionClass<TRpEvAverageFunction>();
        instance.RegisterFunctionClass<TRpEvTrueFunction>();
        instance.RegisterFunctionClass<TRpEvFalseFunction>();
        instance.RegisterFunctionClass<TRpEvIntFunction>();
        instance.RegisterFunctionClass<TRpEvFracFunction>();
        instance.RegisterFunctionClass<TRpEvSqrtFunction>();
        instance.RegisterFunctionClass<TRpEvDivFunction>();
        instance.RegisterFunctionClass<TRpEvTypeOfFunction>();
        instance.RegisterFunctionClass<TRpEvFormatNumericFunction>();
        instance.RegisterFunctionClass<TRpEvArcCosFunction>();
        instance.RegisterFunctionClass<TRpEvCosFunction>();
        instance.RegisterFunctionClass<TRpEvSinFunction>();
        instance.RegisterFunctionClass<TRpEvTanFunction>();
        instance.RegisterFunctionClass<TRpEvCoTanFunction>();
        return &instance;
    }();
    return *library;
}

namespace billora {

QString FunctionCategoryName(int digit)
{
    static const char16_t* const names[] = { u"All", u"Date & time", u"Math & trig", u"Statistical",
        u"Database", u"Logical", u"Information", u"Other" };
    // A digit outside 0..7 gives an empty string instead of reading past the table.
    if (digit < 0 || digit > 7)
        return QString();
    return QString::fromUtf16(names[digit]);
}

QString ArgumentPrompt(QChar code, int number)
{
    switch (code.unicode()) {
    case u'N':
        return u"Argument %1 - numeric value"_s.arg(number);
    case u'S':
        return u"Argument %1 - text Value"_s.arg(number);
    case u'B':
        return u"Argument %1 - logical value"_s.arg(number);
    // Any code other than N, S or B, V included, gets the plain prompt: ArgumentPrompt('V', 2)
    // gives "Argument 2 - value".
    default:
        return u"Argument %1 - value"_s.arg(number);
    }
}

} // namespace billora
