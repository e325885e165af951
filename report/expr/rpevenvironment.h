#pragma once
// Named-expression environments.
//
// TRpEvEnvironment maps upper-cased names to TRpEvEmbeddedFunction entries (expression text
// plus an evaluator of its own), in insertion order.  It owns its entries.  While active
// (activation counter above 0) every entry is compiled with the environment's cursors and
// the environment itself as local environment, so entries may name each other; a cycle ends
// in "Recursive calls not allowed" instead of recursing.
//
// Compiled expressions reach entries through TRpEvElementWrapper, which holds a weak
// reference: an entry deleted or an environment freed while an expression still names it
// gives an error value, never a dangling pointer.
//
// GlobalEnvironment() is the one program-wide environment (AppStartTime, AppStartDate,
// AppName).  Every Compile activates it and every Discard deactivates it.

#include "report/expr/rpevaluator.h"
#include "report/expr/rpevelement.h"

#include <QStringList>
#include <memory>
#include <vector>

class TRpEvEnvironment;

// One named expression.
class TRpEvEmbeddedFunction final : public TRpEvElement {
public:
    explicit TRpEvEmbeddedFunction(QString expression)
        : Expression(std::move(expression))
    {
    }

    // The value of the expression; "Recursive calls not allowed" while already computing,
    // "Evaluator not prepared" (as a value) when the environment is not active.
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override;
    void ResetState() override { Evaluator.ResetAggregates(); }

    QString Expression;
    TRpEvaluator Evaluator;

private:
    bool InEvaluation = false;
};

// Forwards to an environment entry (not owned).
class TRpEvElementWrapper final : public TRpEvElement {
public:
    TRpEvElementWrapper(std::weak_ptr<TRpEvEmbeddedFunction> entry, QString name)
        : Entry(std::move(entry))
        , Name(std::move(name))
    {
    }
    void Compute(TRpFiFo& Sequence, TRpEvValue& Value) override;

    std::weak_ptr<TRpEvEmbeddedFunction> Entry;
    QString Name;
};

class TRpEvEnvironment {
public:
    TRpEvEnvironment();
    TRpEvEnvironment(const TRpEvEnvironment&) = delete;
    TRpEvEnvironment& operator=(const TRpEvEnvironment&) = delete;
    ~TRpEvEnvironment();

    // Upper-cases Name; appends an entry unless one of that name exists (which stays as it
    // was).  When active, the new entry is compiled at once.
    void AddFunction(const QString& Name, const QString& Expression);
    // Removes and frees the entry if present.
    void DeleteFunction(const QString& Name);
    // Absent: evError with no message; present: the entry's value.
    void EvaluateFunction(const QString& Name, TRpEvValue& Value);

    void Activate();
    void Deactivate();
    bool Active() const { return Counter > 0; }
    int ActivationCount() const { return Counter; }

    // The compiler's lookup: a new wrapper around the entry, or the error element
    // "Unknown function : %s" with Name as written.
    std::unique_ptr<TRpEvElement> NameElement(const QString& Name);

    // Publishing run-time values through named expressions (page number, title).
    // First element of the entry's compiled sequence, or nullptr (absent or not compiled).
    TRpEvElement* FirstElementOf(const QString& Name) const;
    // A constant element becomes evInteger N; other elements are left alone.
    static void SetIntegerElement(TRpEvElement* Element, qint32 N);
    // A string element takes Text; other elements are left alone.
    static void SetStringElement(TRpEvElement* Element, const QString& Text);
    // A constant takes Value whole; a string element takes Value's string when it is an
    // evString; anything else is left alone.
    static void SetElementValue(TRpEvElement* Element, const TRpEvValue& Value);

    // Cursors the entries are compiled with (not owned; may be null).
    const QList<TDataSet*>* Cursors() const { return CursorList; }
    void SetCursors(const QList<TDataSet*>* cursors) { CursorList = cursors; }

    // The string list: names in order, and (persisted as "DATA") the expressions in the same
    // order.  SetNames/SetData replace the lists; SetData attaches one entry per string to
    // the name at the same position (missing names become empty).
    int Count() const { return int(Entries.size()); }
    QStringList Names() const;
    QStringList Data() const;
    void SetNames(const QStringList& names);
    void SetData(const QStringList& expressions);
    int IndexOf(const QString& Name) const;
    TRpEvEmbeddedFunction* Entry(int i) const { return Entries[size_t(i)].Function.get(); }

private:
    struct Item {
        QString Name; // upper case
        std::shared_ptr<TRpEvEmbeddedFunction> Function;
    };
    void CompileEntry(TRpEvEmbeddedFunction& entry);

    std::vector<Item> Entries;
    int Counter = 0;
    const QList<TDataSet*>* CursorList = nullptr;
};

// The program-wide environment, made on first use and freed at shutdown.
TRpEvEnvironment& GlobalEnvironment();

namespace billora {
// The global environment, or nullptr once it has been freed at shutdown (evaluators freed
// later must not touch it).
TRpEvEnvironment* GlobalEnvironmentIfAlive();
} // namespace billora
