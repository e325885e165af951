/*
 * Runs named-expression environments and the lazily made global one. An environment compiles all
 * its entries when its activation counter goes from 0 to 1 and discards them when it drops from 1
 * to 0; entries added or replaced while it is active are compiled at once. An entry guards against
 * re-entering itself with a flag, and compiled expressions reach entries through weak references,
 * so a deleted entry reads as an error value.
 */
#include "report/expr/rpevenvironment.h"

#include "platform/error.h"

#include <QDateTime>
#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

namespace {

// Captured when the evaluator module starts, for AppStartTime and AppStartDate.
const QDateTime StartTime = QDateTime::currentDateTime();

// Set while the global environment discards its entries: their own Discard deactivates the
// global environment again, and those nested calls must neither count nor recurse.
bool DeactivatingGlobal = false;

// The destructor sets Freed and moves the environment out before destroying it, so while its
// entries are being discarded GlobalEnvironmentIfAlive already returns nullptr.
struct GlobalHolder {
    std::unique_ptr<TRpEvEnvironment> Environment;
    bool Freed = false;
    ~GlobalHolder()
    {
        Freed = true;
        std::unique_ptr<TRpEvEnvironment> doomed = std::move(Environment);
        doomed.reset();
    }
};

GlobalHolder& Holder()
{
    static GlobalHolder holder;
    return holder;
}

QString Quoted(const QString& text)
{
    return u"'"_s + text + u"'"_s;
}

} // namespace

TRpEvEnvironment& GlobalEnvironment()
{
    GlobalHolder& h = Holder();
    // Entries are added while the counter is still 0, so they are compiled only at the first
    // activation; Quoted wraps each text in quotes so it compiles as a string literal.
    if (!h.Environment) {
        h.Environment = std::make_unique<TRpEvEnvironment>();
        h.Environment->AddFunction(u"AppStartTime"_s, Quoted(billora::LocaleTimeText(StartTime.time())));
        h.Environment->AddFunction(u"AppStartDate"_s, Quoted(billora::LocaleDateText(StartTime.date())));
        h.Environment->AddFunction(u"AppName"_s, Quoted(QGuiApplication::applicationDisplayName()));
    }
    return *h.Environment;
}

namespace billora {
TRpEvEnvironment* GlobalEnvironmentIfAlive()
{
    GlobalHolder& h = Holder();
    return h.Freed ? nullptr : h.Environment.get();
}
} // namespace billora

void TRpEvEmbeddedFunction::Compute(TRpFiFo&, TRpEvValue& Value)
{
    // A cycle such as A naming B naming A reaches this entry a second time while the flag is set,
    // and gives an error value there instead of recursing without end.
    if (InEvaluation) {
        Value = TRpEvValue::Error(u"Recursive calls not allowed"_s);
        return;
    }
    if (!Evaluator.IsCompiled()) {
        Value = TRpEvValue::Error(u"Evaluator not prepared"_s);
        return;
    }
    // The guard clears the flag when Compute leaves by any path, including an exception from
    // Evaluate.
    struct Flag {
        bool& f;
        ~Flag() { f = false; }
    } guard { InEvaluation };
    InEvaluation = true;
    Evaluator.Evaluate(Value);
}

void TRpEvElementWrapper::Compute(TRpFiFo& Sequence, TRpEvValue& Value)
{
    // Holding the locked pointer keeps the entry alive for the whole computation, even if it is
    // deleted meanwhile.
    if (std::shared_ptr<TRpEvEmbeddedFunction> entry = Entry.lock())
        entry->Compute(Sequence, Value);
    else
        Value = TRpEvValue::Error(u"Unknown function : %1"_s.arg(Name));
}

TRpEvEnvironment::TRpEvEnvironment() = default;

TRpEvEnvironment::~TRpEvEnvironment()
{
    // Entries still compiled discard through their evaluators' destructors.
    Entries.clear();
}

int TRpEvEnvironment::IndexOf(const QString& Name) const
{
    const QString upper = Name.toUpper();
    // Names are stored upper-cased, so lookups ignore case: "pageNum" finds "PAGENUM".
    for (size_t i = 0; i < Entries.size(); ++i) {
        if (Entries[i].Name == upper)
            return int(i);
    }
    return -1;
}

void TRpEvEnvironment::CompileEntry(TRpEvEmbeddedFunction& entry)
{
    entry.Evaluator.SetCursors(CursorList);
    // The environment is its own local environment, which is what lets entries name each other.
    entry.Evaluator.SetLocalEnvironment(this);
    entry.Evaluator.Compile(entry.Expression);
}

void TRpEvEnvironment::AddFunction(const QString& Name, const QString& Expression)
{
    // A duplicate name leaves the existing expression in place.
    if (IndexOf(Name) >= 0)
        return;
    Entries.push_back({ Name.toUpper(), std::make_shared<TRpEvEmbeddedFunction>(Expression) });
    if (Active())
        CompileEntry(*Entries.back().Function);
}

void TRpEvEnvironment::DeleteFunction(const QString& Name)
{
    const int i = IndexOf(Name);
    if (i >= 0)
        Entries.erase(Entries.begin() + i);
}

void TRpEvEnvironment::EvaluateFunction(const QString& Name, TRpEvValue& Value)
{
    const int i = IndexOf(Name);
    if (i < 0) {
        Value = TRpEvValue::Error();
        return;
    }
    // An entry's Compute ignores the sequence, so an empty one is enough.
    TRpFiFo unused;
    std::shared_ptr<TRpEvEmbeddedFunction> entry = Entries[size_t(i)].Function;
    entry->Compute(unused, Value);
}

void TRpEvEnvironment::Activate()
{
    // Only the first activation compiles; after Activate twice and Deactivate once the entries
    // remain compiled.
    ++Counter;
    if (Counter != 1)
        return;
    // Compiling an entry can add entries (never here) or activate the global environment
    // again (when this is it); index access stays valid either way.
    for (size_t i = 0; i < Entries.size(); ++i) {
        // Copying the shared pointer keeps the entry alive while compiling, and indexing stays
        // valid if Entries grows meanwhile.
        std::shared_ptr<TRpEvEmbeddedFunction> entry = Entries[i].Function;
        CompileEntry(*entry);
    }
}

void TRpEvEnvironment::Deactivate()
{
    const bool global = this == billora::GlobalEnvironmentIfAlive();
    // Discarding the global entries deactivates the global environment again; those nested calls
    // return here without changing the counter.
    if (global && DeactivatingGlobal)
        return;
    // Extra calls are ignored, so the counter never drops below 0.
    if (Counter <= 0)
        return;
    if (Counter == 1) {
        if (global)
            DeactivatingGlobal = true;
        for (size_t i = 0; i < Entries.size(); ++i) {
            std::shared_ptr<TRpEvEmbeddedFunction> entry = Entries[i].Function;
            entry->Evaluator.Discard();
        }
        if (global)
            DeactivatingGlobal = false;
    }
    --Counter;
}

std::unique_ptr<TRpEvElement> TRpEvEnvironment::NameElement(const QString& Name)
{
    const int i = IndexOf(Name);
    if (i < 0)
        return std::make_unique<TRpEvElementError>(billora::CutEvString(u"Unknown function : "_s + Name));
    return std::make_unique<TRpEvElementWrapper>(Entries[size_t(i)].Function, Name);
}

TRpEvElement* TRpEvEnvironment::FirstElementOf(const QString& Name) const
{
    const int i = IndexOf(Name);
    if (i < 0)
        return nullptr;
    // Only a compiled entry has a sequence, so while the environment is inactive this returns
    // nullptr.
    TRpFiFo* sequence = Entries[size_t(i)].Function->Evaluator.Sequence();
    if (!sequence || sequence->Count() == 0)
        return nullptr;
    return sequence->Element(0);
}

void TRpEvEnvironment::SetIntegerElement(TRpEvElement* Element, qint32 N)
{
    // A null Element fails the cast as well, so it is ignored.
    if (auto* constant = dynamic_cast<TRpEvElementConstant*>(Element))
        constant->Value = TRpEvValue::Integer(N);
}

void TRpEvEnvironment::SetStringElement(TRpEvElement* Element, const QString& Text)
{
    if (auto* string = dynamic_cast<TRpEvElementString*>(Element))
        string->Text = Text;
}

void TRpEvEnvironment::SetElementValue(TRpEvElement* Element, const TRpEvValue& Value)
{
    if (auto* constant = dynamic_cast<TRpEvElementConstant*>(Element))
        constant->Value = Value;
    else if (auto* string = dynamic_cast<TRpEvElementString*>(Element); string && Value.Kind == evString)
        string->Text = Value.StringValue;
}

QStringList TRpEvEnvironment::Names() const
{
    QStringList names;
    for (const Item& item : Entries)
        names.append(item.Name);
    return names;
}

QStringList TRpEvEnvironment::Data() const
{
    QStringList data;
    for (const Item& item : Entries)
        data.append(item.Function->Expression);
    return data;
}

void TRpEvEnvironment::SetNames(const QStringList& names)
{
    std::vector<Item> items;
    for (const QString& name : names)
        items.push_back({ name.toUpper(), std::make_shared<TRpEvEmbeddedFunction>(QString()) });
    Entries = std::move(items);
    if (Active()) {
        for (const Item& item : Entries)
            CompileEntry(*item.Function);
    }
}

void TRpEvEnvironment::SetData(const QStringList& expressions)
{
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        // Expressions beyond the number of names get an entry with an empty name.
        if (size_t(i) >= Entries.size())
            Entries.push_back({ QString(), nullptr });
        // Replacing the entry object also cuts off wrappers compiled against the old one.
        Entries[size_t(i)].Function = std::make_shared<TRpEvEmbeddedFunction>(expressions[i]);
        if (Active())
            CompileEntry(*Entries[size_t(i)].Function);
    }
}
