// What other processes and a hostile file system do to the store: a post survives the
// process being killed, two processes share the file, and a read-only file or a full disk
// fail the post cleanly without losing the user's values or damaging the file.

#include "store_fixture.h"

#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs |body| in a child process; returns its exit code (or 128 + signal).
template <class F> int InChild(F body)
{
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 3;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ProcessTest : public StoreTest {
protected:
    int IntegrityProblems() { return Scalar(u"PRAGMA integrity_check"_s).toString() == u"ok"_s ? 0 : 1; }
};

TEST_F(ProcessTest, PostIsDurableWhenItReturnsEvenIfTheProcessDiesAtOnce)
{
    const QString connection = conn.ConnectionString();
    const int code = InChild([&] {
        TADOConnection c;
        c.SetConnectionString(connection);
        c.Open();
        TADOTable t;
        t.SetConnection(&c);
        t.SetTableName(u"Customers"_s);
        t.Open();
        t.Append();
        t.FieldByName(u"Company"_s)->SetAsString(u"survivor"_s);
        t.Post();
        raise(SIGKILL); // no clean shutdown: no close, no checkpoint
        return 0;
    });
    EXPECT_EQ(code, 128 + SIGKILL);
    EXPECT_EQ(Scalar(u"select count(*) from Customers where Company = 'survivor'"_s).toInt(), 1);
    EXPECT_EQ(IntegrityProblems(), 0);
}

TEST_F(ProcessTest, TwoProcessesReadAndWriteTheSameFile)
{
    // Our own cursors stay open while the other process writes.
    auto invoices = Table(u"Invoices"_s);
    invoices->Open();
    auto settings = Table(u"Settings"_s);
    settings->Open();

    const QString connection = conn.ConnectionString();
    const int kRows = 40;
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            TADOConnection c;
            c.SetConnectionString(connection);
            c.Open();
            TADOTable t;
            t.SetConnection(&c);
            t.SetTableName(u"Invoices"_s);
            t.Open();
            for (int i = 0; i < kRows; ++i) {
                t.Append();
                t.FieldByName(u"ReceiverText"_s)->SetAsString(u"child"_s);
                t.Post();
            }
            TADOTable s;
            s.SetConnection(&c);
            s.SetTableName(u"Settings"_s);
            s.Open(); // reading while the parent writes too
            code = s.FieldByName(u"InvoiceNum"_s)->AsInteger() >= 1 ? 0 : 4;
        } catch (const billora::Exception& e) {
            fprintf(stderr, "child: %s\n", e.what());
            code = 2;
        }
        _exit(code);
    }
    for (int i = 0; i < kRows; ++i) {
        invoices->Append();
        invoices->FieldByName(u"ReceiverText"_s)->SetAsString(u"parent"_s);
        invoices->Post();
        if (i % 10 == 0) {
            settings->Edit();
            settings->FieldByName(u"InvoiceNum"_s)->SetAsInteger(i + 2);
            settings->Post();
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Scalar(u"select count(*) from Invoices where ReceiverText = 'child'"_s).toInt(), kRows);
    EXPECT_EQ(Scalar(u"select count(*) from Invoices where ReceiverText = 'parent'"_s).toInt(), kRows);
    EXPECT_EQ(invoices->RecordCount(), kRows); // static: the child's rows appear after reopening
    invoices->Close();
    invoices->Open();
    EXPECT_EQ(invoices->RecordCount(), 2 * kRows);
}

// A file the process may not write: as root permissions do not stop us, so the file is
// made immutable instead (skipped where that is not allowed).
class ReadOnlyFileTest : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        conn.Close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (geteuid() == 0) {
            const QByteArray cmd = "chattr +i '" + QFile::encodeName(path) + "' 2>/dev/null";
            immutable = std::system(cmd.constData()) == 0;
            if (!immutable)
                GTEST_SKIP() << "cannot make a read-only file as root here";
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    void TearDown() override
    {
        if (immutable) {
            const QByteArray cmd = "chattr -i '" + QFile::encodeName(path) + "'";
            EXPECT_EQ(std::system(cmd.constData()), 0);
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ProcessTest::TearDown();
    }
    bool immutable = false;
    QByteArray before;
};

TEST_F(ReadOnlyFileTest, PostFailsWithTheLayersTextAndKeepsTheValues)
{
    conn.Open(); // reading is allowed
    auto settings = Table(u"Settings"_s);
    settings->Open();
    EXPECT_EQ(settings->FieldByName(u"InvoiceText"_s)->AsString(), u"INVOICE"_s);
    settings->Edit();
    settings->FieldByName(u"InvoiceText"_s)->SetAsString(u"BILL"_s);
    const QString err = ErrorOf([&] { settings->Post(); });
    EXPECT_TRUE(err.contains(u"readonly"_s)) << err.toStdString();
    EXPECT_EQ(settings->State(), dsEdit);
    EXPECT_EQ(settings->FieldByName(u"InvoiceText"_s)->AsString(), u"BILL"_s);
    conn.Close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ProcessTest, FullDiskFailsThePostAndKeepsFileAndValues)
{
    // Cap the file at its current size: the next page it needs cannot be had.
    const int pages = Scalar(u"PRAGMA page_count"_s).toInt();
    Sql(u"PRAGMA max_page_count = %1"_s.arg(pages));
    auto invoices = Table(u"Invoices"_s);
    invoices->Open();
    invoices->Append();
    const QString note(200000, u'n');
    invoices->FieldByName(u"HeaderNote"_s)->SetAsString(note);
    invoices->FieldByName(u"InvoiceNum"_s)->SetAsInteger(77);
    const QString err = ErrorOf([&] { invoices->Post(); });
    EXPECT_TRUE(err.contains(u"full"_s)) << err.toStdString();
    EXPECT_EQ(invoices->State(), dsInsert);
    EXPECT_EQ(invoices->FieldByName(u"HeaderNote"_s)->AsString(), note);
    EXPECT_EQ(invoices->FieldByName(u"InvoiceNum"_s)->AsInteger(), 77);
    EXPECT_EQ(Scalar(u"select count(*) from Invoices"_s).toInt(), 0);
    EXPECT_EQ(IntegrityProblems(), 0);

    // Room again: the same record posts.
    Sql(u"PRAGMA max_page_count = 1000000"_s);
    invoices->Post();
    EXPECT_EQ(Scalar(u"select length(HeaderNote) from Invoices"_s).toInt(), 200000);
}

// The same on a real file system that runs out of space: a tiny tmpfs (root only; skipped
// where mounting is not allowed).
TEST(FullFileSystem, PostFailsCleanlyWhenTheDiskIsFull)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a tiny file system needs root";
    QTemporaryDir mountPoint;
    const QByteArray mount
        = "mount -t tmpfs -o size=192k tmpfs '" + QFile::encodeName(mountPoint.path()) + "' 2>/dev/null";
    if (std::system(mount.constData()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        QByteArray cmd;
        ~Unmount() { EXPECT_EQ(std::system(cmd.constData()), 0); }
    } unmount { "umount '" + QFile::encodeName(mountPoint.path()) + "'" };

    billora::InvoiceDb::CreateDatabase(mountPoint.filePath(u"invoice_db.mdb"_s), false);
    TADOConnection conn;
    conn.SetConnectionString(billora::InvoiceDb::ConnectionString(mountPoint.path()));
    conn.Open();
    {
        TADOTable invoices;
        invoices.SetConnection(&conn);
        invoices.SetTableName(u"Invoices"_s);
        invoices.Open();
        invoices.Append();
        const QString note(300000, u'n');
        invoices.FieldByName(u"FooterNote"_s)->SetAsString(note);
        const QString err = ErrorOf([&] { invoices.Post(); });
        EXPECT_TRUE(err.contains(u"full"_s)) << err.toStdString();
        EXPECT_EQ(invoices.State(), dsInsert);
        EXPECT_EQ(invoices.FieldByName(u"FooterNote"_s)->AsString(), note);

        // A small record still fits: the file works on.
        invoices.FieldByName(u"FooterNote"_s)->SetAsString(u"short"_s);
        invoices.Post();
        EXPECT_EQ(invoices.State(), dsBrowse);
    }
    TADOQuery check;
    check.SetConnection(&conn);
    check.SetSQL(u"PRAGMA integrity_check"_s);
    check.Open();
    EXPECT_EQ(check.Fields(0)->AsString(), u"ok"_s);
    conn.Close();
}

} // namespace
