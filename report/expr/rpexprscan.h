#pragma once
// The scanning rules of the expression compiler, as a pure unit.
//
// The compiler does not tokenise: it repeatedly scans a text for the first operator of a
// precedence level that stands at "top level" and splits the text there.  A scan walks the
// text from its first character keeping three things:
//   - an in-quotes flag, toggled by every ' that is not inside brackets;
//   - an in-brackets flag, set by [ outside quotes and brackets, cleared by ] outside quotes;
//   - the parenthesis depth, ( adds one and ) subtracts one, both only outside quotes and
//     brackets.
// A character is at top level when, after the character itself has been taken into
// account, the depth is 0 and the scan is neither in quotes nor in brackets.  Operator scans
// look at the second to the last-but-one character only, so a leading sign stays with its
// operand.  These rules fix precedence, associativity and the odd corners of the language
// (1 + -2 and 1E-5 are errors, a < b < c does not chain), so they are the contract.

#include "report/expr/rpevoperator.h"

#include <QList>
#include <QStringView>
#include <utility>

namespace billora::expr {

struct ScanState {
    bool InQuotes = false;
    bool InBrackets = false;
    int Depth = 0;

    void Take(QChar c)
    {
        const char16_t u = c.unicode();
        if (u == u'\'') {
            if (!InBrackets)
                InQuotes = !InQuotes;
        } else if (InQuotes) {
            return;
        } else if (u == u'[') {
            InBrackets = true;
        } else if (u == u']') {
            InBrackets = false;
        } else if (!InBrackets) {
            if (u == u'(')
                ++Depth;
            else if (u == u')')
                --Depth;
        }
    }
    bool TopLevel() const { return Depth == 0 && !InQuotes && !InBrackets; }
};

// Where a scan found its operator: Position of its first character (-1 when none) and how
// many characters it takes (1 or 2 for symbols; 3 for " or" and 4 for " and": the blank and
// the letters, the blank after the word stays with the right operand).
struct OperatorMatch {
    qsizetype Position = -1;
    qsizetype Length = 0;
    TRpEvOperator Operator = opEqual;
    bool Found() const { return Position >= 0; }
};

// Level 1: the first top-level <, = or >; "<>", "<=", ">=" take two characters.
OperatorMatch FindComparison(QStringView text);
// Level 2: the first top-level + or -, or a blank followed by "or" and a blank (any case).
OperatorMatch FindSum(QStringView text);
// Level 3: the first top-level * or /, or a blank followed by "and" and a blank (any case).
OperatorMatch FindProduct(QStringView text);

// Splits a function's argument text at each top-level ','; the last character is never a
// separator.  Returns (start, length) pairs; an empty text gives no pieces.
QList<std::pair<qsizetype, qsizetype>> SplitArguments(QStringView text);

} // namespace billora::expr
