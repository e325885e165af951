#pragma once
// A real invoice database in a temporary folder, a connection on it, and an event log that
// records every cursor event by name.

#include "platform/error.h"
#include "store/adoconnection.h"
#include "store/adoquery.h"
#include "store/adotable.h"
#include "store/datasource.h"
#include "store/invoicedb.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// Readable failure messages for Qt text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"invoice_db.mdb"_s);
        billora::InvoiceDb::CreateDatabase(path, false);
        conn.SetConnectionString(billora::InvoiceDb::ConnectionString(dir.path()));
        conn.Open();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Runs SQL on the open connection.
    void Sql(const QString& sql) { conn.Execute(sql); }

    std::unique_ptr<TADOTable> Table(const QString& name)
    {
        auto t = std::make_unique<TADOTable>();
        t->setObjectName(u"table"_s + name);
        t->SetConnection(&conn);
        t->SetTableName(name);
        return t;
    }

    // Reads one value with a fresh query (what another cursor would see after reopening).
    QVariant Scalar(const QString& sql)
    {
        TADOQuery q;
        q.SetConnection(&conn);
        q.SetSQL(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0)->AsVariant();
    }

    QTemporaryDir dir;
    QString path;
    TADOConnection conn;
};

// Records events in order as short names: "BeforeInsert", "State:insert", ...
struct EventLog {
    std::vector<std::string> events;
    std::function<void(TDataSet*, const std::string&)> onEvent; // optional probe

    static const char* StateName(TDataSetState s)
    {
        switch (s) {
        case dsInactive:
            return "inactive";
        case dsBrowse:
            return "browse";
        case dsEdit:
            return "edit";
        case dsInsert:
            return "insert";
        case dsCalcFields:
            return "calc";
        }
        return "?";
    }

    void Attach(TDataSet& ds, TDataSource& source)
    {
        auto hook = [this](const char* name) {
            return [this, name](TDataSet* d) {
                events.push_back(name);
                if (onEvent)
                    onEvent(d, name);
            };
        };
        ds.BeforeOpen = hook("BeforeOpen");
        ds.AfterOpen = hook("AfterOpen");
        ds.BeforeClose = hook("BeforeClose");
        ds.AfterClose = hook("AfterClose");
        ds.BeforeInsert = hook("BeforeInsert");
        ds.AfterInsert = hook("AfterInsert");
        ds.OnNewRecord = hook("OnNewRecord");
        ds.BeforeEdit = hook("BeforeEdit");
        ds.AfterEdit = hook("AfterEdit");
        ds.BeforePost = hook("BeforePost");
        ds.AfterPost = hook("AfterPost");
        ds.BeforeCancel = hook("BeforeCancel");
        ds.AfterCancel = hook("AfterCancel");
        ds.BeforeDelete = hook("BeforeDelete");
        ds.AfterDelete = hook("AfterDelete");
        ds.BeforeScroll = hook("BeforeScroll");
        ds.AfterScroll = hook("AfterScroll");
        source.SetDataSet(&ds);
        source.OnStateChange = [this](TDataSource* s) {
            const std::string name = std::string("State:") + StateName(s->DataSet()->State());
            events.push_back(name);
            if (onEvent)
                onEvent(s->DataSet(), name);
        };
    }

    // The log without BeforeScroll entries (most orders are stated without them).
    std::vector<std::string> Main() const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e != "BeforeScroll" && e != "BeforeOpen" && e != "BeforeClose")
                out.push_back(e);
        return out;
    }
    void Clear() { events.clear(); }
};

using Events = std::vector<std::string>;

// Runs |f| and returns the message of the billora::Exception it throws ("" when none).
template <class F> QString ErrorOf(F&& f)
{
    try {
        f();
    } catch (const billora::Exception& e) {
        return e.Message();
    }
    return {};
}
