/*
 * Implements the built-in functions of the expression language. Each class hands its fixed
 * TRpEvFunctionTexts to TRpEvBuiltinFunction, which answers the name, description and
 * argument-code queries from them. Each Apply reads Args and assigns one TRpEvValue to Value,
 * checking count and kinds first and assigning every failure as an evError value. Shared helpers
 * give the "Wrong arguments" message, the single-string rule of UPPER, LOWER and PRETTY, and the
 * single-number path of the trigonometric functions. String results go through TRpEvValue::String,
 * so they are cut to 255 characters.
 */
#include "report/expr/rpfunctions.h"

#include "platform/numformat.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

QString TRpEvBuiltinFunction::FunctionName() const
{
    return QString::fromUtf16(Texts.Name);
}

QString TRpEvBuiltinFunction::FunctionDescription() const
{
    // Joins syntax and explanation with '|', giving for example "SQRT(<X>)|Returns square root of
    // <X>". The trailing blank in DIV's syntax is kept before the '|'.
    return QString::fromUtf16(Texts.Syntax) + u'|' + QString::fromUtf16(Texts.Explanation);
}

QString TRpEvBuiltinFunction::ArgumentCodes() const
{
    return QString::fromUtf16(Texts.Codes);
}

namespace {

// These const objects have static storage, so the reference that TRpEvBuiltinFunction keeps stays
// valid for the whole program. Each codes string starts with a digit in FunctionCategoryName's
// range 0 to 7, followed by one letter per argument. N, S and B are the letters that
// ArgumentPrompt names; any other letter gets its plain prompt.
const TRpEvFunctionTexts IfTexts { u"IF", u"IF(<Exp>, <X>, <Y>)",
    u"Returns <X> or <Y> depending on the boolean expression <Exp>", u"5BVV" };
const TRpEvFunctionTexts StrTexts { u"STR", u"STR(<X>)", u"Convert a numeric <X> to a string", u"7N" };
const TRpEvFunctionTexts UpperTexts { u"UPPER", u"UPPER(<X>)", u"Converts a string to upper case letters",
    u"7S" };
const TRpEvFunctionTexts LowerTexts { u"LOWER", u"LOWER(<X>)", u"Converts a string to lower case letters",
    u"7S" };
const TRpEvFunctionTexts PrettyTexts { u"PRETTY", u"PRETTY(<X>)",
    u"Makes the first character upper case and the rest lower case", u"7S" };
const TRpEvFunctionTexts TimeTexts { u"TIME", u"TIME", u"Return current time as a string", u"1" };
const TRpEvFunctionTexts DateTexts { u"DATE", u"DATE", u"Return current date as a string", u"1" };
const TRpEvFunctionTexts CopyTexts { u"COPY", u"COPY(<X>, <St>,<Len>)", u"Returns a substring of string X",
    u"7SNN" };
const TRpEvFunctionTexts TrueTexts { u"TRUE", u"TRUE", u"boolean value", u"5" };
const TRpEvFunctionTexts FalseTexts { u"FALSE", u"FALSE", u"boolean value", u"5" };
const TRpEvFunctionTexts IntTexts { u"INT", u"INT(<X>)", u"Returns the integer part of <X>", u"2N" };
const TRpEvFunctionTexts FracTexts { u"FRAC", u"FRAC(<X>)", u"Returns the fractional part of <X>", u"2N" };
const TRpEvFunctionTexts SqrtTexts { u"SQRT", u"SQRT(<X>)", u"Returns square root of <X>", u"2N" };
const TRpEvFunctionTexts DivTexts { u"DIV", u"DIV(<X>, <Y>) ", u"Integer division of <X> by <Y>", u"2NN" };
const TRpEvFunctionTexts TypeOfTexts { u"TYPEOF", u"TYPEOF(<Exp>)", u"Returns the data type of <Exp>",
    u"6N" };
const TRpEvFunctionTexts FormatNumericTexts { u"FORMATNUMERIC", u"FORMATNUMERIC(<F>,<N>)",
    u"Formats numeric <N> using the mask in <F>", u"7SN" };
const TRpEvFunctionTexts ArcCosTexts { u"ARCCOS", u"ARCCOS(<X>)", u"Returns the angle whose cosine is given",
    u"2N" };
const TRpEvFunctionTexts CosTexts { u"COS", u"COS(<X>)", u"Returns the cosine of the given angle", u"2N" };
const TRpEvFunctionTexts SinTexts { u"SIN", u"SIN(<X>)", u"Returns the sine of the given angle", u"2N" };
const TRpEvFunctionTexts TanTexts { u"TAN", u"TAN(<X>)", u"Returns the tangent of the given angle", u"2N" };
const TRpEvFunctionTexts CoTanTexts { u"COTAN", u"COTAN(<X>)", u"Returns the cotangent of the given angle",
    u"2N" };

using billora::IsNumeric;
using billora::NumberOf;

TRpEvValue WrongArguments(const QString& name)
{
    // Gives messages such as "Wrong arguments for DIV". IF, INT, DIV and TYPEOF use it; TYPEOF
    // passes "TypeOf", so its message shows that spelling.
    return TRpEvValue::Error(u"Wrong arguments for %1"_s.arg(name));
}

// UPPER, LOWER and PRETTY share their argument rules.
bool CaseArgument(const std::vector<TRpEvValue>& args, const QString& name, TRpEvValue& value)
{
    if (args.size() != 1) {
        value = TRpEvValue::Error(u"Missing argument for %1"_s.arg(name));
        return false;
    }
    // An error argument is passed on with its own message, and any other non-string kind gives an
    // error with an empty message. The false return tells the caller that Value already holds the
    // result.
    if (args[0].Kind != evString) {
        value = TRpEvValue::Error(args[0].Kind == evError ? args[0].StringValue : QString());
        return false;
    }
    return true;
}

// One numeric argument through a function; a result that is not a finite number (ARCCOS
// outside -1..1, COTAN at a zero tangent) is an error like SQRT's.
TRpEvValue Trigonometric(const std::vector<TRpEvValue>& args, const QString& name, double (*f)(double))
{
    // A wrong count or a non-number gives an error with no message. Only a non-finite result
    // carries the function's name.
    if (args.size() != 1 || !IsNumeric(args[0]))
        return TRpEvValue::Error();
    // An integer goes in as its exact double, so COS(0) and COS(0.0) both give the float 1.
    const double r = f(NumberOf(args[0]));
    if (!std::isfinite(r))
        return TRpEvValue::Error(u"Invalid argument to %1 function"_s.arg(name));
    return TRpEvValue::Float(r);
}

} // namespace

TRpEvIfFunction::TRpEvIfFunction()
    : TRpEvBuiltinFunction(IfTexts)
{
}
void TRpEvIfFunction::Apply(TRpEvValue& Value)
{
    // Both branch values are present in Args, and only the chosen one is copied, so an error in
    // the other branch is dropped. A non-boolean condition, even an error, gives the IF message
    // instead of its own.
    if (Args.size() != 3 || Args[0].Kind != evBoolean) {
        Value = WrongArguments(u"IF"_s);
        return;
    }
    Value = Args[0].BooleanValue ? Args[1] : Args[2];
}

TRpEvStrFunction::TRpEvStrFunction()
    : TRpEvBuiltinFunction(StrTexts)
{
}
void TRpEvStrFunction::Apply(TRpEvValue& Value)
{
    // Strings and errors are refused, so STR of an error loses its message. Integers, floats and
    // booleans go through EvValueText with the default locale, so STR(1.5) can give "1,5".
    if (Args.size() != 1 || Args[0].Kind == evString || Args[0].Kind == evError) {
        Value = TRpEvValue::Error(u"Conversion error"_s);
        return;
    }
    Value = TRpEvValue::String(billora::EvValueText(Args[0]));
}

TRpEvUpperFunction::TRpEvUpperFunction()
    : TRpEvBuiltinFunction(UpperTexts)
{
}
void TRpEvUpperFunction::Apply(TRpEvValue& Value)
{
    if (CaseArgument(Args, u"UPPER"_s, Value))
        Value = TRpEvValue::String(QLocale().toUpper(Args[0].StringValue));
}

TRpEvLowerFunction::TRpEvLowerFunction()
    : TRpEvBuiltinFunction(LowerTexts)
{
}
void TRpEvLowerFunction::Apply(TRpEvValue& Value)
{
    if (CaseArgument(Args, u"LOWER"_s, Value))
        Value = TRpEvValue::String(QLocale().toLower(Args[0].StringValue));
}

TRpEvPrettyFunction::TRpEvPrettyFunction()
    : TRpEvBuiltinFunction(PrettyTexts)
{
}
void TRpEvPrettyFunction::Apply(TRpEvValue& Value)
{
    if (!CaseArgument(Args, u"PRETTY"_s, Value))
        return;
    const QString& s = Args[0].StringValue;
    if (s.isEmpty()) {
        Value = TRpEvValue::String(s);
        return;
    }
    // The first character is a whole surrogate pair when it starts one.
    const qsizetype head = s.size() >= 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate() ? 2 : 1;
    const QLocale locale;
    Value = TRpEvValue::String(locale.toUpper(s.left(head)) + locale.toLower(s.mid(head)));
}

TRpEvTimeFunction::TRpEvTimeFunction()
    : TRpEvBuiltinFunction(TimeTexts)
{
}
void TRpEvTimeFunction::Apply(TRpEvValue& Value)
{
    // Any argument gives an error with no message. The text is read from the clock and the default
    // locale at each call.
    Value = Args.empty() ? TRpEvValue::String(billora::LocaleTimeText(QTime::currentTime()))
                         : TRpEvValue::Error();
}

TRpEvDateFunction::TRpEvDateFunction()
    : TRpEvBuiltinFunction(DateTexts)
{
}
void TRpEvDateFunction::Apply(TRpEvValue& Value)
{
    Value = Args.empty() ? TRpEvValue::String(billora::LocaleDateText(QDate::currentDate()))
                         : TRpEvValue::Error();
}

TRpEvCopyFunction::TRpEvCopyFunction()
    : TRpEvBuiltinFunction(CopyTexts)
{
}
void TRpEvCopyFunction::Apply(TRpEvValue& Value)
{
    if (Args.size() != 3 || Args[0].Kind != evString || Args[1].Kind != evInteger
        || Args[2].Kind != evInteger) {
        Value = TRpEvValue::Error();
        return;
    }
    const QString& s = Args[0].StringValue;
    // Positions count from 1: COPY('abcdef', 2, 3) sets start to 1 and gives "bcd". A start of 0
    // or less is read as 1.
    qint64 start = std::max<qint64>(Args[1].IntegerValue, 1) - 1; // 0-based
    qint64 length = Args[2].IntegerValue;
    // A start past the end, or a length of zero or less, gives an empty string, not an error.
    if (start >= s.size() || length <= 0) {
        Value = TRpEvValue::String(QString());
        return;
    }
    // Never begin inside a surrogate pair: step to the next character, taking one less.
    if (start > 0 && s[start].isLowSurrogate() && s[start - 1].isHighSurrogate()) {
        ++start;
        --length;
    }
    // Clamps the length to what remains: COPY('abc', 2, 10) takes 2 characters. After the step
    // above, a length of 1 can reach 0 here.
    length = std::min<qint64>(length, s.size() - start);
    if (length <= 0) {
        Value = TRpEvValue::String(QString());
        return;
    }
    QString piece = s.mid(start, length);
    // A piece that ends on the first half of a pair loses that half, so the result can be one
    // character shorter than asked.
    if (!piece.isEmpty() && piece.back().isHighSurrogate())
        piece.chop(1);
    Value = TRpEvValue::String(piece);
}

TRpEvTrueFunction::TRpEvTrueFunction()
    : TRpEvBuiltinFunction(TrueTexts)
{
}
void TRpEvTrueFunction::Apply(TRpEvValue& Value)
{
    // TRUE and FALSE take no arguments; any argument gives "Too many arguments".
    Value = Args.empty() ? TRpEvValue::Boolean(true) : TRpEvValue::Error(u"Too many arguments"_s);
}

TRpEvFalseFunction::TRpEvFalseFunction()
    : TRpEvBuiltinFunction(FalseTexts)
{
}
void TRpEvFalseFunction::Apply(TRpEvValue& Value)
{
    Value = Args.empty() ? TRpEvValue::Boolean(false) : TRpEvValue::Error(u"Too many arguments"_s);
}

TRpEvIntFunction::TRpEvIntFunction()
    : TRpEvBuiltinFunction(IntTexts)
{
}
void TRpEvIntFunction::Apply(TRpEvValue& Value)
{
    if (Args.size() == 1 && Args[0].Kind == evInteger) {
        Value = Args[0];
        return;
    }
    if (Args.size() == 1 && Args[0].Kind == evFloat) {
        // trunc rounds toward zero, so INT(2.7) gives 2 and INT(-2.7) gives -2, both as integers.
        // An integer argument is returned unchanged.
        const double t = std::trunc(Args[0].FloatValue);
        // A float beyond 32 bits (or NaN) has no integer part to give.
        if (t >= double(std::numeric_limits<qint32>::min())
            && t <= double(std::numeric_limits<qint32>::max())) {
            Value = TRpEvValue::Integer(qint32(t));
            return;
        }
    }
    Value = WrongArguments(u"INT"_s);
}

TRpEvFracFunction::TRpEvFracFunction()
    : TRpEvBuiltinFunction(FracTexts)
{
}
void TRpEvFracFunction::Apply(TRpEvValue& Value)
{
    if (Args.size() != 1 || !IsNumeric(Args[0]))
        Value = TRpEvValue::Error();
    else if (Args[0].Kind == evInteger)
        Value = TRpEvValue::Float(0.0);
    else
        Value = TRpEvValue::Float(Args[0].FloatValue - std::trunc(Args[0].FloatValue));
}

TRpEvSqrtFunction::TRpEvSqrtFunction()
    : TRpEvBuiltinFunction(SqrtTexts)
{
}
void TRpEvSqrtFunction::Apply(TRpEvValue& Value)
{
    // The negated test also catches NaN, for which every comparison is false. Both SQRT(-1) and
    // SQRT(NaN) give the error, and SQRT(4) gives the float 2.
    if (Args.size() != 1 || !IsNumeric(Args[0]) || !(NumberOf(Args[0]) >= 0.0)) {
        Value = TRpEvValue::Error(u"Invalid argument to SQRT function"_s);
        return;
    }
    Value = TRpEvValue::Float(std::sqrt(NumberOf(Args[0])));
}

TRpEvDivFunction::TRpEvDivFunction()
    : TRpEvBuiltinFunction(DivTexts)
{
}
void TRpEvDivFunction::Apply(TRpEvValue& Value)
{
    if (Args.size() != 2 || !IsNumeric(Args[0]) || !IsNumeric(Args[1])) {
        Value = WrongArguments(u"DIV"_s);
        return;
    }
    // Floats round to the nearest integer, halves to even (the default rounding mode).
    const double x = std::nearbyint(NumberOf(Args[0]));
    const double y = std::nearbyint(NumberOf(Args[1]));
    if (y == 0.0) {
        Value = TRpEvValue::Error(u"Division by Zero"_s);
        return;
    }
    constexpr double limit = 9007199254740992.0; // 2^53: exact in a double and in 64 bits
    // Values past 2^53 are refused before the qint64 casts, and so is NaN through the negated
    // test. A float-to-integer conversion outside the target range is undefined.
    if (!(std::fabs(x) <= limit) || !(std::fabs(y) <= limit)) {
        Value = WrongArguments(u"DIV"_s);
        return;
    }
    // Integer division truncates toward zero. DIV(-7, 2) gives -3, and DIV(7.5, 2) first rounds
    // 7.5 to 8 and gives 4.
    const qint64 q = qint64(x) / qint64(y);
    // The quotient can leave 32 bits: DIV(-2147483648, -1) gives 2147483648 in 64 bits, which is
    // refused here.
    if (q < std::numeric_limits<qint32>::min() || q > std::numeric_limits<qint32>::max()) {
        Value = WrongArguments(u"DIV"_s);
        return;
    }
    Value = TRpEvValue::Integer(qint32(q));
}

TRpEvTypeOfFunction::TRpEvTypeOfFunction()
    : TRpEvBuiltinFunction(TypeOfTexts)
{
}
void TRpEvTypeOfFunction::Apply(TRpEvValue& Value)
{
    if (Args.size() != 1) {
        Value = WrongArguments(u"TypeOf"_s);
        return;
    }
    // Reports the kind of any value, an error included, so TYPEOF of an error gives "ERROR"
    // instead of passing the error on.
    Value = TRpEvValue::String(billora::EvKindName(Args[0].Kind));
}

TRpEvFormatNumericFunction::TRpEvFormatNumericFunction()
    : TRpEvBuiltinFunction(FormatNumericTexts)
{
}
void TRpEvFormatNumericFunction::Apply(TRpEvValue& Value)
{
    if (Args.size() != 2 || Args[0].Kind != evString || !IsNumeric(Args[1])) {
        Value = TRpEvValue::Error();
        return;
    }
    const double v = NumberOf(Args[1]);
    // An integer is always finite, so only a float infinity or NaN reaches this error.
    if (!std::isfinite(v)) {
        Value = TRpEvValue::Error(u"Invalid format or value specified"_s);
        return;
    }
    Value = TRpEvValue::String(billora::FormatFloatMask(Args[0].StringValue, v, QLocale()));
}

TRpEvArcCosFunction::TRpEvArcCosFunction()
    : TRpEvBuiltinFunction(ArcCosTexts)
{
}
void TRpEvArcCosFunction::Apply(TRpEvValue& Value)
{
    // Computes acos as atan2(sqrt(1 - x*x), x); at x = 0.5 that is atan2(0.866, 0.5), about 1.047.
    // Outside -1..1 the square root is NaN, so the result is not finite and Trigonometric turns it
    // into the error.
    Value = Trigonometric(Args, u"ARCCOS"_s, [](double x) { return std::atan2(std::sqrt(1.0 - x * x), x); });
}

TRpEvCosFunction::TRpEvCosFunction()
    : TRpEvBuiltinFunction(CosTexts)
{
}
void TRpEvCosFunction::Apply(TRpEvValue& Value)
{
    Value = Trigonometric(Args, u"COS"_s, [](double x) { return std::cos(x); });
}

TRpEvSinFunction::TRpEvSinFunction()
    : TRpEvBuiltinFunction(SinTexts)
{
}
void TRpEvSinFunction::Apply(TRpEvValue& Value)
{
    Value = Trigonometric(Args, u"SIN"_s, [](double x) { return std::sin(x); });
}

TRpEvTanFunction::TRpEvTanFunction()
    : TRpEvBuiltinFunction(TanTexts)
{
}
void TRpEvTanFunction::Apply(TRpEvValue& Value)
{
    Value = Trigonometric(Args, u"TAN"_s, [](double x) { return std::tan(x); });
}

TRpEvCoTanFunction::TRpEvCoTanFunction()
    : TRpEvBuiltinFunction(CoTanTexts)
{
}
void TRpEvCoTanFunction::Apply(TRpEvValue& Value)
{
    // At x = 0 the tangent is 0 and 1/0 is infinite, so COTAN(0) gives the error.
    Value = Trigonometric(Args, u"COTAN"_s, [](double x) { return 1.0 / std::tan(x); });
}
