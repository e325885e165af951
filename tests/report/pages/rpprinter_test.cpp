/*
 * Tests for TRpPrinter, which records report pages into a stream, saves and reloads it as a report
 * file, and sends pages to a print target. A run is StartDocument, then NewPage before each page's
 * drawing on PageCanvas, then EndDocument or AbortDocument; Status moves from Ready through Busy
 * to Finished. Helpers build runs, read and write whole files, rewrite a file into the older
 * 124-byte header layout, and damage files so each refusal can be checked for the file name and a
 * reason. The shared print target and the preview interface factory are static settings, so tests
 * set them and put nullptr back after use.
 */
#include "platform/error.h"
#include "platform/recordingcanvas.h"
#include "report/pages/rpprinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using billora::CanvasRect;
using billora::PagePicture;

namespace {

// Records `pages` pages, each carrying its number in every text line.
void RecordRun(TRpPrinter& printer, int pages, int lines = 3)
{
    // The calls must come in this order: NewPage before StartDocument throws ERpError, as the
    // first test shows.
    printer.StartDocument();
    for (int p = 1; p <= pages; ++p) {
        printer.NewPage();
        billora::Canvas* c = printer.PageCanvas();
        // Sizes here are native units, tenths of a millimetre; at the screen's 96 dpi the
        // 2100-wide band becomes 794 pixels.
        c->FillRect(
            CanvasRect(0, 0, printer.DeviceWidth(2100), printer.DeviceHeight(200)), QColor(230, 230, 230));
        for (int l = 0; l < lines; ++l)
            c->TextOut(
                printer.DeviceX(127), printer.DeviceY(127 + 50 * l), u"page %1 line %2"_s.arg(p).arg(l));
    }
    printer.EndDocument();
}

// A page without text gives an empty string, so a comparison fails with a message instead of
// reading past an empty vector.
QString FirstText(const PagePicture& page)
{
    const auto texts = page.TextRecords();
    return texts.empty() ? QString() : texts.front().text;
}

// EXPECT rather than ASSERT, because a fatal gtest assertion can only return from a void function;
// on failure the result is empty.
QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// An ASSERT failure here returns only from this helper; the calling test keeps running.
void WriteAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    // Truncate matters because bad.brp and cut.brp are rewritten many times, and a shorter write
    // must not keep the tail of a longer one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Index n-1 holds page n, which is how the reload tests match pages.
std::vector<std::unique_ptr<PagePicture>> AllPages(TRpPrinter& printer)
{
    std::vector<std::unique_ptr<PagePicture>> out;
    for (int n = 1; n <= printer.PageCount(); ++n)
        out.push_back(printer.PageImage(n));
    return out;
}

// Collects the recorder's posted messages.
class MessageLog : public QObject {
public:
    // Each entry is the event type counted from QEvent::User, so 0 is a progress value and 1 a
    // finished page, paired with the event's WParam.
    std::vector<std::pair<int, qint64>> messages;
    bool event(QEvent* e) override
    {
        // Events that are not recorder messages go to QObject::event.
        if (auto* m = dynamic_cast<TRpMessageEvent*>(e)) {
            messages.emplace_back(int(m->type()) - int(QEvent::User), m->WParam());
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

TEST(RpPrinter, StateErrorsCarryTheSystemTexts)
{
    TRpPrinter printer;
    // In Ready there is no page to start, so NewPage throws with the text below.
    try {
        printer.NewPage();
        FAIL() << "NewPage before StartDocument";
    } catch (const ERpError& e) {
        EXPECT_EQ(e.Message(), u"Illegal call to NewPage"_s);
    }
    printer.StartDocument();
    printer.NewPage();
    printer.PageCanvas()->TextOut(1, 1, u"kept"_s);
    // StartDocument while Busy is refused, and the check shows the failed call left the open page
    // and the Busy state alone.
    try {
        printer.StartDocument();
        FAIL() << "StartDocument twice";
    } catch (const ERpError& e) {
        EXPECT_EQ(e.Message(), u"RpPrinter not ready"_s);
    }
    // The failed call changed nothing: the page being drawn is still there.
    EXPECT_EQ(printer.Status(), TRpPrinter::Busy);
    ASSERT_NE(printer.PageCanvas(), nullptr);
    printer.EndDocument();
    EXPECT_EQ(printer.Status(), TRpPrinter::Finished);
    // Finished refuses NewPage too; only StartDocument may begin a new run.
    EXPECT_THROW(printer.NewPage(), ERpError);
    ASSERT_EQ(printer.PageCount(), 1);
    EXPECT_EQ(FirstText(*printer.PageImage(1)), u"kept"_s);
}

TEST(RpPrinter, EmptyRunLeavesOnlyTheHeader)
{
    TRpPrinter printer;
    // PageImage answers nullptr rather than throwing when nothing was recorded.
    EXPECT_EQ(printer.PageImage(1), nullptr); // Ready answers nothing
    printer.StartDocument();
    printer.EndDocument();
    TRpStream* stream = printer.PageList().Stream();
    ASSERT_NE(stream, nullptr);
    // A run with no pages leaves the 128-byte header only; offset 8 holds the page count, 0 here.
    EXPECT_EQ(stream->Size(), 128);
    char header[128];
    stream->Seek(0);
    stream->ReadExactly(header, 128);
    EXPECT_EQ(qFromLittleEndian<quint16>(header), 3);
    EXPECT_EQ(qFromLittleEndian<quint16>(header + 2), 40);
    EXPECT_EQ(qFromLittleEndian<qint32>(header + 8), 0);
    EXPECT_EQ(printer.PageImage(1), nullptr);
}

TEST(RpPrinter, PagesAreFoundWalkingForwardAndBackward)
{
    TRpPrinter printer;
    RecordRun(printer, 12, 1);
    // Forward, backward, and scattered orders, including a repeat of 6, make the cursor move both
    // ways from wherever the last lookup left it.
    const std::vector<std::vector<int>> orders = {
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 },
        { 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 },
        { 6, 6, 2, 11, 1, 12, 7, 3 },
    };
    for (const auto& order : orders) {
        for (int n : order) {
            auto page = printer.PageImage(n);
            ASSERT_NE(page, nullptr) << n;
            EXPECT_EQ(FirstText(*page), u"page %1 line 0"_s.arg(n));
        }
    }
    // Numbers outside 1..PageCount give nullptr, not an error.
    EXPECT_EQ(printer.PageImage(0), nullptr);
    EXPECT_EQ(printer.PageImage(13), nullptr);
}

TEST(RpPrinter, PageBeingDrawnIsNotAvailableYet)
{
    TRpPrinter printer;
    printer.StartDocument();
    printer.NewPage();
    // A page becomes readable only when the next NewPage or EndDocument closes it.
    EXPECT_EQ(printer.PageImage(1), nullptr);
    printer.NewPage();
    EXPECT_NE(printer.PageImage(1), nullptr);
    EXPECT_EQ(printer.PageImage(2), nullptr);
    printer.EndDocument();
    EXPECT_NE(printer.PageImage(2), nullptr);
}

TEST(RpPrinter, StreamMovesToATemporaryFileAndPagesStayReadable)
{
    QString tempName;
    {
        // The second argument is a size limit for the in-memory stream; thirty text pages exceed
        // 3000, while two do not.
        TRpPrinter printer(false, 3000);
        printer.StartDocument();
        TRpStream* stream = printer.PageList().Stream();
        for (int p = 1; p <= 30; ++p) {
            printer.NewPage();
            printer.PageCanvas()->TextOut(10, 10, u"page %1"_s.arg(p));
            if (p == 2) {
                EXPECT_TRUE(stream->InMemory());
            }
        }
        printer.EndDocument();
        ASSERT_FALSE(stream->InMemory());
        tempName = stream->FileName();
        // The spill file is named BRP… and placed in the system temporary folder.
        EXPECT_TRUE(QFileInfo(tempName).fileName().startsWith(u"BRP"_s)) << tempName.toStdString();
        EXPECT_EQ(QFileInfo(tempName).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(QFile::exists(tempName));
        for (int n : { 30, 1, 17, 2 })
            EXPECT_EQ(FirstText(*printer.PageImage(n)), u"page %1"_s.arg(n));
    }
    // Destroying the printer at the end of the block deletes its temporary file.
    EXPECT_FALSE(QFile::exists(tempName)) << "temporary page file left behind";
}

TEST(RpPrinter, SavedFileReloadsWithIdenticalPages)
{
    QTemporaryDir dir;
    for (bool compressed : { false, true }) {
        // Both passes use a 4000 limit, so the stream has already moved to a file when it is
        // saved.
        TRpPrinter printer(false, 4000); // also crosses the memory limit
        printer.SetCompression(compressed);
        RecordRun(printer, 7, 20);
        // Pages are captured before saving so the reloaded copies can be compared with what was
        // drawn.
        const auto recorded = AllPages(printer);
        const QString name = dir.filePath(compressed ? u"c.brp"_s : u"u.brp"_s);
        ASSERT_TRUE(printer.SaveToFile(name));

        const QByteArray bytes = ReadAll(name);
        EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 8), 7);
        // Byte 25 of the header is the compression flag, 1 or 0.
        EXPECT_EQ(bytes[25], compressed ? 1 : 0);

        TRpPrinter loaded;
        loaded.LoadFromFile(name);
        EXPECT_EQ(loaded.Status(), TRpPrinter::Finished);
        EXPECT_TRUE(loaded.LoadedFromFile());
        EXPECT_EQ(loaded.Compression(), compressed);
        ASSERT_EQ(loaded.PageCount(), 7);
        for (int n = 7; n >= 1; --n)
            EXPECT_EQ(*loaded.PageImage(n), *recorded[size_t(n - 1)])
                << "page " << n << (compressed ? " compressed" : "");
        // Saving a loaded report gives the same bytes.
        ASSERT_TRUE(loaded.SaveToFile(dir.filePath(u"again.brp"_s)));
        // Saving a loaded report reproduces the file byte for byte, header included.
        EXPECT_EQ(ReadAll(dir.filePath(u"again.brp"_s)), bytes);
    }
}

TEST(RpPrinter, CompressionShrinksTextPages)
{
    QTemporaryDir dir;
    qint64 sizes[2];
    for (bool compressed : { false, true }) {
        TRpPrinter printer;
        printer.SetCompression(compressed);
        RecordRun(printer, 5, 60);
        printer.SaveToFile(dir.filePath(u"x.brp"_s));
        // sizes is indexed by the bool, so 0 is plain and 1 compressed; 60 repeated lines per page
        // give the coder much to shrink.
        sizes[compressed] = QFileInfo(dir.filePath(u"x.brp"_s)).size();
    }
    EXPECT_LT(sizes[1], sizes[0] * 2 / 3);
}

TEST(RpPrinter, SavingOutsideFinishedWritesNothing)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(u"r.brp"_s);
    TRpPrinter printer;
    // SaveToFile returns false in Ready and in Busy, and creates no file in either case.
    EXPECT_FALSE(printer.SaveToFile(name));
    printer.StartDocument();
    printer.NewPage();
    EXPECT_FALSE(printer.SaveToFile(name));
    EXPECT_FALSE(QFile::exists(name));
}

TEST(RpPrinter, FailedSaveNamesTheFileAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    TRpPrinter printer;
    RecordRun(printer, 1);
    const QString missingDir = dir.filePath(u"no/such/dir/r.brp"_s);
    try {
        printer.SaveToFile(missingDir);
        FAIL() << "saved into a missing folder";
    } catch (const EInOutError& e) {
        // The error message contains the full path that could not be written.
        EXPECT_TRUE(e.Message().contains(missingDir));
    }
    // A folder where the file should be: the folder is left alone.
    const QString clash = dir.filePath(u"clash.brp"_s);
    // A folder with the target's name makes the save throw, and the folder is not replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"clash.brp"_s));
    EXPECT_THROW(printer.SaveToFile(clash), EInOutError);
    EXPECT_TRUE(QFileInfo(clash).isDir());
}

TEST(RpPrinter, AbortedRunSavesWithItsTruePageCount)
{
    QTemporaryDir dir;
    TRpPrinter printer;
    printer.StartDocument();
    for (int p = 1; p <= 3; ++p) {
        printer.NewPage();
        printer.PageCanvas()->TextOut(0, 0, u"page %1"_s.arg(p));
    }
    // Aborting while page 3 is open still closes it, so the header counts three pages and page 3
    // reloads.
    printer.AbortDocument();
    EXPECT_EQ(printer.Status(), TRpPrinter::Finished);
    ASSERT_TRUE(printer.SaveToFile(dir.filePath(u"a.brp"_s)));
    TRpPrinter loaded;
    loaded.LoadFromFile(dir.filePath(u"a.brp"_s));
    ASSERT_EQ(loaded.PageCount(), 3);
    EXPECT_EQ(FirstText(*loaded.PageImage(3)), u"page 3"_s);
}

TEST(RpPrinter, LoadingReplacesARunInProgress)
{
    QTemporaryDir dir;
    TRpPrinter source;
    RecordRun(source, 2);
    source.SaveToFile(dir.filePath(u"s.brp"_s));

    TRpPrinter printer;
    // These hooks are set only to show that LoadFromFile clears them.
    printer.OnExport = [](TRpExportFilter&) {};
    printer.OnPrintSetup = [] {};
    printer.PreviewRoutine = [](TRpPrinter&) {};
    printer.StartDocument();
    for (int p = 0; p < 5; ++p)
        printer.NewPage();
    printer.LoadFromFile(dir.filePath(u"s.brp"_s));
    // Loading over a Busy run marks it Cancelled and replaces its five pages with the file's two.
    EXPECT_TRUE(printer.Cancelled()); // the run that was cleared away is told to stop
    EXPECT_EQ(printer.Status(), TRpPrinter::Finished);
    EXPECT_EQ(printer.PageCount(), 2);
    EXPECT_FALSE(printer.OnExport);
    EXPECT_FALSE(printer.OnPrintSetup);
    EXPECT_FALSE(printer.PreviewRoutine);
    EXPECT_EQ(FirstText(*printer.PageImage(2)), u"page 2 line 0"_s);

    // A file that is refused leaves an empty, ready recorder, not the previous pages.
    WriteAll(dir.filePath(u"bad.brp"_s), QByteArray(200, 'x'));
    // A refused load drops the report that was loaded before it: no stream is left, and saving
    // returns false.
    EXPECT_THROW(printer.LoadFromFile(dir.filePath(u"bad.brp"_s)), EInOutError);
    EXPECT_EQ(printer.Status(), TRpPrinter::Ready);
    EXPECT_EQ(printer.PageCount(), 0);
    EXPECT_EQ(printer.PageList().Stream(), nullptr);
    EXPECT_FALSE(printer.SaveToFile(dir.filePath(u"nothing.brp"_s)));
}

TEST(RpPrinter, LoadingDerivesPaperFromTheFirstPage)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        int width, length; // native units of the recorded page
        TRpPaperSize size;
        TPrinterOrientation orientation;
    };
    const Case cases[] = {
        { "A4 portrait gives the later equal size", 2100, 2970, TRpPaperSize::A4Small, poPortrait },
        { "A4 landscape", 2970, 2100, TRpPaperSize::A4Small, poLandscape },
        // Note (279.0 mm) falls in the same 4 mm units as Letter and comes last in the table.
        { "Letter gives Note", 2159, 2794, TRpPaperSize::Note, poPortrait },
        { "Folio", 2159, 3302, TRpPaperSize::Folio, poPortrait },
        { "Legal", 2159, 3556, TRpPaperSize::Legal, poPortrait },
        { "Ledger is Tabloid turned, and comes later", 4318, 2794, TRpPaperSize::rp11X17, poLandscape },
        { "100 mm square gives E sheet", 1000, 1000, TRpPaperSize::ESheet, poPortrait },
        { "no match leaves the default", 1234, 567, TRpPaperSize::A4, poPortrait },
    };
    for (const Case& c : cases) {
        TRpPrinter printer;
        // Custom paper makes the recorded page exactly width by length, and loading maps that
        // first page's size back to a named paper and an orientation.
        printer.SetPaperSize(TRpPaperSize::Custom);
        printer.SetPaperWidth(c.width);
        printer.SetPaperLength(c.length);
        RecordRun(printer, 1);
        printer.SaveToFile(dir.filePath(u"p.brp"_s));
        TRpPrinter loaded;
        loaded.LoadFromFile(dir.filePath(u"p.brp"_s));
        EXPECT_EQ(loaded.Settings().PaperSize, c.size) << c.name;
        EXPECT_EQ(loaded.Settings().Orientation, c.orientation) << c.name;
    }
}

namespace {

// The same report in the older layout: a 124-byte header and every offset 4 lower.
QByteArray ToOldHeader(const QByteArray& file)
{
    // The older layout moves the fields after the first 12 bytes: the date from offset 16 to 12
    // and the compression flag from 25 to 21.
    QByteArray out(124, '\0');
    std::memcpy(out.data(), file.constData(), 12); // 3, 40, reserved, page count
    std::memcpy(out.data() + 12, file.constData() + 16, 8); // date
    out[21] = file[25]; // compressed flag
    // Each record is laid out as page number, offset of the next record, payload, then the
    // record's own offset; the last record's next offset equals the file size, which ends the
    // loop.
    qint64 pos = 128;
    while (pos < file.size()) {
        const qint32 number = qFromLittleEndian<qint32>(file.constData() + pos);
        const qint32 next = qFromLittleEndian<qint32>(file.constData() + pos + 4);
        char buf[4];
        qToLittleEndian<qint32>(number, buf);
        out.append(buf, 4);
        // Every absolute offset drops by 4, because the header is 4 bytes shorter: a record at 128
        // whose next is 300 is written with next 296.
        qToLittleEndian<qint32>(next - 4, buf);
        out.append(buf, 4);
        // The payload runs from pos+8 up to the trailing offset field at next-4, so this record
        // copies 160 bytes.
        out.append(file.mid(pos + 8, next - 4 - (pos + 8)));
        // The trailer holds the record's own offset in the new layout, 124 for the first record.
        qToLittleEndian<qint32>(qint32(pos - 4), buf);
        out.append(buf, 4);
        pos = next;
    }
    return out;
}

} // namespace

TEST(RpPrinter, OlderHeaderIsReadWithItsPagesIntact)
{
    QTemporaryDir dir;
    for (bool compressed : { false, true }) {
        TRpPrinter printer;
        printer.SetCompression(compressed);
        RecordRun(printer, 4);
        const auto recorded = AllPages(printer);
        printer.SaveToFile(dir.filePath(u"new.brp"_s));
        WriteAll(dir.filePath(u"old.brp"_s), ToOldHeader(ReadAll(dir.filePath(u"new.brp"_s))));

        TRpPrinter loaded;
        loaded.LoadFromFile(dir.filePath(u"old.brp"_s));
        // Loading detects the 124-byte header and keeps reading pages with the shifted offsets.
        EXPECT_EQ(loaded.PageList().StreamHeaderSize(), 124);
        EXPECT_EQ(loaded.Compression(), compressed);
        ASSERT_EQ(loaded.PageCount(), 4);
        for (int n : { 4, 1, 3, 2 })
            EXPECT_EQ(*loaded.PageImage(n), *recorded[size_t(n - 1)]) << n;
    }
    // A header with no pages at all is recognised by its length.
    WriteAll(dir.filePath(u"empty.brp"_s),
        ToOldHeader(QByteArray::fromHex("0300280000000000") + QByteArray(120, '\0')));
    TRpPrinter empty;
    empty.LoadFromFile(dir.filePath(u"empty.brp"_s));
    EXPECT_EQ(empty.PageCount(), 0);
}

namespace {

// Loads `name` and reads every page; returns the error message, or empty when all went well.
QString LoadAndReadAll(const QString& name)
{
    // Reading backward and then forward makes every link get checked in both walk directions; only
    // EInOutError is caught, so any other exception fails the test.
    try {
        TRpPrinter printer;
        printer.LoadFromFile(name);
        for (int n = printer.PageCount(); n >= 1; --n)
            printer.PageImage(n);
        for (int n = 1; n <= printer.PageCount(); ++n)
            printer.PageImage(n);
    } catch (const EInOutError& e) {
        return e.Message();
    }
    return QString();
}

void PutInt32(QByteArray& b, qint64 at, qint32 v)
{
    // The value overwrites four bytes in place, so at+4 must not pass the end of b.
    qToLittleEndian<qint32>(v, b.data() + at);
}

} // namespace

TEST(RpPrinter, EveryTruncationOfAReportFileIsRefused)
{
    QTemporaryDir dir;
    for (bool compressed : { false, true }) {
        TRpPrinter printer;
        printer.SetCompression(compressed);
        RecordRun(printer, 3, 2);
        printer.SaveToFile(dir.filePath(u"good.brp"_s));
        const QByteArray good = ReadAll(dir.filePath(u"good.brp"_s));
        // The uncut file must load cleanly; otherwise every refusal below would prove nothing.
        ASSERT_TRUE(LoadAndReadAll(dir.filePath(u"good.brp"_s)).isEmpty());
        const QString cut = dir.filePath(u"cut.brp"_s);
        // Every prefix, from 0 bytes to one short of the whole file, must be refused with a
        // message that names the file.
        for (int len = 0; len < good.size(); ++len) {
            WriteAll(cut, good.left(len));
            const QString error = LoadAndReadAll(cut);
            EXPECT_TRUE(error.contains(cut)) << (compressed ? "compressed" : "plain") << " file cut at "
                                             << len << ": " << error.toStdString();
        }
    }
}

TEST(RpPrinter, HostileReportFilesAreRefusedWithAReason)
{
    QTemporaryDir dir;
    QByteArray plain, packed;
    for (bool compressed : { false, true }) {
        TRpPrinter printer;
        printer.SetCompression(compressed);
        RecordRun(printer, 3, 2);
        printer.SaveToFile(dir.filePath(u"g.brp"_s));
        (compressed ? packed : plain) = ReadAll(dir.filePath(u"g.brp"_s));
    }
    // second is record 1's next field at 132, so the offset of record 2; third is read the same
    // way from record 2.
    const qint32 second = qFromLittleEndian<qint32>(plain.constData() + 128 + 4);
    const qint32 third = qFromLittleEndian<qint32>(plain.constData() + second + 4);
    struct Case {
        const char* name;
        bool compressed;
        std::function<void(QByteArray&)> damage;
        const char16_t* reason;
    };
    const Case cases[] = {
        { "not a report file", false, [](QByteArray& b) { b[0] = 7; }, u"is not a report file" },
        { "huge page count", false, [](QByteArray& b) { PutInt32(b, 8, 0x7FFFFFFF); },
            u"claims 2147483647 pages" },
        { "negative page count", false, [](QByteArray& b) { PutInt32(b, 8, -3); }, u"page count is -3" },
        { "count one too many", false, [](QByteArray& b) { PutInt32(b, 8, 4); }, u"promises 4 pages" },
        { "next points outside", false, [=](QByteArray& b) { PutInt32(b, second + 4, 0x40000000); },
            u"outside" },
        { "next points backwards", false, [=](QByteArray& b) { PutInt32(b, second + 4, 128); }, u"outside" },
        { "start field disagrees", false, [=](QByteArray& b) { PutInt32(b, third - 4, 128); },
            u"does not end with its own offset" },
        { "page numbers out of order", false, [=](QByteArray& b) { PutInt32(b, second, 3); },
            u"carries page number 3 instead of 2" },
        { "damaged picture", false, [=](QByteArray& b) { b[second + 8] = 'X'; }, u"page 2: page picture" },
        { "compressed length beyond its codes", true, [](QByteArray& b) { PutInt32(b, 136, 0x10000000); },
            u"cannot hold" },
        { "compressed length negative", true, [](QByteArray& b) { PutInt32(b, 136, -1); }, u"cannot hold" },
        { "compressed page decodes past its length", true,
            [](QByteArray& b) {
                // Offset 136 is the first word after record 1's number and next fields; the cases
                // call it the compressed length.
                const qint32 n = qFromLittleEndian<qint32>(b.constData() + 136);
                const qint32 next = qFromLittleEndian<qint32>(b.constData() + 132);
                // The page's codes run from 140 to next-4; with one code taking at least one bit,
                // (next-4-140)*8 is a length the size check still allows, and the min keeps the
                // new length under that bound. For a 100-byte payload, a length of 300 becomes
                // min(1200, 800) = 800, which decodes past the end of the codes.
                PutInt32(b, 136, qMin<qint32>(n * 4, (next - 4 - 140) * 8));
            },
            u"page 1: compressed page data ends inside a code" },
    };
    const QString name = dir.filePath(u"bad.brp"_s);
    for (const Case& c : cases) {
        // Each case damages a fresh copy of the good bytes, so damage never builds up from case to
        // case.
        QByteArray bytes = c.compressed ? packed : plain;
        c.damage(bytes);
        WriteAll(name, bytes);
        const QString error = LoadAndReadAll(name);
        EXPECT_TRUE(error.contains(name)) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf16(c.reason))) << c.name << ": " << error.toStdString();
    }
    // A file that does not exist is refused with its name too.
    EXPECT_TRUE(LoadAndReadAll(dir.filePath(u"missing.brp"_s)).contains(u"missing.brp"_s));
}

TEST(RpPrinter, LinksThatTurnBackAreCaughtWhileWalking)
{
    // Page records whose links are individually plausible but lead the walk in circles are
    // found when the walk changes direction; build one by swapping two page numbers after the
    // file was accepted, then walk from the end.
    QTemporaryDir dir;
    TRpPrinter printer;
    RecordRun(printer, 4, 1);
    printer.SaveToFile(dir.filePath(u"l.brp"_s));
    TRpPrinter loaded;
    loaded.LoadFromFile(dir.filePath(u"l.brp"_s));
    QByteArray bytes = ReadAll(dir.filePath(u"l.brp"_s));
    const qint32 second = qFromLittleEndian<qint32>(bytes.constData() + 128 + 4);
    const qint32 third = qFromLittleEndian<qint32>(bytes.constData() + second + 4);
    // Records 1, 2, and 4 still link correctly; only record 3's number field changes.
    PutInt32(bytes, third, 1); // page 3's record now claims to be page 1
    {
        // ReadWrite without Truncate overwrites the file in place, so the already loaded printer
        // reads the changed bytes.
        QFile f(dir.filePath(u"l.brp"_s)); // same inode: the loaded stream sees the change
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(bytes);
    }
    // PageImage(4) moves the cursor to the end; walking back to 2 then meets record 3 numbered 1,
    // and the error says the links loop.
    loaded.PageImage(4); // the cursor is now at the end
    try {
        loaded.PageImage(2);
        FAIL() << "walk accepted a record numbered 1 after page 4";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(u"loop"_s)) << e.what();
    }
}

TEST(RpPrinter, PostsProgressAndPageMessages)
{
    MessageLog log;
    TRpPrinter printer;
    // The target receives the messages as posted events.
    printer.SetProgressTarget(&log);
    printer.StartDocument();
    printer.NewPage();
    printer.SetProgressValue(40);
    printer.NewPage();
    printer.NewPage();
    printer.EndDocument(); // runs pending messages itself
    QCoreApplication::processEvents();
    // Page 1's message follows the progress value 40 set before page 2 began, so each page message
    // is posted when the page is closed by the next NewPage or by EndDocument.
    const std::vector<std::pair<int, qint64>> expected = { { 0, 40 }, { 1, 1 }, { 1, 2 }, { 1, 3 } };
    EXPECT_EQ(log.messages, expected);
    EXPECT_EQ(printer.ProgressValue(), 40);
}

TEST(RpPrinter, ClosingThePreviewCancelsABusyRun)
{
    TRpPrinter printer;
    int closed = 0;
    printer.OnPreviewClosed = [&] { ++closed; };
    // Turning the preview off when it was not showing fires no callback.
    printer.SetShowingPreview(false);
    EXPECT_EQ(closed, 0); // it was not showing
    printer.SetShowingPreview(true);
    printer.StartDocument();
    // Closing the preview during a Busy run calls OnPreviewClosed once and cancels the run.
    printer.SetShowingPreview(false);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(printer.Cancelled());
}

TEST(RpPrinter, ShowPreviewUsesTheReportsRoutineOrTheRegisteredWindow)
{
    TRpPrinter printer;
    // With no PreviewRoutine and no registered interface class, ShowPreview throws.
    EXPECT_THROW(printer.ShowPreview(), ERpError);
    TRpPrinter* seen = nullptr;
    printer.PreviewRoutine = [&](TRpPrinter& p) { seen = &p; };
    printer.ShowPreview();
    EXPECT_EQ(seen, &printer);

    struct Preview : TRpPreviewInterface {
        QObject* window;
        explicit Preview(QObject* w)
            : window(w)
        {
        }
        QObject* ShowPreviewWindow(TRpPrinter&) override { return window; }
    };
    QObject window;
    // The factory is static and shared by every printer, so it is cleared at the end to keep it
    // out of later tests.
    TRpPrinter::SetPreviewInterfaceClass([&] { return std::make_unique<Preview>(&window); });
    TRpPrinter other;
    other.ShowPreview();
    // PreviewWindow is the object that ShowPreviewWindow returned.
    EXPECT_EQ(other.PreviewWindow(), &window);
    TRpPrinter::SetPreviewInterfaceClass(nullptr);
}

namespace {

// A printer of our own for the recorder's printer side: each sheet is recorded.
class SheetRecorder : public TRpPrintTarget {
public:
    double dpi = 254; // one pixel per native unit
    // Reported through ReadSettings as the printable area's offset; DeviceX and DeviceY subtract
    // it.
    int leftOffset = 0, topOffset = 0;
    bool printing = false;
    // StartJob makes the first canvas and NewSheet each further one, so SheetCanvas, which returns
    // the last, needs StartJob to have run.
    std::vector<std::unique_ptr<billora::RecordingCanvas>> sheets;
    // The calls in order, to check that settings are applied before the job starts and that the
    // job ends.
    std::vector<QString> calls;

    int PrinterCount() const override { return 1; }
    void ReadSettings(TPrinterSettings& s) override
    {
        s.DpiX = s.DpiY = dpi;
        s.LeftOffset = leftOffset;
        s.TopOffset = topOffset;
    }
    void ApplySettings(TPrinterSettings&) override { calls.push_back(u"apply"_s); }
    bool Printing() const override { return printing; }
    void StartJob(const QString& title) override
    {
        printing = true;
        calls.push_back(u"start "_s + title);
        NewCanvas();
    }
    void NewSheet() override
    {
        calls.push_back(u"sheet"_s);
        NewCanvas();
    }
    void EndJob() override
    {
        printing = false;
        calls.push_back(u"end"_s);
    }
    void AbortJob() override
    {
        printing = false;
        calls.push_back(u"abort"_s);
    }
    billora::Canvas* SheetCanvas() override { return sheets.back().get(); }
    double DpiX() const override { return dpi; }
    double DpiY() const override { return dpi; }
    QSize SheetSize() const override { return QSize(2100, 2970); }

private:
    void NewCanvas()
    {
        sheets.push_back(std::make_unique<billora::RecordingCanvas>(QSize(2100, 2970), dpi, dpi));
    }
};

} // namespace

TEST(RpPrinter, PrinterRunPrintsOnlyItsPageRange)
{
    struct Case {
        int first, last;
        std::vector<int> printed;
    };
    // 0 leaves a bound open: 0–0 prints all five pages, 2–0 prints from page 2 on, and 0–3 prints
    // up to page 3.
    for (const Case& c : { Case { 0, 0, { 1, 2, 3, 4, 5 } }, Case { 2, 0, { 2, 3, 4, 5 } },
             Case { 0, 3, { 1, 2, 3 } }, Case { 2, 4, { 2, 3, 4 } } }) {
        SheetRecorder sheets;
        // Clearing the factory makes the constructor take the shared target; clearing the shared
        // target right after construction does not take it from this printer, which still prints
        // to sheets.
        TRpPrinter::SetPrintTargetFactory(nullptr);
        TRpPrinter::SetSharedPrintTarget(&sheets);
        TRpPrinter printer(true);
        TRpPrinter::SetSharedPrintTarget(nullptr);
        ASSERT_TRUE(printer.PrinterAvailable());
        printer.SetDestination(TRpPrinter::ToPrinter);
        printer.SetTitle(u"Invoice"_s);
        printer.SetFirstPage(c.first);
        printer.SetLastPage(c.last);
        bool finished = false;
        printer.OnPrintFinished = [&] { finished = true; };
        RecordRun(printer, 5, 1);
        EXPECT_TRUE(finished);
        std::vector<int> printed;
        for (const auto& sheet : sheets.sheets)
            printed.push_back(FirstText(sheet->Picture()).mid(5, 1).toInt());
        EXPECT_EQ(printed, c.printed) << c.first << "-" << c.last;
        EXPECT_EQ(sheets.calls.front(), u"apply"_s);
        EXPECT_EQ(sheets.calls[1], u"start Invoice"_s);
        EXPECT_EQ(sheets.calls.back(), u"end"_s);
        // A run sent to a printer keeps no recorded pages.
        EXPECT_EQ(printer.PageImage(1), nullptr); // nothing was recorded
    }
}

TEST(RpPrinter, DeviceCoordinatesRoundHalvesToEvenFromThePaperEdge)
{
    SheetRecorder sheets;
    sheets.leftOffset = 50;
    sheets.topOffset = 30;
    TRpPrinter::SetSharedPrintTarget(&sheets);
    TRpPrinter printer(true);
    TRpPrinter::SetSharedPrintTarget(nullptr);
    printer.SetDestination(TRpPrinter::ToPrinter);
    printer.StartDocument();
    // At 254 dpi one native unit is one pixel, so XFactor is 1.
    EXPECT_EQ(printer.XFactor(), 1);
    struct Case {
        long double native;
        int pixels;
    };
    // Halves round to even: 2.5 → 2, 3.5 → 4, -2.5 → -2, 0.5 → 0, 1.5 → 2; other values round to
    // the nearest, so 2.4 → 2.
    for (const Case& c : { Case { 2.5L, 2 }, Case { 3.5L, 4 }, Case { -2.5L, -2 }, Case { 0.5L, 0 },
             Case { 1.5L, 2 }, Case { 2.4L, 2 } })
        EXPECT_EQ(printer.DeviceWidth(c.native), c.pixels) << double(c.native);
    // Positions are measured from the paper edge: native 0 lies 50 pixels left of the printable
    // area, and 52.5 becomes 2.5 - 0 rounds to 2 after the offset.
    EXPECT_EQ(printer.DeviceX(0), -50);
    EXPECT_EQ(printer.DeviceY(0), -30);
    EXPECT_EQ(printer.DeviceX(52.5L), 2);
    // Aborting a run sent to a printer also ends in Finished.
    printer.AbortDocument();
    EXPECT_EQ(printer.Status(), TRpPrinter::Finished);
}

TEST(RpPrinter, RecordedPagesUseTheScreenResolution)
{
    TRpPrinter printer; // A4 portrait by default
    EXPECT_EQ(printer.PaperWidth(), 2100);
    EXPECT_EQ(printer.PaperLength(), 2970);
    printer.SetOrientation(poLandscape);
    // Landscape swaps the page's width and length but keeps the paper's own dimensions.
    EXPECT_EQ(printer.PageWidth(), 2970);
    EXPECT_EQ(printer.PageLength(), 2100);
    printer.SetOrientation(poPortrait);
    RecordRun(printer, 1);
    // Recorded pages use 96 dpi: 2100 × 96/254 = 793.7 rounds to 794, and 2970 gives 1122.5 →
    // 1123.
    EXPECT_DOUBLE_EQ(double(printer.XFactor()), 96.0 / 254.0);
    const auto page = printer.PageImage(1);
    EXPECT_EQ(page->Size(), QSize(794, 1123)); // 2100 and 2970 tenths of a millimetre at 96 dpi
    // 127 × 96/254 is exactly 48.
    EXPECT_EQ(printer.DeviceX(127), 48);
}
