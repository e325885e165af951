/*
 * Supplies the invoice database's fixed texts (file name, connection string, totals and report
 * queries, schema), the money arithmetic that line cursors and totals share, and the routine that
 * builds a new database file. SetupTotalsQuery and DeclareLineFields configure cursors before they
 * open, and CalcLineTotal then fills each line's calculated Total through Money::LineTotal.
 * InvoiceTotal and MoneyOf work in ten-thousandths and return nullopt instead of overflowing.
 * CreateDatabase writes SchemaDDL, the default Settings row and, when asked, the demo rows into a
 * temporary SQLite file in one transaction. It then links that file to the requested path, so an
 * existing file is never replaced.
 */
#include "store/invoicedb.h"

#include "platform/error.h"
#include "store/adoquery.h"
#include "store/dataset.h"
#include "store/field.h"
#include "store/money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace billora::InvoiceDb {

QString FileName()
{
    return u"invoice_db.mdb"_s;
}

QString ConnectionString(const QString& directory)
{
    // Separators are converted first so the trailing-separator test compares like with like; e.g.
    // "/data/inv" becomes "/data/inv/" before the file name is appended.
    QString dir = QDir::toNativeSeparators(directory);
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return u"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source="_s + dir + FileName()
        + u";Mode=Share Deny None;"_s + u"Persist Security Info=False;"_s;
}

QStringList ProductTotalText()
{
    return { u"select sum(Cost*Quantity*(1+Tax/100)) as Total"_s, u"from InvoiceDetails"_s,
        u"where InvoiceID = :InvoiceID"_s };
}

QStringList ExpenseTotalText()
{
    return { u"select sum(Cost*Quantity*(1+Tax/100)) as Total"_s, u"from InvoiceExpenses"_s,
        u"where InvoiceID = :InvoiceID"_s };
}

QStringList ProductTotalSQL()
{
    return { u"select sum(LineTotal(Cost, Quantity, Tax, 'InvoiceDetails')) as Total"_s,
        u"from InvoiceDetails"_s, u"where InvoiceID = :InvoiceID"_s };
}

QStringList ExpenseTotalSQL()
{
    return { u"select sum(LineTotal(Cost, Quantity, Tax, 'InvoiceExpenses')) as Total"_s,
        u"from InvoiceExpenses"_s, u"where InvoiceID = :InvoiceID"_s };
}

QStringList ReportQuerySQL()
{
    return { u"select * from Invoices"_s, u"where InvoiceID = :InvoiceID"_s };
}

void SetupTotalsQuery(TADOQuery& query, Section section)
{
    // Any Section other than Products gets the expenses query.
    query.SetSQL(section == Section::Products ? ProductTotalSQL() : ExpenseTotalSQL());
    auto* total = query.AddField<TBCDField>(u"Total"_s);
    total->SetDisplayFormat(u"#0.00"_s);
}

void DeclareLineFields(
    TDataSet* lines, const QString& idField, const QString& refField, const QString& nameField)
{
    lines->AddField<TAutoIncField>(idField);
    lines->AddField<TIntegerField>(u"InvoiceID"_s);
    lines->AddField<TIntegerField>(refField);
    lines->AddField<TWideStringField>(nameField);
    lines->AddField<TBCDField>(u"Cost"_s)->SetDisplayFormat(u"#0.00"_s);
    lines->AddField<TBCDField>(u"Tax"_s)->SetDisplayFormat(u"#0.00"_s);
    lines->AddField<TBCDField>(u"Quantity"_s);
    // fkCalculated: the value is not read from the table; CalcLineTotal supplies it on each
    // calculation pass.
    lines->AddField<TBCDField>(u"Total"_s, fkCalculated)->SetDisplayFormat(u"#0.00"_s);
}

void CalcLineTotal(TDataSet* lines)
{
    // A field of another type casts to null, which the check below treats like a missing operand.
    auto* cost = dynamic_cast<TBCDField*>(lines->FieldByName(u"Cost"_s));
    auto* quantity = dynamic_cast<TBCDField*>(lines->FieldByName(u"Quantity"_s));
    auto* tax = dynamic_cast<TBCDField*>(lines->FieldByName(u"Tax"_s));
    auto* total = dynamic_cast<TBCDField*>(lines->FieldByName(u"Total"_s));
    // Returns before writing, so Total keeps whatever the calculation pass started it with.
    if (!cost || !quantity || !tax || !total || cost->IsNull() || quantity->IsNull() || tax->IsNull())
        return;
    // When Money::LineTotal yields no value, Total is likewise not written. Example from the demo
    // data: Cost 950000, Quantity 60000 and Tax 150000 are 95.00 x 6 x 1.15, giving 655.50.
    if (const auto value = Money::LineTotal(cost->AsMoney(), quantity->AsMoney(), tax->AsMoney()))
        total->SetAsMoney(*value);
}

std::optional<qint64> InvoiceTotal(qint64 products, qint64 expenses, qint64 miscPlus, qint64 discount)
{
    qint64 total = 0;
    // Each step is checked with the compiler's overflow builtins, and total carries the partial
    // result from one step to the next. Example (demo invoice 2): products 0 + expenses 0 +
    // MiscPlus 150000 - Discount 100000 = 50000, i.e. 5.00.
    if (__builtin_add_overflow(products, expenses, &total) || __builtin_add_overflow(total, miscPlus, &total)
        || __builtin_sub_overflow(total, discount, &total))
        return std::nullopt;
    return total;
}

std::optional<qint64> MoneyOf(const TField* field)
{
    // An absent or null field counts as zero, not as a failure.
    if (!field || field->IsNull())
        return 0;
    // Money fields convert exactly; any other field goes through its double value and
    // Money::FromDouble, whose nullopt is passed on.
    if (const auto* money = dynamic_cast<const TBCDField*>(field))
        return money->AsMoney();
    return Money::FromDouble(field->AsFloat());
}

// CreateDatabase runs these in list order, so every CREATE TABLE precedes the indexes and the
// trigger that refer to its table.
QStringList SchemaDDL()
{
    // AUTOINCREMENT: a key is never handed out twice, so lines left behind by an older
    // program can never attach themselves to a new invoice.  Money columns hold whole
    // ten-thousandths (INTEGER storage); LONGTEXT keeps text affinity for notes.
    return {
        u"CREATE TABLE Invoices ("
        "InvoiceID INTEGER PRIMARY KEY AUTOINCREMENT, InvoiceNum INTEGER, InvoiceDate DATETIME, "
        "IssuedByText TEXT(255), IssuedLine1 TEXT(255), IssuedLine2 TEXT(255), "
        "IssuedLine3 TEXT(255), IssuedLine4 TEXT(255), ReceiverText TEXT(255), "
        "ReceiverLine1 TEXT(255), ReceiverLine2 TEXT(255), ReceiverLine3 TEXT(255), "
        "ReceiverLine4 TEXT(255), HeaderNote LONGTEXT, FooterNote LONGTEXT, "
        "CurrencyCode TEXT(255), MiscPlus MONEY, Discount MONEY)"_s,
        u"CREATE TABLE InvoiceDetails ("
        "InvoiceDetailID INTEGER PRIMARY KEY AUTOINCREMENT, InvoiceID INTEGER, ProductID INTEGER, "
        "ProductName TEXT(255), Cost MONEY, Tax MONEY, Quantity MONEY)"_s,
        u"CREATE TABLE InvoiceExpenses ("
        "InvoiceExpenseID INTEGER PRIMARY KEY AUTOINCREMENT, InvoiceID INTEGER, ExpenseID INTEGER, "
        "ExpenseName TEXT(255), Cost MONEY, Tax MONEY, Quantity MONEY)"_s,
        u"CREATE TABLE Customers ("
        "CustomerID INTEGER PRIMARY KEY AUTOINCREMENT, Receiver TEXT(255), Company TEXT(255), "
        "Address TEXT(255), StateZip TEXT(255), Extra TEXT(255))"_s,
        u"CREATE TABLE Products (ProductID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(255), Cost MONEY)"_s,
        u"CREATE TABLE Expenses (ExpenseID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(255), Cost MONEY)"_s,
        u"CREATE TABLE Settings ("
        "InvoiceNum INTEGER, IssuedText TEXT(255), IssuedLine1Def TEXT(255), "
        "IssuedLine2Def TEXT(255), IssuedLine3Def TEXT(255), IssuedLine4Def TEXT(255), "
        "ReceiverText TEXT(255), CurrencyCode TEXT(255), HeaderText LONGTEXT, FooterText LONGTEXT, "
        "IssuedLine1Text TEXT(255), IssuedLine2Text TEXT(255), IssuedLine3Text TEXT(255), "
        "IssuedLine4Text TEXT(255), ReceiverLine1Text TEXT(255), ReceiverLine2Text TEXT(255), "
        "ReceiverLine3Text TEXT(255), ReceiverLine4Text TEXT(255), InvoiceText TEXT(255), "
        "ProductsText TEXT(255), ExpensesText TEXT(255), CostText TEXT(255), "
        "QuantityText TEXT(255), Tax TEXT(255), Total TEXT(255), SubtotalText TEXT(255), "
        "MiscPlusText TEXT(255), DiscountText TEXT(255), InvoiceTotalText TEXT(255))"_s,
        u"CREATE INDEX InvoiceDetailsInvoiceID ON InvoiceDetails (InvoiceID)"_s,
        u"CREATE INDEX InvoiceExpensesInvoiceID ON InvoiceExpenses (InvoiceID)"_s,
        // Deleting an invoice removes its lines (the program deletes only the invoice row).
        u"CREATE TRIGGER InvoicesDeleteLines AFTER DELETE ON Invoices BEGIN "
        "DELETE FROM InvoiceDetails WHERE InvoiceID = old.InvoiceID; "
        "DELETE FROM InvoiceExpenses WHERE InvoiceID = old.InvoiceID; END"_s,
    };
}

namespace {

// Runs the text through sqlite3_exec, which accepts several statements. On failure it prefers the
// message sqlite3_exec returned and falls back to the connection's last error.
void Exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        // sqlite3_free does nothing with null, so this also holds when no message was returned.
        sqlite3_free(err);
        throw EDatabaseError(text);
    }
}

// Makes an SQL string literal by doubling each single quote, e.g. O'Brien becomes 'O''Brien'.
QString Quote(const QString& s)
{
    QString q = s;
    q.replace(u'\'', u"''"_s);
    return u'\'' + q + u'\'';
}

QString DefaultSettingsInsert()
{
    // Must stay parallel to values below: 29 entries each, matched by position.
    const QStringList columns = { u"InvoiceNum"_s, u"IssuedText"_s, u"IssuedLine1Def"_s, u"IssuedLine2Def"_s,
        u"IssuedLine3Def"_s, u"IssuedLine4Def"_s, u"ReceiverText"_s, u"CurrencyCode"_s, u"HeaderText"_s,
        u"FooterText"_s, u"IssuedLine1Text"_s, u"IssuedLine2Text"_s, u"IssuedLine3Text"_s,
        u"IssuedLine4Text"_s, u"ReceiverLine1Text"_s, u"ReceiverLine2Text"_s, u"ReceiverLine3Text"_s,
        u"ReceiverLine4Text"_s, u"InvoiceText"_s, u"ProductsText"_s, u"ExpensesText"_s, u"CostText"_s,
        u"QuantityText"_s, u"Tax"_s, u"Total"_s, u"SubtotalText"_s, u"MiscPlusText"_s, u"DiscountText"_s,
        u"InvoiceTotalText"_s };
    // InvoiceNum starts at 1, the first number the counter gives out.
    const QStringList values = { u"1"_s, Quote(u"Issued By"_s), Quote(u"Your Company"_s),
        Quote(u"Your Name"_s), Quote(u"Street Address"_s), Quote(u"City, State Zip"_s), Quote(u"Bill To"_s),
        Quote(u"USD"_s), Quote(u"Thank you for your business."_s), Quote(u"Payment is due within 30 days."_s),
        Quote(u"Company"_s), Quote(u"Name"_s), Quote(u"Address"_s), Quote(u"City, State Zip"_s),
        Quote(u"Company"_s), Quote(u"Name"_s), Quote(u"Address"_s), Quote(u"City, State Zip"_s),
        Quote(u"INVOICE"_s), Quote(u"Products and Services"_s), Quote(u"Reimbursable Expenses"_s),
        Quote(u"Cost"_s), Quote(u"Quantity"_s), Quote(u"Tax %"_s), Quote(u"Total"_s), Quote(u"Subtotal:"_s),
        Quote(u"Misc.:"_s), Quote(u"Discount:"_s), Quote(u"Invoice Total:"_s) };
    return u"INSERT INTO Settings (%1) VALUES (%2)"_s.arg(columns.join(u", "_s), values.join(u", "_s));
}

QStringList DemoInserts()
{
    // Dates are stored as "yyyy-MM-dd 00:00:00" text; invoice 1 is dated fourteen days before
    // invoice 2.
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s;
    const QString earlier = QDate::currentDate().addDays(-14).toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s;
    // Money in ten-thousandths: 1250000 = 125.00.
    return {
        u"INSERT INTO Customers (Receiver, Company, Address, StateZip, Extra) VALUES "
        "('Jane Smith', 'Smith Hardware', '12 Main Street', 'Springfield, IL 62701', ''), "
        "('Tom Baker', 'Baker & Sons', '4 Harbour Road', 'Portland, ME 04101', 'VAT 123')"_s,
        u"INSERT INTO Products (Name, Cost) VALUES ('Consulting (hour)', 950000), "
        "('Website maintenance', 2500000), ('Training day', 6000000)"_s,
        u"INSERT INTO Expenses (Name, Cost) VALUES ('Travel (mile)', 5800), ('Hotel night', 1200000), "
        "('Printing', 350000)"_s,
        u"INSERT INTO Invoices (InvoiceNum, InvoiceDate, IssuedByText, IssuedLine1, IssuedLine2, "
        "IssuedLine3, IssuedLine4, ReceiverText, ReceiverLine1, ReceiverLine2, ReceiverLine3, "
        "ReceiverLine4, HeaderNote, FooterNote, CurrencyCode, MiscPlus, Discount) VALUES "
        "(1, '%1', 'Issued By', 'Your Company', 'Your Name', 'Street Address', 'City, State Zip', "
        "'Bill To', 'Smith Hardware', 'Jane Smith', '12 Main Street', 'Springfield, IL 62701', "
        "'Thank you for your business.', 'Payment is due within 30 days.', 'USD', 0, 0), "
        "(2, '%2', 'Issued By', 'Your Company', 'Your Name', 'Street Address', 'City, State Zip', "
        "'Bill To', 'Baker & Sons', 'Tom Baker', '4 Harbour Road', 'Portland, ME 04101', "
        "'Thank you for your business.', 'Payment is due within 30 days.', 'USD', 150000, 100000)"_s.arg(
            earlier, today),
        u"INSERT INTO InvoiceDetails (InvoiceID, ProductName, Cost, Tax, Quantity) VALUES "
        "(1, 'Consulting (hour)', 950000, 150000, 60000), "
        "(1, 'Website maintenance and hosting, January 2027, with monthly security updates and backups', "
        "2500000, 150000, 10000), "
        "(2, 'Training day', 6000000, 0, 20000)"_s,
        u"INSERT INTO InvoiceExpenses (InvoiceID, ExpenseName, Cost, Tax, Quantity) VALUES "
        "(1, 'Travel to the customer site and back, Springfield (mile)', 5800, 0, 1200000), "
        "(2, 'Hotel night', 1200000, 80000, 20000)"_s,
        u"UPDATE Settings SET InvoiceNum = 3"_s,
    };
}

} // namespace

// The temporary file is removed on every exit path. After a failure this discards the partial
// build; after success the finished file remains under path.
void CreateDatabase(const QString& path, bool demo)
{
    const QFileInfo target(path);
    // isSymLink also refuses a dangling link, for which exists() is false.
    if (target.exists() || target.isSymLink())
        throw EInOutError(u"Cannot create '%1': the file already exists"_s.arg(path));
    const QString dir = target.absolutePath();
    if (!QFileInfo(dir).isDir())
        throw EInOutError(u"Cannot create '%1': the folder does not exist"_s.arg(path));

    // Build under a temporary name in the same folder, then link it into place: link()
    // refuses to replace an existing file, so a file made meanwhile is never overwritten.
    QString temp;
    // Candidates are hidden names built from the target, the process id and the attempt, e.g.
    // ".invoice_db.mdb.new-4321-0"; at most 100 are tried.
    for (int i = 0; i < 100 && temp.isEmpty(); ++i) {
        const QString candidate = dir + u"/."_s + target.fileName() + u".new-"_s
            + QString::number(qint64(::getpid())) + u'-' + QString::number(i);
        if (!QFileInfo::exists(candidate))
            temp = candidate;
    }
    if (temp.isEmpty())
        throw EInOutError(u"Cannot create '%1': no free temporary name"_s.arg(path));
    // Also removes the rollback journal that may be left beside the temporary file.
    auto removeTemp = [&] {
        QFile::remove(temp);
        QFile::remove(temp + u"-journal"_s);
    };

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temp.toUtf8().constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr)
        != SQLITE_OK) {
        // db is null only when SQLite could not allocate a handle; otherwise it carries the error
        // message and still has to be closed.
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : u"out of memory"_s;
        sqlite3_close_v2(db);
        removeTemp();
        throw EInOutError(u"Cannot create '%1': %2"_s.arg(path, text));
    }
    try {
        // FULL synchronous makes the commit reach the disk before the file is linked into place.
        Exec(db, u"PRAGMA synchronous=FULL"_s);
        // One transaction covers schema, settings and demo rows, so a failure part way commits
        // nothing.
        Exec(db, u"BEGIN"_s);
        for (const QString& sql : SchemaDDL())
            Exec(db, sql);
        Exec(db, DefaultSettingsInsert());
        if (demo)
            for (const QString& sql : DemoInserts())
                Exec(db, sql);
        // This COMMIT requires the demo inserts to use InvoiceID 1 and 2, which a fresh
        // AUTOINCREMENT table gives the two invoice rows in insert order.
        Exec(db, u"COMMIT"_s);
    } catch (const billora::Exception& e) {
        sqlite3_close_v2(db);
        removeTemp();
        throw EDatabaseError(u"Cannot create '%1': %2"_s.arg(path, e.Message()));
    }
    // On failure, sqlite3_close_v2 makes SQLite release the handle once anything still open on it
    // is finished.
    if (sqlite3_close(db) != SQLITE_OK) {
        sqlite3_close_v2(db);
        removeTemp();
        throw EInOutError(u"Cannot create '%1': the database could not be closed"_s.arg(path));
    }
    // link() gives the finished file a second name at path and fails with EEXIST when path exists,
    // so nothing is overwritten.
    int linked = ::link(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData());
    int err = linked == 0 ? 0 : errno;
    // rename would replace an existing file, hence the existence check just before it.
    if (linked != 0 && err != EEXIST) {
        // File systems without hard links: a rename, after one more check for the target.
        if (QFileInfo::exists(path))
            err = EEXIST;
        else if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0)
            linked = 0;
        else
            err = errno;
    }
    if (linked != 0) {
        removeTemp();
        throw EInOutError(u"Cannot create '%1': %2"_s.arg(
            path, err == EEXIST ? u"the file already exists"_s : QString::fromLocal8Bit(std::strerror(err))));
    }
    // After a link, the temporary name is only a second link to the same file; after a rename it
    // is already gone and the removal does nothing.
    removeTemp();
}

} // namespace billora::InvoiceDb
