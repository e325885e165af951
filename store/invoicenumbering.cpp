/*
 * Keeps invoice numbers unique and the stored counter ahead of them, using SQLite statements run
 * directly on the connection's handle. Statement wraps preparing, binding integer parameters to
 * ?1, ?2 and so on, stepping and finalizing, and turns any SQLite error into EDatabaseError.
 * CheckNumber validates a field, while StoredCounter, NextFree and IsTaken read the file. Commit
 * combines them to choose or accept a number and raise Settings.InvoiceNum, which is why it must
 * run inside the save's write transaction.
 */
#include "store/invoicenumbering.h"

#include "platform/error.h"
#include "store/adoconnection.h"
#include "store/field.h"

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace billora::InvoiceNumbering {
namespace {

// One statement with integer parameters; Step() returns true while it yields rows.
class Statement {
public:
    Statement(TADOConnection& connection, const char* sql, std::initializer_list<qint64> params)
        : db_(connection.Handle())
    {
        if (!db_)
            throw EDatabaseError(u"Connection is not open"_s);
        // sqlite3_prepare_v2 leaves st_ null on error, so nothing remains to finalize when Fail
        // throws from the constructor.
        if (sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr) != SQLITE_OK)
            Fail();
        int i = 1;
        // Values bind in list order to positions 1, 2 and so on.
        for (qint64 p : params)
            sqlite3_bind_int64(st_, i++, p);
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Each call advances one row. A result other than a row or completion throws with the
    // connection's message.
    bool Step()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Fail();
        return false;
    }
    bool IsNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
    qint64 Int(int col) const { return sqlite3_column_int64(st_, col); }

private:
    [[noreturn]] void Fail() { throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db_))); }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

QString TooLarge()
{
    return u"The invoice number must not be larger than %1."_s.arg(kLargest);
}

} // namespace

void CheckNumber(const TField* invoiceNum)
{
    // Null and values below 1 share one message, and are checked before the upper bound.
    if (invoiceNum->IsNull() || invoiceNum->AsInteger() < 1)
        throw EDatabaseError(u"The invoice number must be a whole number of 1 or more."_s);
    if (invoiceNum->AsInteger() > kLargest)
        throw EDatabaseError(TooLarge());
}

qint64 StoredCounter(TADOConnection& connection)
{
    Statement st(connection, "SELECT InvoiceNum FROM Settings ORDER BY rowid LIMIT 1", {});
    return st.Step() && !st.IsNull(0) ? st.Int(0) : 0;
}

qint64 NextFree(TADOConnection& connection, qint64 from, qint64 exceptInvoiceId)
{
    // The used numbers from next upward come back ascending, and the loop advances while they run
    // consecutively. E.g. from 5 with 5, 6 and 8 used gives 7. DISTINCT keeps a duplicated number
    // from ending the run early.
    qint64 next = std::max<qint64>(from, 1);
    Statement used(connection,
        "SELECT DISTINCT InvoiceNum FROM Invoices WHERE InvoiceNum >= ?1 AND rowid <> ?2 ORDER BY InvoiceNum",
        { next, exceptInvoiceId });
    while (used.Step() && used.Int(0) == next)
        ++next;
    if (next > kLargest)
        throw EDatabaseError(
            u"No invoice number is left: the numbers up to %1 are all used."_s.arg(kLargest));
    return next;
}

bool IsTaken(TADOConnection& connection, qint64 number, qint64 exceptInvoiceId)
{
    Statement st(connection, "SELECT 1 FROM Invoices WHERE InvoiceNum = ?1 AND rowid <> ?2 LIMIT 1",
        { number, exceptInvoiceId });
    // Any row at all means the number is taken.
    return st.Step();
}

qint64 Commit(TADOConnection& connection, qint64 invoiceId, std::optional<qint64> typed)
{
    qint64 number;
    if (typed) {
        number = *typed;
    } else {
        // Without a typed number, the chosen number is written into the invoice's own row.
        number = NextFree(connection, StoredCounter(connection), invoiceId);
        Statement(connection, "UPDATE Invoices SET InvoiceNum = ?1 WHERE rowid = ?2", { number, invoiceId })
            .Step();
    }
    // Both the typed and the chosen number pass these bounds before the counter moves.
    if (number < 1)
        throw EDatabaseError(u"The invoice number must be a whole number of 1 or more."_s);
    if (number > kLargest)
        throw EDatabaseError(TooLarge());
    std::optional<qint64> row;
    qint64 counter = 0;
    {
        Statement settings(connection, "SELECT rowid, InvoiceNum FROM Settings ORDER BY rowid LIMIT 1", {});
        if (settings.Step()) {
            row = settings.Int(0);
            counter = settings.IsNull(1) ? 0 : settings.Int(1);
        }
    }
    // The counter only rises: with counter 10, number 4 leaves it at 10, while number 12 sets it
    // to 13.
    if (!row)
        Statement(connection, "INSERT INTO Settings (InvoiceNum) VALUES (?1)", { number + 1 }).Step();
    else if (counter < number + 1)
        Statement(connection, "UPDATE Settings SET InvoiceNum = ?1 WHERE rowid = ?2", { number + 1, *row })
            .Step();
    return number;
}

} // namespace billora::InvoiceNumbering
