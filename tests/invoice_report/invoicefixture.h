#pragma once
// Invoice databases made with the program's own schema and Settings row, filled with the
// invoices a test needs, and the recorded pages of the printed invoice read back as text.

#include "platform/error.h"
#include "platform/pagepicture.h"
#include "platform/units.h"
#include "report/pages/rpprinter.h"
#include "store/adoconnection.h"
#include "store/invoicedb.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace invoicetest {

using namespace Qt::Literals::StringLiterals;

// One line of an invoice: name, cost, quantity, tax percent (as SQL literals in ten-thousandths,
// or NULL).
struct Line {
    QString name;
    QString cost;
    QString quantity;
    QString tax;
};

// An invoice row: what the tests vary; the rest is fixed text.
struct Invoice {
    int number = 1;
    QString footerNote = u"Payment within 30 days."_s;
    QString miscPlus = u"0"_s;
    QString discount = u"0"_s;
    std::vector<Line> products;
    std::vector<Line> expenses;
};

// "Item 1".."Item n" at cost 1.00, quantity 1, no tax.
inline std::vector<Line> Items(const QString& prefix, int n)
{
    std::vector<Line> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back({ u"%1 %2"_s.arg(prefix).arg(i), u"10000"_s, u"10000"_s, u"0"_s });
    return lines;
}

class InvoiceDatabase {
public:
    InvoiceDatabase()
    {
        path_ = dir_.filePath(billora::InvoiceDb::FileName());
        billora::InvoiceDb::CreateDatabase(path_, false);
    }

    QString Path() const { return path_; }

    // Adds the invoice and its lines; returns its InvoiceID.
    qint32 Add(const Invoice& invoice)
    {
        Exec(u"INSERT INTO Invoices (InvoiceNum, IssuedByText, IssuedLine1, ReceiverText, ReceiverLine1, "
             "HeaderNote, FooterNote, CurrencyCode, MiscPlus, Discount) VALUES (%1, 'Issued By', 'ACME Ltd', "
             "'Bill To', 'Customer Co', 'Header note', %2, 'EUR', %3, %4)"_s.arg(invoice.number)
                 .arg(Quote(invoice.footerNote), invoice.miscPlus, invoice.discount));
        const qint32 id = qint32(lastId_);
        for (const auto& [table, name, lines] :
            { std::tuple { u"InvoiceDetails"_s, u"ProductName"_s, &invoice.products },
                std::tuple { u"InvoiceExpenses"_s, u"ExpenseName"_s, &invoice.expenses } }) {
            // One statement for all lines: each statement is a transaction of its own.
            QStringList rows;
            for (const Line& l : *lines)
                rows << u"(%1, %2, %3, %4, %5)"_s.arg(
                    QString::number(id), Quote(l.name), l.cost, l.quantity, l.tax);
            if (!rows.isEmpty())
                Exec(u"INSERT INTO %1 (InvoiceID, %2, Cost, Quantity, Tax) VALUES %3"_s.arg(
                    table, name, rows.join(u", "_s)));
        }
        return id;
    }

    TADOConnection& Connection()
    {
        if (!connection_.Connected()) {
            connection_.SetConnectionString(billora::InvoiceDb::ConnectionString(dir_.path()));
            connection_.Open();
        }
        return connection_;
    }

    void Exec(const QString& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << " in " << sql.toStdString();
        sqlite3_free(error);
        lastId_ = sqlite3_last_insert_rowid(db);
        sqlite3_close(db);
    }

private:
    static QString Quote(const QString& s)
    {
        QString q = s;
        q.replace(u'\'', u"''"_s);
        return u'\'' + q + u'\'';
    }

    QTemporaryDir dir_;
    QString path_;
    qint64 lastId_ = 0;
    TADOConnection connection_;
};

// A text line of a recorded page, positions in device pixels of the page (96 dpi).
struct PageText {
    int page;
    int x;
    int y;
    quint16 align;
    QString text;
    billora::CanvasFont font;
};

inline std::vector<PageText> Texts(TRpPrinter& printer)
{
    std::vector<PageText> out;
    for (int n = 1; n <= printer.PageCount(); ++n) {
        const std::unique_ptr<billora::PagePicture> page = printer.PageImage(n);
        for (const billora::PictureText& t : page->TextRecords())
            out.push_back({ n, t.x, t.y, t.align, t.text, t.font });
    }
    return out;
}

// "page:text" for every text line, in print order.
inline QStringList Words(TRpPrinter& printer)
{
    QStringList out;
    for (const PageText& t : Texts(printer))
        out << u"%1:%2"_s.arg(t.page).arg(t.text);
    return out;
}

// Device pixels of a native measure on the recorded page.
inline int Dev(long double native)
{
    return billora::RoundToEven(native * billora::ScreenPixelsPerInch() / 254.0L);
}

} // namespace invoicetest
