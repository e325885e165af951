#pragma once
// A private CUPS scheduler for the printing tests: its own configuration, spool, state and
// log folders under a temporary folder, reached through a local socket that CUPS_SERVER
// points this process (and the programs it starts) at.  The PDF printer is added with the
// set-up line the program documents; cups-pdf writes each job's PDF into its output folder
// (~/PDF/ by default, see /etc/cups/cups-pdf.conf), where NewPdfs finds it.
//
// The scheduler runs only as root (cups-pdf's backend needs it); Start says why it cannot
// run, and the tests then skip.  Stop, the destructor and the death of the test process end
// it, so no scheduler is left behind.

#include <QDateTime>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class CupsServer {
public:
    ~CupsServer();

    // Starts the scheduler; empty on success, else why it cannot run here.
    QString Start();
    void Stop();
    bool Running() const;

    // The PDF queue: added (the documented lpadmin line) or removed.
    QString AddPdfQueue();
    void RemoveQueue();

    // Runs a CUPS client program against the scheduler; its standard output.
    QString Client(const QString& program, const QStringList& args, int* exitCode = nullptr) const;

    // Remembers the PDFs already in cups-pdf's output folders.
    void MarkOutput();
    // Waits (up to `timeoutMs`) until the scheduler has no pending job and `expected` new
    // PDFs have arrived since MarkOutput; returns them oldest first (fewer on timeout).
    QStringList NewPdfs(int expected, int timeoutMs = 60000);

    // The scheduler's page log: one line per job with its copies, collation, sides and paper.
    QString PageLog() const;

private:
    QStringList OutputFolders() const;
    bool OurJob(const QString& pdfName) const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> cupsd_;
    QMap<QString, QDateTime> marked_;
    int jobBase_ = 1;
};

// What pdfinfo and pdftotext say about a PDF.
struct PdfFacts {
    int pages = 0;
    QList<QSizeF> pageSizes; // points, per page
};
PdfFacts ReadPdf(const QString& path);
// The text of one page (0: all pages), as pdftotext lays it out.
QString PdfText(const QString& path, int page = 0);
