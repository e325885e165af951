/*
 * Finds the split point of each precedence level, and the argument separators, by walking the text
 * once with a ScanState. Each finder takes a character into the state before testing it, skips
 * index 0 and stops before the last character. It returns the first top-level hit, so the compiler
 * splits at the leftmost operator of the level. FindSum and FindProduct share FindLevel and differ
 * only in their symbols and word.
 */
#include "report/expr/rpexprscan.h"

namespace billora::expr {

namespace {

bool IsLetter(QChar c, char16_t lower)
{
    const char16_t u = c.unicode();
    // Matches one lower-case ASCII letter in either case. 'a' - 'A' is 32, so for 'o' it accepts
    // 'o' (111) and 'O' (79).
    return u == lower || u == lower - (u'a' - u'A');
}

// True when text[i..] is a blank, then `word` (lower case, any case in the text), then a
// blank.
bool WordAt(QStringView text, qsizetype i, QStringView word)
{
    // The word and the blank after it must end before the last character. In "a or b" (size 6) at
    // i = 1, 1 + 2 + 1 = 4 < 6, so it can match. A word that touches the end of the text is never
    // an operator.
    if (text[i] != u' ' || i + word.size() + 1 >= text.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        if (!IsLetter(text[i + 1 + k], word[k].unicode()))
            return false;
    }
    return text[i + word.size() + 1] == u' ';
}

// The first top-level `first` or `second`, or a blank followed by `word` and a blank (the
// match takes the blank and the letters): the sum and product levels alike.
OperatorMatch FindLevel(QStringView text, char16_t first, TRpEvOperator firstOp, char16_t second,
    TRpEvOperator secondOp, QStringView word, TRpEvOperator wordOp)
{
    ScanState s;
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        const QChar c = text[i];
        s.Take(c);
        // Index 0 is skipped but still taken into the state, so a leading '(' or quote counts
        // toward the depth while a leading sign stays with its operand.
        if (i == 0 || !s.TopLevel())
            continue;
        if (c == first)
            return { i, 1, firstOp };
        if (c == second)
            return { i, 1, secondOp };
        if (WordAt(text, i, word))
            return { i, word.size() + 1, wordOp };
    }
    return {};
}

} // namespace

OperatorMatch FindComparison(QStringView text)
{
    ScanState s;
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        const QChar c = text[i];
        s.Take(c);
        if (i == 0 || !s.TopLevel())
            continue;
        const char16_t u = c.unicode();
        if (u != u'<' && u != u'=' && u != u'>')
            continue;
        // i stops before the last character, so text[i + 1] always exists. "a<>b" gives position
        // 1, length 2, opUnequal.
        const char16_t next = text[i + 1].unicode();
        if (u == u'<' && next == u'>')
            return { i, 2, opUnequal };
        if (u == u'<' && next == u'=')
            return { i, 2, opLessEqual };
        if (u == u'>' && next == u'=')
            return { i, 2, opGreaterEqual };
        // A lone '<', '=' or '>' takes one character. In "a=<b" the match is opEqual at 1, and
        // "<b" is left as the right operand.
        return { i, 1, u == u'<' ? opLess : (u == u'=' ? opEqual : opGreater) };
    }
    return {};
}

OperatorMatch FindSum(QStringView text)
{
    return FindLevel(text, u'+', opPlus, u'-', opMinus, u"or", opOr);
}

OperatorMatch FindProduct(QStringView text)
{
    return FindLevel(text, u'*', opMultiply, u'/', opDivide, u"and", opAnd);
}

QList<std::pair<qsizetype, qsizetype>> SplitArguments(QStringView text)
{
    QList<std::pair<qsizetype, qsizetype>> pieces;
    if (text.isEmpty())
        return pieces;
    ScanState s;
    qsizetype start = 0;
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        s.Take(text[i]);
        // The comma test runs after Take, which ignores commas, so a comma inside parentheses,
        // quotes or brackets never splits. "1,f(2,3)" gives (0,1) and (2,6).
        if (text[i] == u',' && s.TopLevel()) {
            pieces.append({ start, i - start });
            start = i + 1;
        }
    }
    // The last piece is always added, and a trailing comma stays inside it: "1," gives the single
    // piece (0,2).
    pieces.append({ start, text.size() - start });
    return pieces;
}

} // namespace billora::expr
