/*
 * Runs one private scheduler for the whole test program as a gtest global environment, with the
 * PDF queue in place. It also gives each test a fresh mark on the output folders and removes the
 * PDFs the test received.
 */
#include "cupsenv.h"

#include "printing/printing.h"
#include "printing/qtprinter.h"

#include <QFile>

CupsEnvironment* gCups
    = static_cast<CupsEnvironment*>(::testing::AddGlobalTestEnvironment(new CupsEnvironment));

void CupsEnvironment::SetUp()
{
    reason = server.Start();
    if (reason.isEmpty())
        reason = server.AddPdfQueue();
    if (reason.isEmpty())
        billora::printing::InstallPrinting();
}

void PrepareCups()
{
    if (!gCups->reason.isEmpty())
        return;
    // Adds the queue again when none is installed, as happens after a test that removed it.
    if (billora::printing::PrinterNames().isEmpty()) {
        ASSERT_TRUE(gCups->server.AddPdfQueue().isEmpty());
    }
    gCups->server.MarkOutput();
}

void RemovePdfs(const QStringList& pdfs)
{
    // BILLORA_KEEP_PDFS=1 leaves them for a look.
    if (qEnvironmentVariableIsSet("BILLORA_KEEP_PDFS"))
        return;
    for (const QString& pdf : pdfs)
        QFile::remove(pdf);
}
