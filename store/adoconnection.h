#pragma once
// TADOConnection: the one open database of the program.  The connection string is built as
// the program always built it ("Provider=...;User ID=Admin;Data Source=<file>;Mode=Share
// Deny None;Persist Security Info=False;"); only the "Data Source=" value is used: that file
// is opened with SQLite read-write and never created (a missing file is an error), in WAL
// mode with a busy timeout, so two running copies share it without locking each other out.
// Every write is one transaction committed at once (synchronous=FULL: durable on return).
//
// The connection registers the SQL function LineTotal(Cost, Quantity, Tax) used by the
// totals queries (see store/money.h and store/invoicedb.h).
//
// Failures: Open() throws EDatabaseError with the database's own text, naming the file.
// Ownership: cursors do not own the connection; Close() closes every cursor opened on it,
// and so does destroying it.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <vector>

struct sqlite3;
class TDataSet;

class TADOConnection : public QObject {
    Q_OBJECT
public:
    explicit TADOConnection(QObject* parent = nullptr);
    ~TADOConnection() override;

    QString ConnectionString() const { return connectionString_; }
    void SetConnectionString(const QString& s) { connectionString_ = s; }
    // The "Data Source=" value of a connection string ("" when absent).
    static QString DataSourceOf(const QString& connectionString);

    // Milliseconds a statement waits for another process's lock before failing.
    int BusyTimeout = 5000;
    // Kept for the program's settings; this layer never prompts.
    bool LoginPrompt = false;

    void Open();
    void Close();
    bool Connected() const { return db_ != nullptr; }
    void SetConnected(bool on) { on ? Open() : Close(); }

    // The open handle, for the cursors of this library; nullptr when closed.
    sqlite3* Handle() const { return db_; }
    QString FileName() const { return fileName_; }

    // Runs statements that return no rows (DDL, updates).  Throws EDatabaseError.
    void Execute(const QString& sql);

    // Cursors register themselves so that Close() can close them.
    void RegisterDataSet(TDataSet* ds);
    void UnregisterDataSet(TDataSet* ds);

private:
    static int WaitWhileBusy(void* self, int tries);

    QElapsedTimer busySince_;
    QString connectionString_;
    QString fileName_;
    sqlite3* db_ = nullptr;
    std::vector<TDataSet*> dataSets_;
};
