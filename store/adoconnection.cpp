#include "store/adoconnection.h"

#include "platform/error.h"
#include "store/dataset.h"
#include "store/money.h"

#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Which of Cost, Quantity and Tax of |table| hold whole ten-thousandths (MONEY, CURRENCY),
// from their declared types; the rest hold amounts.  Read once per statement (auxdata).
struct MoneyColumns {
    bool tenThousandths[3] = { true, true, true };
};

const MoneyColumns* MoneyColumnsOf(sqlite3_context* ctx, sqlite3_value* table)
{
    if (auto* known = static_cast<MoneyColumns*>(sqlite3_get_auxdata(ctx, 3)))
        return known;
    auto* columns = new MoneyColumns;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(
            sqlite3_context_db_handle(ctx), "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_value(st, 1, table);
        static const char* const names[3] = { "Cost", "Quantity", "Tax" };
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            for (int i = 0; i < 3; ++i)
                if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
                    columns->tenThousandths[i] = billora::Money::StoresTenThousandths(type);
        }
    }
    sqlite3_finalize(st);
    sqlite3_set_auxdata(ctx, 3, columns, [](void* p) { delete static_cast<MoneyColumns*>(p); });
    return static_cast<MoneyColumns*>(sqlite3_get_auxdata(ctx, 3));
}

// LineTotal(Cost, Quantity, Tax [, Table]): the exact line total in ten-thousandths; NULL
// when any argument is NULL so that sum() skips the line.  With |Table| the arguments are
// read by the declared types of that table's columns, as the cursors read them (see
// Money::FromStoredInteger); without it they are whole ten-thousandths.
void LineTotalFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const MoneyColumns plainMoney;
    const MoneyColumns* columns = argc > 3 ? MoneyColumnsOf(ctx, argv[3]) : &plainMoney;
    if (!columns) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    qint64 v[3];
    for (int i = 0; i < 3; ++i) {
        std::optional<qint64> money;
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            sqlite3_result_null(ctx);
            return;
        case SQLITE_INTEGER:
            money
                = billora::Money::FromStoredInteger(sqlite3_value_int64(argv[i]), columns->tenThousandths[i]);
            break;
        case SQLITE_FLOAT:
            money = billora::Money::FromStoredReal(sqlite3_value_double(argv[i]), columns->tenThousandths[i]);
            break;
        default:
            sqlite3_result_error(ctx, "LineTotal: a money column holds a value that is not a number", -1);
            return;
        }
        if (!money) {
            sqlite3_result_error(ctx, "LineTotal: a money value is out of range", -1);
            return;
        }
        v[i] = *money;
    }
    std::optional<qint64> total = billora::Money::LineTotal(v[0], v[1], v[2]);
    if (!total) {
        sqlite3_result_error(ctx, "LineTotal: the line total is out of range", -1);
        return;
    }
    sqlite3_result_int64(ctx, *total);
}

} // namespace

// SQLite's own busy handler sleeps longer and longer (up to 100 ms) between tries, so a
// copy that saves often can take the lock back again and again while the other sleeps, until
// the other gives up.  Trying every millisecond gets the waiting copy in between.
int TADOConnection::WaitWhileBusy(void* self, int tries)
{
    auto* c = static_cast<TADOConnection*>(self);
    if (tries == 0)
        c->busySince_.start();
    if (c->busySince_.elapsed() >= c->BusyTimeout)
        return 0;
    QThread::usleep(1000);
    return 1;
}

TADOConnection::TADOConnection(QObject* parent)
    : QObject(parent)
{
}

TADOConnection::~TADOConnection()
{
    Close();
}

QString TADOConnection::DataSourceOf(const QString& connectionString)
{
    const QStringList parts = connectionString.split(u';');
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        if (part.left(eq).trimmed().compare(u"Data Source"_s, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

void TADOConnection::Open()
{
    if (db_)
        return;
    const QString file = DataSourceOf(connectionString_);
    if (file.isEmpty())
        throw EDatabaseError(u"The connection string names no data source"_s);
    sqlite3* db = nullptr;
    // Read-write, never create: a missing file is an error, as it was with the original
    // provider.  FULLMUTEX is not needed: one thread.
    const int rc = sqlite3_open_v2(
        file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const QString& what) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : u"out of memory"_s;
        sqlite3_close_v2(db);
        throw EDatabaseError(u"Cannot open database '%1': %2"_s.arg(file, what.isEmpty() ? text : what));
    };
    if (rc != SQLITE_OK) {
        if (!QFileInfo::exists(file))
            fail(u"the file does not exist"_s);
        fail(QString());
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, &TADOConnection::WaitWhileBusy, this);
    // Reading the schema proves the file is a database before anything else touches it.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString());
    if (!sqlite3_db_readonly(db, "main")) {
        char* err = nullptr;
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &err) != SQLITE_OK) {
            const QString text = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            fail(text);
        }
    }
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    for (int args : { 3, 4 })
        sqlite3_create_function_v2(db, "LineTotal", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
            &LineTotalFunction, nullptr, nullptr, nullptr);
    db_ = db;
    fileName_ = file;
}

void TADOConnection::Close()
{
    if (!db_)
        return;
    const std::vector<TDataSet*> sets = dataSets_;
    for (TDataSet* ds : sets)
        ds->Close();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void TADOConnection::Execute(const QString& sql)
{
    if (!db_)
        throw EDatabaseError(u"Connection is not open"_s);
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
        sqlite3_free(err);
        throw EDatabaseError(text);
    }
}

void TADOConnection::RegisterDataSet(TDataSet* ds)
{
    if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end())
        dataSets_.push_back(ds);
}

void TADOConnection::UnregisterDataSet(TDataSet* ds)
{
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}
