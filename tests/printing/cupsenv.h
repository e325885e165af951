#pragma once
// The scheduler shared by the CUPS tests of one test program (libcups keeps the server it
// first talked to), and the checks they share.

#include "cupsserver.h"

#include <QSizeF>
#include <QStringList>
#include <gtest/gtest.h>

class CupsEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override { server.Stop(); }

    CupsServer server;
    QString reason; // why there is no scheduler; empty when there is one
};

extern CupsEnvironment* gCups;

// Skips the test (never passes it) where no scheduler can run.
#define REQUIRE_CUPS()                                                                                       \
    do {                                                                                                     \
        if (!gCups->reason.isEmpty())                                                                        \
            GTEST_SKIP() << "no CUPS scheduler: " << gCups->reason.toStdString();                            \
    } while (0)

// Puts the PDF queue back when a test removed it and marks the output folder.
void PrepareCups();
void RemovePdfs(const QStringList& pdfs);

// The A4 sheet, within a point.
inline void ExpectA4(const PdfFacts& pdf, bool landscape = false)
{
    const QSizeF a4 = landscape ? QSizeF(842, 595) : QSizeF(595, 842);
    ASSERT_EQ(pdf.pageSizes.size(), pdf.pages);
    for (const QSizeF& s : pdf.pageSizes) {
        EXPECT_NEAR(s.width(), a4.width(), 1.0);
        EXPECT_NEAR(s.height(), a4.height(), 1.0);
    }
}
