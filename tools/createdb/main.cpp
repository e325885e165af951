// billora-createdb [--demo] FILE
// Creates a new invoice database at FILE: the seven tables, the indexes on the lines'
// InvoiceID and one Settings row with English captions and defaults; --demo adds a small
// catalog and two invoices with lines.  An existing FILE is never touched.
// Exit status: 0 done, 1 failure (message on stderr), 2 wrong usage.

#include "platform/error.h"
#include "store/invoicedb.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool demo = false;
    QString file;
    bool usageError = false;
    for (const QString& a : args) {
        if (a == u"--demo"_s)
            demo = true;
        else if (a == u"--help"_s || a == u"-h"_s) {
            std::fputs("usage: billora-createdb [--demo] FILE\n"
                       "Creates a new invoice database (e.g. invoice_db.mdb beside the program).\n"
                       "  --demo  add a small demo catalog and two demo invoices\n"
                       "An existing FILE is never overwritten.\n",
                stdout);
            return 0;
        } else if (a.startsWith(u'-') && a != u"-"_s)
            usageError = true;
        else if (file.isEmpty())
            file = a;
        else
            usageError = true;
    }
    if (usageError || file.isEmpty()) {
        std::fputs("usage: billora-createdb [--demo] FILE\n", stderr);
        return 2;
    }
    try {
        billora::InvoiceDb::CreateDatabase(file, demo);
    } catch (const billora::Exception& e) {
        std::fprintf(stderr, "billora-createdb: %s\n", e.what());
        return 1;
    }
    std::printf("Created %s%s\n", file.toLocal8Bit().constData(), demo ? " with demo data" : "");
    return 0;
}
