// billora-soak [--seconds N] [--writers N] [--keep] [DIR]
//
// Two copies of the program saving at once, at full speed: N writer processes (2 unless
// told), each with its own connection and cursors on one fresh invoice file, for N seconds
// (60 unless told).  Each writer begins new invoices (numbered on save, as the main window
// numbers them), adds lines to them, and edits invoices and lines it read a while ago, so
// that the other writer's saves keep racing its own, and deletes lines.  Afterwards the file is checked:
//
//   - every save either landed or was refused with the conflict message (no other error),
//   - no invoice number was given twice, and the counter is above every number,
//   - PRAGMA integrity_check says ok,
//   - the rows in the file are exactly the saves (and deletes) that succeeded.
//
// The figures are printed; exit status 0 when every check holds, 1 when one fails, 2 on
// wrong usage.  The file is made in DIR (a temporary folder unless given) and removed
// unless --keep.

#include "platform/error.h"
#include "store/adoconnection.h"
#include "store/adoquery.h"
#include "store/adotable.h"
#include "store/datasource.h"
#include "store/field.h"
#include "store/invoicedb.h"
#include "store/invoicenumbering.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
namespace Numbering = billora::InvoiceNumbering;

namespace {

struct Tally {
    qint64 invoicesSaved = 0, linesSaved = 0, editsSaved = 0, linesDeleted = 0;
    qint64 refusedChanged = 0, refusedDeleted = 0, otherErrors = 0;
    QStringList numbers; // invoice numbers this writer was given
    QStringList errors; // texts of other errors (should stay empty)
};

qint64 Scalar(TADOConnection& conn, const QString& sql)
{
    TADOQuery q;
    q.SetConnection(&conn);
    q.SetSQL(sql);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0)->AsVariant().toLongLong();
}

// One writer: its own connection and the main window's cursors (invoices, product lines).
int Writer(const QString& dir, int id, int seconds, const QString& report)
{
    Tally t;
    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(dir));
    conn.Open();
    TADOTable invoices;
    invoices.SetConnection(&conn);
    invoices.SetTableName(u"Invoices"_s);
    TDataSource dsInvoices;
    dsInvoices.SetDataSet(&invoices);
    TADOTable lines;
    lines.SetConnection(&conn);
    lines.SetTableName(u"InvoiceDetails"_s);
    billora::InvoiceDb::DeclareLineFields(&lines, u"InvoiceDetailID"_s, u"ProductID"_s, u"ProductName"_s);
    lines.SetMasterSource(&dsInvoices);
    lines.SetMasterFields(u"InvoiceID"_s);
    lines.SetIndexFieldNames(u"InvoiceID"_s);

    // Numbering exactly as the main window does it: a new invoice shown the next free
    // number is given the number on save, inside the save's transaction.
    bool automatic = false;
    invoices.BeforeCommit = [&](TDataSet* d, qint64 key) {
        std::optional<qint64> typed;
        if (!automatic)
            typed = d->FieldByName(u"InvoiceNum"_s)->AsInteger();
        Numbering::Commit(conn, key, typed);
    };
    invoices.Open();
    lines.Open();

    QRandomGenerator rng(quint32(id * 7919 + 17));
    QElapsedTimer clock;
    clock.start();
    qint64 seq = 0;
    // Runs one save; a refusal is counted by its message, anything else is an error.
    auto attempt = [&](TDataSet& cursor, const std::function<void()>& save) {
        try {
            save();
            return true;
        } catch (const EUpdateConflict& e) {
            if (e.Message() == RecordChangedMessage())
                ++t.refusedChanged;
            else if (e.Message() == RecordDeletedMessage())
                ++t.refusedDeleted;
            else {
                ++t.otherErrors;
                t.errors << e.Message();
            }
        } catch (const billora::Exception& e) {
            ++t.otherErrors;
            t.errors << e.Message();
        }
        try {
            cursor.Cancel();
        } catch (const billora::Exception& e) {
            ++t.otherErrors;
            t.errors << u"cancel: "_s + e.Message();
        }
        return false;
    };

    while (clock.elapsed() < qint64(seconds) * 1000) {
        ++seq;
        const quint32 action = rng.bounded(10);
        if (action < 3) {
            // A new invoice with one to three lines.
            const bool saved = attempt(invoices, [&] {
                invoices.Append();
                invoices.FieldByName(u"InvoiceNum"_s)
                    ->SetAsInteger(qint32(Numbering::NextFree(conn, Numbering::StoredCounter(conn))));
                invoices.FieldByName(u"ReceiverLine1"_s)->SetAsString(u"w%1-%2"_s.arg(id).arg(seq));
                automatic = true;
                invoices.Post();
            });
            automatic = false;
            if (!saved)
                continue;
            ++t.invoicesSaved;
            t.numbers << invoices.FieldByName(u"InvoiceNum"_s)->AsString();
            const int count = 1 + int(rng.bounded(3));
            for (int i = 0; i < count; ++i)
                if (attempt(lines, [&] {
                        lines.Append();
                        lines.FieldByName(u"ProductName"_s)
                            ->SetAsString(u"w%1-%2-%3"_s.arg(id).arg(seq).arg(i));
                        lines.FieldByName(u"Cost"_s)->SetAsString(
                            QString::number(rng.bounded(100000) / 100.0));
                        lines.FieldByName(u"Quantity"_s)->SetAsInteger(1 + int(rng.bounded(9)));
                        lines.FieldByName(u"Tax"_s)->SetAsInteger(int(rng.bounded(25)));
                        lines.Post();
                    }))
                    ++t.linesSaved;
        } else if (action < 8 && invoices.RecordCount() > 0) {
            // Edit an invoice as this copy read it (maybe long ago), or one of its lines;
            // mostly one of the first few, which both writers keep editing.
            const int hot = std::min(invoices.RecordCount(), 4);
            invoices.SetRecNo(1 + int(rng.bounded(quint32(rng.bounded(4) ? hot : invoices.RecordCount()))));
            if (action < 6 || lines.IsEmpty()) {
                if (attempt(invoices, [&] {
                        invoices.Edit();
                        invoices.FieldByName(action % 2 ? u"Discount"_s : u"ReceiverLine2"_s)
                            ->SetAsString(action % 2 ? QString::number(rng.bounded(1000))
                                                     : u"w%1-%2"_s.arg(id).arg(seq));
                        invoices.Post();
                    }))
                    ++t.editsSaved;
            } else {
                lines.SetRecNo(1 + int(rng.bounded(quint32(lines.RecordCount()))));
                if (attempt(lines, [&] {
                        lines.Edit();
                        lines.FieldByName(u"Quantity"_s)->SetAsInteger(1 + int(rng.bounded(9)));
                        lines.Post();
                    }))
                    ++t.editsSaved;
            }
        } else if (action == 8 && invoices.RecordCount() > 0) {
            // Delete a line of any invoice this copy knows.
            invoices.SetRecNo(1 + int(rng.bounded(quint32(invoices.RecordCount()))));
            if (!lines.IsEmpty()) {
                lines.SetRecNo(1 + int(rng.bounded(quint32(lines.RecordCount()))));
                if (attempt(lines, [&] { lines.Delete(); }))
                    ++t.linesDeleted;
            }
        } else {
            // See what the other copy saved.
            try {
                invoices.Refresh();
            } catch (const billora::Exception& e) {
                ++t.otherErrors;
                t.errors << u"refresh: "_s + e.Message();
            }
        }
    }
    QFile out(report);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    const QString text = u"%1 %2 %3 %4 %5 %6 %7\n%8\n"_s.arg(t.invoicesSaved)
                             .arg(t.linesSaved)
                             .arg(t.editsSaved)
                             .arg(t.refusedChanged)
                             .arg(t.refusedDeleted)
                             .arg(t.otherErrors)
                             .arg(t.linesDeleted)
                             .arg(t.numbers.join(u' '))
        + t.errors.join(u'\n');
    out.write(text.toUtf8());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 60;
    int writers = 2;
    bool keep = false;
    QString dirArg;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == u"--seconds"_s && i + 1 < args.size())
            seconds = args[++i].toInt(&ok);
        else if (args[i] == u"--writers"_s && i + 1 < args.size())
            writers = args[++i].toInt(&ok);
        else if (args[i] == u"--keep"_s)
            keep = true;
        else if (!args[i].startsWith(u'-') && dirArg.isEmpty())
            dirArg = args[i];
        else
            ok = false;
        if (!ok || seconds < 1 || writers < 1) {
            std::fputs("usage: billora-soak [--seconds N] [--writers N] [--keep] [DIR]\n", stderr);
            return 2;
        }
    }
    QTemporaryDir temp;
    temp.setAutoRemove(!keep);
    const QString dir = dirArg.isEmpty() ? temp.path() : dirArg;
    const QString file = QDir(dir).filePath(billora::InvoiceDb::FileName());
    try {
        billora::InvoiceDb::CreateDatabase(file, false);
    } catch (const billora::Exception& e) {
        std::fprintf(stderr, "billora-soak: %s\n", e.what());
        return 1;
    }

    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            int code = 1;
            try {
                code = Writer(dir, w + 1, seconds, QDir(dir).filePath(u"writer%1.txt"_s.arg(w + 1)));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "writer %d: %s\n", w + 1, e.what());
            }
            std::fflush(nullptr);
            _exit(code);
        }
        children.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "a writer ended abnormally (status %d)\n", status);
            ok = false;
        }
    }

    qint64 invoices = 0, lines = 0, edits = 0, changed = 0, deleted = 0, other = 0, linesDeleted = 0;
    std::map<QString, int> numbers;
    for (int w = 0; w < writers; ++w) {
        QFile in(QDir(dir).filePath(u"writer%1.txt"_s.arg(w + 1)));
        if (!in.open(QIODevice::ReadOnly)) {
            ok = false;
            continue;
        }
        const QStringList text = QString::fromUtf8(in.readAll()).split(u'\n');
        const QStringList f = text.value(0).split(u' ');
        invoices += f.value(0).toLongLong();
        lines += f.value(1).toLongLong();
        edits += f.value(2).toLongLong();
        changed += f.value(3).toLongLong();
        deleted += f.value(4).toLongLong();
        other += f.value(5).toLongLong();
        linesDeleted += f.value(6).toLongLong();
        for (const QString& n : text.value(1).split(u' ', Qt::SkipEmptyParts))
            ++numbers[n];
        for (int i = 2; i < text.size(); ++i)
            if (!text[i].isEmpty())
                std::fprintf(stderr, "writer %d error: %s\n", w + 1, qPrintable(text[i]));
    }
    int givenTwice = 0;
    for (const auto& [n, count] : numbers)
        if (count > 1)
            ++givenTwice;

    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(dir));
    conn.Open();
    const qint64 rows = Scalar(conn, u"select count(*) from Invoices"_s);
    const qint64 lineRows = Scalar(conn, u"select count(*) from InvoiceDetails"_s);
    const qint64 distinct = Scalar(conn, u"select count(distinct InvoiceNum) from Invoices"_s);
    const qint64 maxNum = Scalar(conn, u"select max(InvoiceNum) from Invoices"_s);
    const qint64 counter = Numbering::StoredCounter(conn);
    const qint64 orphans = Scalar(conn,
        u"select count(*) from InvoiceDetails where InvoiceID not in (select InvoiceID from Invoices)"_s);
    TADOQuery check;
    check.SetConnection(&conn);
    check.SetSQL(u"PRAGMA integrity_check"_s);
    check.Open();
    const QString integrity = check.Fields(0)->AsString();

    std::printf("writers %d, %d s\n", writers, seconds);
    std::printf("saves landed: %lld new invoices, %lld new lines, %lld edits, %lld lines deleted\n", invoices,
        lines, edits, linesDeleted);
    std::printf(
        "saves refused with the message: %lld changed by another user, %lld deleted by another user\n",
        changed, deleted);
    std::printf("other errors: %lld\n", other);
    std::printf("file: %lld invoices (%lld distinct numbers, highest %lld, counter %lld), %lld lines, %lld "
                "lines without invoice\n",
        rows, distinct, maxNum, counter, lineRows, orphans);
    std::printf("numbers given twice: %d\n", givenTwice);
    std::printf("integrity_check: %s\n", qPrintable(integrity));

    const bool good = ok && other == 0 && givenTwice == 0 && rows == invoices
        && lineRows == lines - linesDeleted && distinct == rows && counter > maxNum && orphans == 0
        && integrity == u"ok"_s;
    std::printf("%s\n", good ? "PASS" : "FAIL");
    if (keep)
        std::printf("file kept: %s\n", qPrintable(file));
    return good ? 0 : 1;
}
