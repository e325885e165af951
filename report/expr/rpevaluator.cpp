// The expression compiler.
//
// It follows the scanning rules in rpexprscan.h over four levels: comparison, sum (+ - or),
// product (* / and) and factor.  Every split appends the operator first and then compiles
// the left and the right text, so the sequence comes out in prefix order and evaluation
// can pull operands in turn.  After a minus the top-level + and - of the rest are swapped
// (a-b+c becomes a-(b-c)), after a / the top-level * and /; this gives left associativity
// although the right side is compiled as one piece.
//
// Two choices keep hostile input harmless:
//   - The text is copied once into a private buffer and every piece is a span of it; the
//     swaps are kept as a flag per level (see SwapEnds) and only the ends of a piece are
//     rewritten in place, so compiling needs no memory beyond the text and the elements
//     and no time beyond the text's length per nesting level.
//   - Texts longer than MaxTextLength compile to one error element.
//   - The right side of a level is compiled by a loop, not by recursion, and every nested
//     level (parentheses, arguments, operators in a chain) counts towards MaxNesting.  Past
//     it the whole sequence becomes one error element, which bounds both the compiler's
//     and the evaluation's recursion.

#include "report/expr/rpevaluator.h"

#include "platform/error.h"
#include "report/expr/rpevdatafield.h"
#include "report/expr/rpevenvironment.h"
#include "report/expr/rpexprscan.h"
#include "report/expr/rplibrary.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "store/field.h"

using namespace Qt::Literals::StringLiterals;
using billora::ExprSpan;

namespace {
// Blank as the trimming of factors understands it: space and control characters.
bool IsBlank(QChar c)
{
    return c.unicode() <= u' ';
}
bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}
std::unique_ptr<TRpEvElement> ErrorElement(const QString& message)
{
    return std::make_unique<TRpEvElementError>(billora::CutEvString(message));
}
} // namespace

class NestingGuard {
public:
    explicit NestingGuard(TRpEvaluator& e)
        : Evaluator(e)
        , Ok(e.Enter())
    {
    }
    ~NestingGuard() { --Evaluator.Nesting; }
    TRpEvaluator& Evaluator;
    const bool Ok;
};

TRpEvaluator::TRpEvaluator() = default;

TRpEvaluator::~TRpEvaluator()
{
    Discard();
}

QString TRpEvaluator::NestingTooDeepMessage()
{
    return u"Expression nested too deeply"_s;
}

QString TRpEvaluator::TextTooLongMessage()
{
    return u"Expression too long"_s;
}

bool TRpEvaluator::Enter()
{
    ++Nesting;
    if (Nesting > MaxNesting)
        TooDeep = true;
    return !TooDeep;
}

void TRpEvaluator::Append(std::unique_ptr<TRpEvElement> element)
{
    Fifo->Append(std::move(element));
}

void TRpEvaluator::Compile(const QString& Text)
{
    if (Compiled)
        Discard();
    GlobalEnvironment().Activate();
    Fifo = std::make_unique<TRpFiFo>();
    Compiled = true;

    if (Text.size() > MaxTextLength) {
        Append(ErrorElement(TextTooLongMessage()));
        return;
    }
    QString buffer = Text.isEmpty() ? u"' '"_s : Text;
    buffer.detach();
    Nesting = 0;
    TooDeep = false;
    CompileComparison(ExprSpan { buffer.data(), buffer.size() });
    if (TooDeep) {
        Fifo->Clear();
        Append(ErrorElement(NestingTooDeepMessage()));
    }
}

void TRpEvaluator::Discard()
{
    if (!Compiled)
        return;
    Fifo.reset();
    Compiled = false;
    if (TRpEvEnvironment* global = billora::GlobalEnvironmentIfAlive())
        global->Deactivate();
}

void TRpEvaluator::Evaluate(TRpEvValue& Value)
{
    if (!Compiled)
        throw ERpError(u"Evaluator not prepared"_s);
    Fifo->Rewind();
    if (TRpEvElement* first = Fifo->Next())
        first->Compute(*Fifo, Value);
    else
        Value = TRpEvValue::Error();
}

TRpEvValue TRpEvaluator::Evaluate()
{
    TRpEvValue v;
    Evaluate(v);
    return v;
}

void TRpEvaluator::EvaluateText(const QString& Text, TRpEvValue& Value)
{
    Compile(Text);
    Evaluate(Value);
    Discard();
}

bool TRpEvaluator::ContainsAggregate() const
{
    if (!Fifo)
        return false;
    for (qsizetype i = 0; i < Fifo->Count(); ++i) {
        if (Fifo->Element(i)->IsAggregate())
            return true;
    }
    return false;
}

void TRpEvaluator::AccumulateRecord()
{
    if (!Compiled)
        throw ERpError(u"Evaluator not prepared"_s);
    struct FlagGuard {
        TRpFiFo& f;
        ~FlagGuard() { f.Aggregating = false; }
    } guard { *Fifo };
    Fifo->Aggregating = true;
    TRpEvValue scratch;
    Evaluate(scratch);
}

void TRpEvaluator::ResetAggregates()
{
    if (!Fifo)
        return;
    for (qsizetype i = 0; i < Fifo->Count(); ++i)
        Fifo->Element(i)->ResetState();
}

// Level 1: one comparison at most; both sides at level 2.
void TRpEvaluator::CompileComparison(ExprSpan text)
{
    NestingGuard guard(*this);
    if (!guard.Ok)
        return;
    const billora::expr::OperatorMatch m = billora::expr::FindComparison(text.View());
    if (!m.Found()) {
        CompileSum(text);
        return;
    }
    Append(std::make_unique<TRpEvElementOperator>(m.Operator));
    CompileSum(text.Left(m.Position));
    CompileSum(text.From(m.Position + m.Length));
}

namespace {
// After a minus (a divide) the rest of the text counts as if every top-level + and - (* and
// /) were exchanged.  The levels keep that as a flag instead of rewriting the rest each
// time, which would cost the length of the text per operator.  A piece handed down can
// hold a top-level operator of its level only as its first or last character (the scan
// skips those), so only those two characters need the real exchange.
void SwapFirst(ExprSpan piece, char16_t a, char16_t b)
{
    if (piece.Size == 0)
        return;
    if (piece.Data[0] == a)
        piece.Data[0] = QChar(b);
    else if (piece.Data[0] == b)
        piece.Data[0] = QChar(a);
}

void SwapEnds(ExprSpan piece, char16_t a, char16_t b)
{
    SwapFirst(piece, a, b);
    if (piece.Size < 2)
        return;
    QChar& last = piece.Data[piece.Size - 1];
    if (last != a && last != b)
        return;
    billora::expr::ScanState s;
    for (qsizetype i = 0; i < piece.Size - 1; ++i)
        s.Take(piece.Data[i]);
    if (s.TopLevel())
        last = QChar(last == a ? b : a);
}
} // namespace

// Level 2: + - OR.  The loop stands for the recursion on the right-hand text.
void TRpEvaluator::CompileSum(ExprSpan text, bool swapped)
{
    NestingGuard guard(*this);
    if (!guard.Ok)
        return;
    const int base = Nesting;
    for (;;) {
        const billora::expr::OperatorMatch m = billora::expr::FindSum(text.View());
        if (!m.Found()) {
            if (swapped)
                SwapEnds(text, u'+', u'-');
            CompileProduct(text);
            break;
        }
        TRpEvOperator op = m.Operator;
        if (swapped && op != opOr)
            op = op == opPlus ? opMinus : opPlus;
        if (!Enter())
            break;
        Append(std::make_unique<TRpEvElementOperator>(op));
        const ExprSpan left = text.Left(m.Position);
        if (swapped)
            SwapFirst(left, u'+', u'-');
        CompileProduct(left);
        if (TooDeep)
            break;
        text = text.From(m.Position + m.Length);
        if (op == opMinus)
            swapped = !swapped;
    }
    Nesting = base;
}

// Level 3: * / AND, the same shape as level 2.
void TRpEvaluator::CompileProduct(ExprSpan text)
{
    NestingGuard guard(*this);
    if (!guard.Ok)
        return;
    const int base = Nesting;
    bool swapped = false;
    for (;;) {
        const billora::expr::OperatorMatch m = billora::expr::FindProduct(text.View());
        if (!m.Found()) {
            if (swapped)
                SwapEnds(text, u'*', u'/');
            CompileFactor(text);
            break;
        }
        TRpEvOperator op = m.Operator;
        if (swapped && op != opAnd)
            op = op == opMultiply ? opDivide : opMultiply;
        if (!Enter())
            break;
        Append(std::make_unique<TRpEvElementOperator>(op));
        const ExprSpan left = text.Left(m.Position);
        if (swapped)
            SwapFirst(left, u'*', u'/');
        CompileFactor(left);
        if (TooDeep)
            break;
        text = text.From(m.Position + m.Length);
        if (op == opDivide)
            swapped = !swapped;
    }
    Nesting = base;
}

// Level 4: NOT, strings, parentheses, signs, numbers, calls and names, bracketed names.
void TRpEvaluator::CompileFactor(ExprSpan text)
{
    NestingGuard guard(*this);
    if (!guard.Ok)
        return;
    qsizetype b = 0, e = text.Size;
    while (b < e && IsBlank(text.Data[b]))
        ++b;
    while (e > b && IsBlank(text.Data[e - 1]))
        --e;
    if (b == e) {
        // Nothing but blanks (one blank is kept) or nothing at all: an operand is missing.
        Append(ErrorElement(text.Size > 0 ? u"Error in expression :  "_s : u"Error in expression : "_s));
        return;
    }
    text = text.Mid(b, e - b);

    const QChar* d = text.Data;
    const qsizetype n = text.Size;
    if (n >= 3 && (d[0] == u'n' || d[0] == u'N') && (d[1] == u'o' || d[1] == u'O')
        && (d[2] == u't' || d[2] == u'T')) {
        Append(std::make_unique<TRpEvElementNot>());
        CompileSum(text.From(3));
        return;
    }

    const QChar first = d[0];
    const QChar last = d[n - 1];
    switch (first.unicode()) {
    case u'\'':
        if (n >= 2 && last == u'\'')
            Append(std::make_unique<TRpEvElementString>(billora::CutEvString(text.Mid(1, n - 2).ToString())));
        else
            Append(ErrorElement(u"Missing '"_s));
        return;
    case u'(':
        if (n >= 2 && last == u')')
            CompileComparison(text.Mid(1, n - 2));
        else
            Append(ErrorElement(u"Missing )"_s));
        return;
    case u'[':
        if (n >= 2 && last == u']')
            CompileName(text.Mid(1, n - 2).ToString());
        else
            Append(ErrorElement(u"Missing ]"_s));
        return;
    case u'+':
        CompileFactor(text.From(1));
        return;
    case u'-': {
        // Compiled as the text "0-" followed by the rest at level 2: a zero minus the rest,
        // whose top-level signs are swapped as after any minus.
        ExprSpan rest = text.From(1);
        if (rest.Size == 0) {
            Append(ErrorElement(u"Illegal character in numeric contant \"0-\""_s));
            return;
        }
        if (!Enter()) {
            --Nesting;
            return;
        }
        Append(std::make_unique<TRpEvElementOperator>(opMinus));
        Append(std::make_unique<TRpEvElementConstant>(TRpEvValue::Integer(0)));
        CompileSum(rest, true);
        --Nesting;
        return;
    }
    default:
        break;
    }
    if (IsAsciiDigit(first)) {
        CompileNumber(text);
        return;
    }
    if (IsAsciiLetter(first)) {
        CompileCall(text);
        return;
    }
    Append(ErrorElement(u"Error in expression : "_s + text.ToString()));
}

void TRpEvaluator::CompileNumber(ExprSpan text)
{
    const QStringView v = text.View();
    qsizetype i = 0;
    while (i < v.size() && IsAsciiDigit(v[i]))
        ++i;
    bool number = true;
    for (qsizetype k = i; k < v.size() && number; ++k) {
        const char16_t u = v[k].unicode();
        number = (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.' || u == u'E' || u == u'e';
    }
    if (number && i == v.size()) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
            Append(std::make_unique<TRpEvElementConstant>(TRpEvValue::Integer(qint32(n))));
            return;
        }
    }
    if (number) {
        // The decimal point is always '.', whatever the locale.
        bool ok = false;
        const double f = QLocale::c().toDouble(v, &ok);
        if (ok && std::isfinite(f)) {
            Append(std::make_unique<TRpEvElementConstant>(TRpEvValue::Float(f)));
            return;
        }
    }
    Append(ErrorElement(u"Illegal character in numeric contant \"%1\""_s.arg(v)));
}

// A factor that begins with a letter: NAME, NAME(ARGS) or something malformed.
void TRpEvaluator::CompileCall(ExprSpan text)
{
    const qsizetype paren = text.View().indexOf(u'(');
    if (paren < 0) {
        CompileFunctionCall(text.ToString(), std::nullopt);
    } else if (text.Data[text.Size - 1] == u')') {
        CompileFunctionCall(text.Left(paren).ToString(), text.Mid(paren + 1, text.Size - paren - 2));
    } else {
        CompileFunctionCall(QString(), std::nullopt);
    }
}

void TRpEvaluator::CompileFunctionCall(const QString& Name, std::optional<ExprSpan> ArgumentText)
{
    const QString name = Name.toUpper();
    const bool hasArguments = ArgumentText && ArgumentText->Size > 0;
    TRpFunctionLibrary& library = FunctionLibrary();
    if (library.IndexOf(name) < 0) {
        if (hasArguments)
            Append(ErrorElement(u"Unknown function : "_s + name));
        else
            CompileName(name);
        return;
    }
    if (!Enter()) {
        --Nesting;
        return;
    }
    Append(library.CreateFunction(name));
    if (hasArguments) {
        const ExprSpan args = *ArgumentText;
        for (const auto& [start, length] : billora::expr::SplitArguments(args.View())) {
            CompileComparison(args.Mid(start, length));
            if (TooDeep)
                break;
        }
    }
    Append(std::make_unique<TRpEvElementArgumentEnd>());
    --Nesting;
}

void TRpEvaluator::CompileName(const QString& Name)
{
    if (CursorList) {
        const qsizetype dot = Name.indexOf(u'.');
        const QString cursorName = dot < 0 ? QString() : Name.left(dot);
        const QString fieldName = dot < 0 ? Name : Name.mid(dot + 1);
        for (TDataSet* cursor : *CursorList) {
            if (!cursor)
                continue;
            if (dot >= 0 && cursor->objectName().compare(cursorName, Qt::CaseInsensitive) != 0)
                continue;
            if (TField* field = cursor->FindField(fieldName)) {
                Append(std::make_unique<TRpEvElementDataField>(cursor, field));
                return;
            }
            if (dot >= 0)
                break; // only the first cursor of that name is searched
        }
    }
    if (Local) {
        std::unique_ptr<TRpEvElement> element = Local->NameElement(Name);
        if (!dynamic_cast<TRpEvElementError*>(element.get())) {
            Append(std::move(element));
            return;
        }
    }
    Append(GlobalEnvironment().NameElement(Name));
}
