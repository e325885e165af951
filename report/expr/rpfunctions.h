#pragma once
// The built-in functions of the expression language (the aggregates are in rpaggregates.h).
// Each checks its argument count and kinds before reading an argument; failures are evError
// values, nothing throws.

#include "report/expr/rpevfunction.h"

// The picker texts of one built-in.
struct TRpEvFunctionTexts {
    const char16_t* Name;
    const char16_t* Syntax; // blanks around it belong to the stored text
    const char16_t* Explanation;
    const char16_t* Codes;
};

// A library function whose texts come from a fixed TRpEvFunctionTexts.
class TRpEvBuiltinFunction : public TRpEvElementFunction {
public:
    explicit TRpEvBuiltinFunction(const TRpEvFunctionTexts& texts)
        : Texts(texts)
    {
    }
    QString FunctionName() const override;
    QString FunctionDescription() const override; // syntax "|" explanation
    QString ArgumentCodes() const override;

private:
    const TRpEvFunctionTexts& Texts;
};

#define BILLORA_RP_BUILTIN(ClassName)                                                                        \
    class ClassName final : public TRpEvBuiltinFunction {                                                    \
    public:                                                                                                  \
        ClassName();                                                                                         \
        void Apply(TRpEvValue& Value) override;                                                              \
    };

BILLORA_RP_BUILTIN(TRpEvIfFunction) // IF(<Exp>, <X>, <Y>)
BILLORA_RP_BUILTIN(TRpEvStrFunction) // STR(<X>)
BILLORA_RP_BUILTIN(TRpEvUpperFunction) // UPPER(<X>)
BILLORA_RP_BUILTIN(TRpEvLowerFunction) // LOWER(<X>)
BILLORA_RP_BUILTIN(TRpEvPrettyFunction) // PRETTY(<X>)
BILLORA_RP_BUILTIN(TRpEvTimeFunction) // TIME
BILLORA_RP_BUILTIN(TRpEvDateFunction) // DATE
BILLORA_RP_BUILTIN(TRpEvCopyFunction) // COPY(<X>, <St>,<Len>)
BILLORA_RP_BUILTIN(TRpEvTrueFunction) // TRUE
BILLORA_RP_BUILTIN(TRpEvFalseFunction) // FALSE
BILLORA_RP_BUILTIN(TRpEvIntFunction) // INT(<X>)
BILLORA_RP_BUILTIN(TRpEvFracFunction) // FRAC(<X>)
BILLORA_RP_BUILTIN(TRpEvSqrtFunction) // SQRT(<X>)
BILLORA_RP_BUILTIN(TRpEvDivFunction) // DIV(<X>, <Y>)
BILLORA_RP_BUILTIN(TRpEvTypeOfFunction) // TYPEOF(<Exp>)
BILLORA_RP_BUILTIN(TRpEvFormatNumericFunction) // FORMATNUMERIC(<F>,<N>)
BILLORA_RP_BUILTIN(TRpEvArcCosFunction) // ARCCOS(<X>)
BILLORA_RP_BUILTIN(TRpEvCosFunction) // COS(<X>)
BILLORA_RP_BUILTIN(TRpEvSinFunction) // SIN(<X>)
BILLORA_RP_BUILTIN(TRpEvTanFunction) // TAN(<X>)
BILLORA_RP_BUILTIN(TRpEvCoTanFunction) // COTAN(<X>)

#undef BILLORA_RP_BUILTIN
