/*
 * Starts a root-only cupsd on a temporary configuration and socket, adds the cups-pdf queue
 * through lpadmin, and collects the PDFs that cups-pdf writes. Start writes cupsd.conf,
 * cups-files.conf and a job cache with a per-process NextJobId. It then launches cupsd, exports
 * CUPS_SERVER and polls lpstat until the scheduler answers. MarkOutput records the PDFs already in
 * the output folders with their modification times; NewPdfs then polls lpstat and those folders
 * until the queue is idle and enough new, readable PDFs from this process's job range exist.
 * ReadPdf and PdfText run pdfinfo and pdftotext and parse what they print.
 */
#include "cupsserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QThread>

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kQueue = u"BilloraPDF"_s;
const QString kPpd = u"lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"_s;

bool WriteText(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text.toUtf8()) >= 0;
}

// Waits up to timeoutMs, then kills the program and waits for it to end; a crash or kill reports
// exit code -1, and only standard output comes back, so callers that care about success must pass
// exitCode and check it.
QString Run(const QString& program, const QStringList& args, int* exitCode, int timeoutMs = 30000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

CupsServer::~CupsServer()
{
    Stop();
}

QString CupsServer::Start()
{
    // Each failing check returns its reason before anything is started, and REQUIRE_CUPS turns a
    // non-empty reason into a skip.
    if (geteuid() != 0)
        return u"the PDF printer's backend runs only under a scheduler started as root"_s;
    const QString cupsd = QStandardPaths::findExecutable(u"cupsd"_s, { u"/usr/sbin"_s, u"/sbin"_s });
    if (cupsd.isEmpty())
        return u"cupsd is not installed (package cups)"_s;
    if (!QFileInfo::exists(u"/usr/lib/cups/backend/cups-pdf"_s))
        return u"the PDF printer is not installed (package printer-driver-cups-pdf)"_s;
    for (const char16_t* tool : { u"lpadmin", u"lpstat", u"pdfinfo", u"pdftotext" })
        if (QStandardPaths::findExecutable(QString::fromUtf16(tool)).isEmpty())
            return QString::fromUtf16(tool) + u" is missing (packages cups-client, poppler-utils)"_s;

    // QTemporaryDir fills in the XXXXXX part, so test programs running side by side get separate
    // folders; the folder is removed with everything in it when dir_ is destroyed.
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/billora-cups-XXXXXX"_s);
    if (!dir_->isValid())
        return u"no temporary folder for the scheduler"_s;
    const QString d = dir_->path();
    // The filters run as the scheduler's own user and must reach the spool.
    QFile::setPermissions(d,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // cupsd needs these folders to exist before it starts; cups-files.conf below points its roots,
    // spool, cache, state and logs at them.
    for (const char16_t* sub : { u"etc/ppd", u"spool/tmp", u"cache", u"run", u"log" })
        QDir(d).mkpath(QString::fromUtf16(sub));
    // Listen on a path makes cupsd serve a local domain socket, so this scheduler takes no network
    // port.
    const QString socket = d + u"/cups.sock"_s;
    const bool written
        = WriteText(d + u"/cupsd.conf"_s,
              u"Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
              "PageLogFormat \"%j copies=%{copies} collate=%{multiple-document-handling} "
              "Collate=%{Collate} orientation=%{orientation-requested} landscape=%{landscape} "
              "sides=%{sides} media=%{media}\"\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"_s.arg(socket))
        && WriteText(d + u"/cups-files.conf"_s,
            u"ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\nStateDir "
            u"%1/run\n"
            "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\nFileDevice No\n"_s
                .arg(d));
    // Job numbers of our own, so that the PDFs of test programs running side by side (named
    // after the job by cups-pdf) never meet.
    jobBase_ = 100 + int(getpid() % 1000000) * 100;
    // For example, pid 12345 gives 100 + 12345 * 100 = 1234600, so cupsd starts numbering at
    // 1234600 and OurJob accepts ids 1234600 to 1234699.
    if (!written || !WriteText(d + u"/cache/job.cache"_s, u"NextJobId %1\n"_s.arg(jobBase_)))
        return u"cannot write the scheduler's configuration"_s;

    cupsd_ = std::make_unique<QProcess>();
    // cupsd's error output goes straight to the test's own error output, so scheduler complaints
    // show up in the test log.
    cupsd_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should the test process die, the scheduler goes with it.
    cupsd_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -f keeps cupsd in the foreground, so this QProcess is the scheduler itself and terminate
    // reaches it; -c and -s name the two configuration files.
    cupsd_->start(cupsd, { u"-f"_s, u"-c"_s, d + u"/cupsd.conf"_s, u"-s"_s, d + u"/cups-files.conf"_s });
    if (!cupsd_->waitForStarted(5000))
        return u"cupsd did not start: "_s + cupsd_->errorString();
    // Set before any client call, so lpstat, lpadmin and libcups in this process and its children
    // all reach the private scheduler.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 ms for up to 15 s; a cupsd that exits ends the wait at once, and a timeout
    // stops the scheduler before reporting.
    while (waited.elapsed() < 15000) {
        if (cupsd_->state() != QProcess::Running)
            return u"cupsd ended at once (a container without the rights it needs?)"_s;
        int code = 0;
        // The scheduler counts as ready only when the socket file exists and lpstat -r reports it
        // running.
        if (QFileInfo::exists(socket) && Client(u"lpstat"_s, { u"-r"_s }, &code).contains(u"is running"_s))
            return QString();
        QThread::msleep(100);
    }
    Stop();
    return u"cupsd did not answer on its socket"_s;
}

// Sends SIGTERM, kills cupsd after 15 s, then drops the process object, so Running turns false and
// a second Stop returns at once.
void CupsServer::Stop()
{
    if (!cupsd_)
        return;
    if (cupsd_->state() != QProcess::NotRunning) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(15000)) {
            cupsd_->kill();
            cupsd_->waitForFinished();
        }
    }
    cupsd_.reset();
}

bool CupsServer::Running() const
{
    return cupsd_ && cupsd_->state() == QProcess::Running;
}

QString CupsServer::Client(const QString& program, const QStringList& args, int* exitCode) const
{
    return Run(program, args, exitCode);
}

QString CupsServer::AddPdfQueue()
{
    int code = 0;
    // -E enables the queue, cups-pdf:/ is the backend's device URI and -m picks the driver by its
    // model path.
    Client(u"lpadmin"_s, { u"-p"_s, kQueue, u"-E"_s, u"-v"_s, u"cups-pdf:/"_s, u"-m"_s, kPpd }, &code);
    // Only this first call's exit code decides success; the renderer option and the
    // default-printer call below do not fail the queue.
    if (code != 0)
        return u"lpadmin could not add the PDF queue"_s;
    // The PostScript step keeps the text searchable only when cairo writes it.
    Client(u"lpadmin"_s, { u"-p"_s, kQueue, u"-o"_s, u"pdftops-renderer-default=pdftocairo"_s }, &code);
    // Making the queue the default lets code that prints to the default printer reach it without
    // naming it.
    Client(u"lpadmin"_s, { u"-d"_s, kQueue }, &code);
    return QString();
}

void CupsServer::RemoveQueue()
{
    // No exit code is read, so removing a queue that is already gone passes silently.
    Client(u"lpadmin"_s, { u"-x"_s, kQueue });
}

bool CupsServer::OurJob(const QString& pdfName) const
{
    // A file whose name contains job_1234650 yields 1234650, which lies in [jobBase_, jobBase_ +
    // 100) for a base of 1234600, so it counts as this process's.
    static const QRegularExpression job(u"job_(\\d+)"_s);
    const QRegularExpressionMatch m = job.match(pdfName);
    if (!m.hasMatch())
        return true; // cups-pdf set not to name files after jobs: take every new one
    const int id = m.captured(1).toInt();
    return id >= jobBase_ && id < jobBase_ + 100;
}

QStringList CupsServer::OutputFolders() const
{
    // The folders are resolved for the effective user; with no passwd entry, Qt's home path is
    // used and ${USER} becomes empty.
    const passwd* pw = getpwuid(geteuid());
    const QString home = pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath();
    const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    // ~/PDF and the anonymous spool are searched even when there is no configuration file.
    QStringList folders { home + u"/PDF"_s, u"/var/spool/cups-pdf/ANONYMOUS"_s };
    QFile conf(u"/etc/cups/cups-pdf.conf"_s);
    if (conf.open(QIODevice::ReadOnly)) {
        static const QRegularExpression setting(u"^\\s*(Out|AnonDirName)\\s+(\\S+)"_s);
        // Each Out or AnonDirName line is put in front, so configured folders come before the
        // built-in ones; removeDuplicates keeps a folder's first place.
        for (const QString& line : QString::fromUtf8(conf.readAll()).split(u'\n')) {
            const QRegularExpressionMatch m = setting.match(line);
            if (m.hasMatch()) {
                QString folder = m.captured(2);
                folder.replace(u"${HOME}"_s, home).replace(u"${USER}"_s, user);
                folders.prepend(folder);
            }
        }
    }
    folders.removeDuplicates();
    return folders;
}

void CupsServer::MarkOutput()
{
    // Path and modification time are both kept, so a PDF later written over an old name still
    // counts as new.
    marked_.clear();
    for (const QString& folder : OutputFolders())
        for (const QFileInfo& f : QDir(folder).entryInfoList({ u"*.pdf"_s }, QDir::Files))
            marked_.insert(f.absoluteFilePath(), f.lastModified());
}

QStringList CupsServer::NewPdfs(int expected, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    QStringList found;
    for (;;) {
        int code = 0;
        // lpstat -o prints nothing when no job is pending; a failing lpstat counts as busy.
        const bool idle = Client(u"lpstat"_s, { u"-o"_s }, &code).trimmed().isEmpty() && code == 0;
        found.clear();
        QFileInfoList files;
        // A file is new when it was not marked or its time changed, and it must also come from
        // this process's job range.
        for (const QString& folder : OutputFolders())
            for (const QFileInfo& f : QDir(folder).entryInfoList({ u"*.pdf"_s }, QDir::Files))
                if ((!marked_.contains(f.absoluteFilePath())
                        || marked_.value(f.absoluteFilePath()) != f.lastModified())
                    && OurJob(f.fileName()))
                    files << f;
        // Oldest first, so several jobs come back in the order their files were last written.
        std::sort(files.begin(), files.end(),
            [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
        bool complete = true;
        for (const QFileInfo& f : files) {
            found << f.absoluteFilePath();
            // A PDF that pdfinfo cannot read, or reads as zero pages, is taken to be still being
            // written and keeps the wait going.
            complete = complete && ReadPdf(f.absoluteFilePath()).pages > 0;
        }
        // Returns once the queue is idle, every found PDF is readable and at least expected are
        // there, or at timeout with whatever was found; with expected 0, an idle queue returns at
        // once.
        if ((idle && complete && found.size() >= expected) || waited.elapsed() > timeoutMs)
            return found;
        QThread::msleep(200);
    }
}

QString CupsServer::PageLog() const
{
    // Empty before Start has made the scheduler's folder.
    if (!dir_)
        return QString();
    QFile f(dir_->path() + u"/log/page_log"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

PdfFacts ReadPdf(const QString& path)
{
    PdfFacts facts;
    int code = 0;
    const QString info = Run(u"pdfinfo"_s, { path }, &code);
    // If pdfinfo fails, the result has zero pages and no sizes.
    if (code != 0)
        return facts;
    static const QRegularExpression pages(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
    facts.pages = pages.match(info).captured(1).toInt();
    const QString sizes
        = Run(u"pdfinfo"_s, { u"-f"_s, u"1"_s, u"-l"_s, QString::number(facts.pages), path }, &code);
    static const QRegularExpression size(
        u"^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"_s, QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(sizes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        facts.pageSizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return facts;
}

QString PdfText(const QString& path, int page)
{
    QStringList args { u"-layout"_s };
    // -layout keeps the text's columns; with no page given, the whole document is converted, and -
    // sends the text to standard output.
    if (page > 0)
        args << u"-f"_s << QString::number(page) << u"-l"_s << QString::number(page);
    args << path << u"-"_s;
    return Run(u"pdftotext"_s, args, nullptr);
}
