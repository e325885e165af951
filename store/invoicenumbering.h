#pragma once
// Invoice numbering: invoice numbers are unique and never run backwards.
//
// The next number lives in Settings.InvoiceNum (the first row).  A new invoice is shown the
// next free number when it is begun, but the number it keeps is decided again when it is
// saved, inside the save's own write transaction (TDataSet::BeforeCommit): the counter is
// read from the file there, numbers another invoice already carries are skipped, and the
// counter advances in the same transaction, so the invoice row and the counter commit
// together or not at all, and two copies of the program saving at once (their write
// transactions run one after the other) can never give out the same number.  A number the
// user typed is kept; the counter then becomes the larger of itself and that number + 1.
//
// Failures throw EDatabaseError with a message for the user.

#include <QString>
#include <QtGlobal>

#include <optional>

class TADOConnection;
class TField;

namespace billora::InvoiceNumbering {

// The largest invoice number: the counter (number + 1) must still fit its 32-bit column.
constexpr qint64 kLargest = 2147483646;

// Refuses an empty, non-positive or too large invoice number:
// "The invoice number must be a whole number of 1 or more." /
// "The invoice number must not be larger than 2147483646."
void CheckNumber(const TField* invoiceNum);

// The counter as the file holds it now (0 without a Settings row or value).
qint64 StoredCounter(TADOConnection& connection);

// The first number >= max(|from|, 1) that no invoice other than |exceptInvoiceId|
// carries.  Throws when none is left up to kLargest.
qint64 NextFree(TADOConnection& connection, qint64 from, qint64 exceptInvoiceId = 0);

// True when an invoice other than |exceptInvoiceId| carries |number|.
bool IsTaken(TADOConnection& connection, qint64 number, qint64 exceptInvoiceId);

// Call inside the invoice's save transaction, after its row is written.  |typed| is the
// number the user gave; without it the invoice takes NextFree(counter in the file) and that
// number is written into its row.  Then Settings.InvoiceNum := max(itself, number + 1),
// creating the Settings row when the table is empty.  Returns the invoice's number.
qint64 Commit(TADOConnection& connection, qint64 invoiceId, std::optional<qint64> typed);

} // namespace billora::InvoiceNumbering
