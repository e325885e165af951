#pragma once
// TRpEvaluator: compiles an expression text once into a TRpFiFo and evaluates it many times
// against the current records of its cursors.
//
// Ownership: the evaluator owns its compiled sequence.  The cursor list and the local
// environment are set by the owner before Compile and are not owned; the cursor list is
// read during Compile only, the local environment must outlive the compiled sequence only
// as long as it is used for lookups while compiling (entries are reached through weak
// references afterwards).
//
// Failure: Compile never fails; every problem becomes an error element that evaluates to
// an evError value.  The one exception raised is ERpError "Evaluator not prepared" from
// Evaluate (and AccumulateRecord) when nothing is compiled.

#include "report/expr/rpevvalue.h"
#include "report/expr/rpfifo.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class TDataSet;
class TRpEvEnvironment;

namespace billora {
// A mutable piece of the text being compiled.  The compiler works on one private copy of
// the expression and swaps operators in place, so pieces are never copied.
struct ExprSpan {
    QChar* Data = nullptr;
    qsizetype Size = 0;
    QStringView View() const { return QStringView(Data, Size); }
    ExprSpan Left(qsizetype n) const { return { Data, n }; }
    ExprSpan From(qsizetype i) const { return { Data + i, Size - i }; }
    ExprSpan Mid(qsizetype i, qsizetype n) const { return { Data + i, n }; }
    QString ToString() const { return QString(Data, Size); }
};
} // namespace billora

class TRpEvaluator {
public:
    TRpEvaluator();
    TRpEvaluator(const TRpEvaluator&) = delete;
    TRpEvaluator& operator=(const TRpEvaluator&) = delete;
    virtual ~TRpEvaluator(); // discards first when compiled

    // Discards any previous sequence, activates the global environment and compiles Text
    // (an empty text compiles as "' '", one blank).
    void Compile(const QString& Text);
    // Frees the sequence and deactivates the global environment; nothing when not compiled.
    void Discard();
    // Computes the compiled expression; an empty sequence gives evError.
    void Evaluate(TRpEvValue& Value);
    TRpEvValue Evaluate();
    // Compile, Evaluate, Discard.
    void EvaluateText(const QString& Text, TRpEvValue& Value);

    bool IsCompiled() const { return Compiled; }
    bool ContainsAggregate() const;
    // Computes the expression once with the aggregation flag set: every aggregate adds the
    // current value of its argument.
    void AccumulateRecord();
    // Every element forgets its accumulated state.
    void ResetAggregates();

    // Cursors searched for field names at compile time (not owned; may be null).
    const QList<TDataSet*>* Cursors() const { return CursorList; }
    void SetCursors(const QList<TDataSet*>* cursors) { CursorList = cursors; }
    TRpEvEnvironment* LocalEnvironment() const { return Local; }
    void SetLocalEnvironment(TRpEvEnvironment* environment) { Local = environment; }

    // The compiled sequence, or nullptr when not compiled.
    TRpFiFo* Sequence() const { return Fifo.get(); }

    // Deepest nesting the compiler accepts; deeper texts compile to one error element with
    // the message NestingTooDeepMessage (this also bounds the evaluation's recursion).
    static constexpr int MaxNesting = 1000;
    static QString NestingTooDeepMessage();
    // Longest text the compiler takes; a longer one compiles to one error element with the
    // message TextTooLongMessage.  Together with MaxNesting this bounds compile time.
    static constexpr qsizetype MaxTextLength = 65536;
    static QString TextTooLongMessage();

protected:
    // Name is as written (the compiler upper-cases it); ArgumentText is absent for a call
    // without parentheses.
    virtual void CompileFunctionCall(const QString& Name, std::optional<billora::ExprSpan> ArgumentText);
    virtual void CompileName(const QString& Name);

    // Appends an element to the sequence being compiled.
    void Append(std::unique_ptr<TRpEvElement> element);
    void CompileComparison(billora::ExprSpan text); // level 1

private:
    // Level 2; |swapped|: the text follows a minus, its top-level + and - count exchanged.
    void CompileSum(billora::ExprSpan text, bool swapped = false);
    void CompileProduct(billora::ExprSpan text); // level 3
    void CompileFactor(billora::ExprSpan text); // level 4
    void CompileNumber(billora::ExprSpan text);
    void CompileCall(billora::ExprSpan text);
    bool Enter(); // one nesting level deeper; false (and flagged) past MaxNesting

    std::unique_ptr<TRpFiFo> Fifo;
    bool Compiled = false;
    const QList<TDataSet*>* CursorList = nullptr;
    TRpEvEnvironment* Local = nullptr;
    int Nesting = 0;
    bool TooDeep = false;
    friend class NestingGuard;
};
