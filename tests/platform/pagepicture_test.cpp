/*
 * Exercises the page picture pipeline. RecordingCanvas turns canvas calls into records, and
 * PagePicture serializes, loads, dumps and replays them with Play. PainterCanvas then draws a
 * replay onto a QImage through QPainter. EveryRecordPage builds one page that holds each record
 * kind, and it feeds the round-trip, replay, truncation and damage tests, where Load must refuse
 * bad bytes with an EInOutError whose message names the fault. The later tests render pictures
 * with Render and judge them by the bounding box of non-white pixels that Ink returns. Two tests
 * check font pixel heights and the text measures that the recorder shares with TextMeasure.
 */
#include "platform/error.h"
#include "platform/pagepicture.h"
#include "platform/paintercanvas.h"
#include "platform/recordingcanvas.h"
#include "platform/textmeasure.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace billora;
using namespace Qt::Literals::StringLiterals;

namespace {

// A page that uses every record kind once, drawn through the canvas interface.
PagePicture EveryRecordPage()
{
    // 794 by 1123 pixels at 96 dpi is A4, the size the round-trip test expects back after loading.
    RecordingCanvas c(QSize(794, 1123), 96, 96);
    // Every font field is set away from its default, so a field that the format drops or misreads
    // makes the loaded page compare unequal.
    c.SetFont(CanvasFont {
        u"Liberation Serif"_s, 12.5, FontStyle::Bold | FontStyle::Italic, QColor(10, 20, 30), 900 });
    c.SetPen(CanvasPen { QColor(255, 0, 0), 3, PenStyle::DashDot });
    c.SetBrush(CanvasBrush { QColor(0, 0, 255, 128), BrushStyle::Cross });
    // The accented and CJK characters check that text survives serialization as Unicode, and two
    // alignment flags are combined in one value.
    c.TextOut(10, 20, u"Invoice \u00e9\u4e2d"_s, TextAlign::Right | TextAlign::Baseline);
    // An empty string at a negative x, with a clip rectangle, covers the edge cases of the text
    // record.
    c.TextOut(-5, 7, QString(), TextAlign::Center, CanvasRect(0, 0, 100, 50));
    c.Line(1, 2, 300, 2);
    c.Rectangle(CanvasRect(5, 6, 50, 60));
    c.Ellipse(CanvasRect(7, 8, 70, 80));
    c.RoundRect(CanvasRect(9, 10, 90, 100), 12, 14);
    c.FillRect(CanvasRect(0, 0, 794, 40), QColor(240, 240, 240));
    // The explicit length makes QByteArray take exactly these 15 bytes. They begin like a PNG but
    // are not one, and the round trip must keep them as opaque bytes.
    c.StretchPicture(CanvasRect(100, 100, 200, 200), QByteArray("\x89PNG not really", 15));
    c.SetClipRect(CanvasRect(1, 1, 2, 2));
    c.ResetClip();
    return c.TakePicture();
}

void PutU32(QByteArray& b, int at, quint32 v)
{
    // Overwrites four bytes at offset at with v in little-endian order, which the damage cases
    // rely on when they rewrite header and record fields; the caller must keep at + 4 within the
    // array.
    qToLittleEndian(v, b.data() + at);
}

} // namespace

TEST(PagePicture, SerializeLoadRoundTripKeepsEveryRecord)
{
    const PagePicture page = EveryRecordPage();
    // The 13 records are one per call in EveryRecordPage, since every state change there differs
    // from the recorder's defaults.
    ASSERT_EQ(page.Records().size(), 13u);
    const QByteArray bytes = page.Serialize();
    EXPECT_TRUE(PagePicture::HasSignature(bytes));
    const PagePicture loaded = PagePicture::Load(bytes);
    EXPECT_EQ(loaded, page);
    EXPECT_EQ(loaded.Size(), QSize(794, 1123));
    // Serializing the loaded page again gives the same bytes, so Load keeps everything Serialize
    // writes and the encoding is repeatable.
    EXPECT_EQ(loaded.Serialize(), bytes);
}

TEST(PagePicture, PlayOntoRecorderReproducesThePicture)
{
    const PagePicture page = EveryRecordPage();
    // The copy gets the page's size and resolution, so only the records can differ if the replay
    // goes wrong.
    RecordingCanvas copy(page.Size(), page.DpiX(), page.DpiY());
    page.Play(copy);
    // Play ends with a reset of the clip; everything before it is the same drawing.
    std::vector<PictureRecord> expected = page.Records();
    // EveryRecordPage already ends with a reset, so the copy holds two resets in a row: unlike an
    // unchanged font, pen or brush, a repeated clip reset is still recorded.
    expected.push_back(PictureResetClip {});
    EXPECT_EQ(copy.Picture().Records(), expected);
}

TEST(PagePicture, TextRecordsCarryTheFontInEffect)
{
    RecordingCanvas c(QSize(100, 100), 96, 96);
    // This text comes before any SetFont, so it must carry the default CanvasFont.
    c.TextOut(1, 2, u"plain"_s);
    CanvasFont bold;
    bold.style = FontStyle::Bold;
    c.SetFont(bold);
    // The line between the two texts shows that TextRecords keeps only text records while still
    // following the font set before the line.
    c.Line(0, 0, 1, 1);
    c.TextOut(3, 4, u"bold"_s, TextAlign::Right);
    const auto texts = c.Picture().TextRecords();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"plain"_s);
    EXPECT_EQ(texts[0].font, CanvasFont());
    EXPECT_EQ(texts[1].text, u"bold"_s);
    EXPECT_EQ(texts[1].x, 3);
    EXPECT_EQ(texts[1].align, TextAlign::Right);
    EXPECT_EQ(texts[1].font.style, FontStyle::Bold);
}

TEST(PagePicture, RecorderSkipsStateThatDidNotChange)
{
    // A fresh recorder already holds the default font, pen and brush, so setting those same values
    // is no change and nothing is recorded.
    RecordingCanvas c(QSize(10, 10), 96, 96);
    c.SetFont(CanvasFont());
    c.SetPen(CanvasPen());
    c.SetBrush(CanvasBrush());
    EXPECT_TRUE(c.Picture().Records().empty());
}

// A recorder that only measures (an export's page) keeps nothing, yet measures with the
// state it was given exactly as a recording one does.
TEST(PagePicture, MeasuringRecorderKeepsNothingAndMeasuresAlike)
{
    const PagePicture page = EveryRecordPage();
    RecordingCanvas measuring(page.Size(), page.DpiX(), page.DpiY());
    RecordingCanvas recording(page.Size(), page.DpiX(), page.DpiY());
    // Recording is switched off before the replay, yet Play's state changes must still update the
    // font, pen and brush that measuring uses.
    measuring.SetRecording(false);
    page.Play(measuring);
    page.Play(recording);
    EXPECT_TRUE(measuring.Picture().Records().empty());
    EXPECT_EQ(measuring.Font(), recording.Font());
    EXPECT_EQ(measuring.Pen(), recording.Pen());
    EXPECT_EQ(measuring.Brush(), recording.Brush());
    // The same string must measure the same on both recorders, which holds only if the
    // non-recording one applied the replayed font.
    EXPECT_EQ(measuring.TextExtent(u"Invoice 1,234.56"_s), recording.TextExtent(u"Invoice 1,234.56"_s));

    // Turning recording back on keeps only what follows it: the replay left nothing, so the one
    // line is the whole picture.
    measuring.SetRecording(true);
    measuring.Line(1, 2, 3, 4);
    const std::vector<PictureRecord> line { PictureLine { 1, 2, 3, 4 } };
    EXPECT_EQ(measuring.Picture().Records(), line);
}

TEST(PagePicture, EveryTruncationIsRefused)
{
    const QByteArray bytes = EveryRecordPage().Serialize();
    // Each prefix is tried, from the empty array up to one byte short of the whole, so no cut
    // point inside the header or inside any record may load.
    for (int len = 0; len < bytes.size(); ++len) {
        EXPECT_THROW(PagePicture::Load(bytes.left(len)), EInOutError) << "length " << len;
    }
}

TEST(PagePicture, DamagedHeadersAndRecordsAreRefusedWithAReason)
{
    const QByteArray good = EveryRecordPage().Serialize();
    // As the cases use them, the signature starts at byte 0, the version at 4, the width at 8, the
    // record count at 32 and the total length at 36, and each record keeps its length four bytes
    // after its start. The font record comes first because SetFont is EveryRecordPage's first
    // call.
    const int firstRecord = PagePicture::HeaderSize;
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char16_t* reason;
    };
    // Each case damages one field and names a fragment that the error message must contain, so a
    // refusal for the wrong reason also fails.
    const Case cases[] = {
        { "signature", [](QByteArray& b) { b[0] = 'X'; }, u"signature" },
        { "version", [](QByteArray& b) { b[4] = 2; }, u"version 2" },
        { "negative width", [](QByteArray& b) { PutU32(b, 8, 0xFFFFFFFFu); }, u"page size" },
        { "record count beyond the data", [](QByteArray& b) { PutU32(b, 32, 0x10000000u); },
            u"records cannot fit" },
        { "record count too small", [](QByteArray& b) { PutU32(b, 32, 1); }, u"follow the last record" },
        { "total length lies", [](QByteArray& b) { PutU32(b, 36, quint32(b.size() + 1)); }, u"declares" },
        { "record length past the end", [=](QByteArray& b) { PutU32(b, firstRecord + 4, 0x7FFFFFF0u); },
            u"runs past" },
        { "font style bits", [=](QByteArray& b) { b[firstRecord + 8 + 16] = char(0x80); }, u"font style" },
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the good bytes, so one field is damaged at a time.
        // 0xFFFFFFFF read as a signed width is -1, and 0x10000000 records cannot fit in data this
        // short.
        QByteArray bytes = good;
        c.damage(bytes);
        try {
            PagePicture::Load(bytes);
            // Reaching this line means Load returned; an exception of a type other than
            // EInOutError is not caught here and fails the test outright.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf16(c.reason))) << c.name << ": " << e.what();
        }
    }
}

TEST(PagePicture, UnknownRecordKindsAreSkipped)
{
    PagePicture page(QSize(10, 10), 96, 96);
    // A single line makes the damaged record the only one, so an empty result can only mean it was
    // skipped.
    page.Append(PictureLine { 1, 2, 3, 4 });
    QByteArray bytes = page.Serialize();
    // Turn the line into a kind from a later version: the record is skipped, not refused.
    bytes[PagePicture::HeaderSize] = char(200);
    EXPECT_TRUE(PagePicture::Load(bytes).Records().empty());
}

TEST(TextMeasure, FontsGetWholePixelHeightsAtTheScreenResolution)
{
    struct Case {
        double points, dpi;
        int pixels;
    };
    // The expected heights are points × dpi / 72 rounded to nearest: 10 pt at 96 dpi is 13.33 →
    // 13, 12 pt is 16, and 10 pt at 1200 dpi is 166.7 → 167. A negative size gives the same as its
    // positive one, and zero still gives 1 pixel.
    for (const Case& c : { Case { 10, 96, 13 }, Case { -10, 96, 13 }, Case { 12, 96, 16 },
             Case { 10, 1200, 167 }, Case { 0, 96, 1 } })
        EXPECT_EQ(FontPixelHeight(c.points, c.dpi), c.pixels) << c.points << "pt at " << c.dpi;
}

TEST(TextMeasure, RecorderMeasuresLikeTheMeasuringContext)
{
    TextMeasure measure(96);
    RecordingCanvas c(QSize(10, 10), 96, 96);
    CanvasFont font;
    font.size = 11;
    c.SetFont(font);
    const QString text = u"Total amount due"_s;
    // Both measure at 96 dpi, so the recorder's extent must equal TextMeasure's for the same font.
    EXPECT_EQ(c.TextExtent(text), measure.Extent(font, text));
    EXPECT_GT(measure.TextWidth(font, text), measure.TextWidth(font, u"Total"_s));
    // Empty text has zero width yet still has a positive line height.
    EXPECT_EQ(measure.TextWidth(font, QString()), 0);
    EXPECT_GT(measure.TextHeight(font, QString()), 0);
}

namespace {

QImage Render(const PagePicture& page, double scale = 1)
{
    // The image is the page size times scale, rounded, and the painter is scaled so the canvas
    // draws in page pixels; scale 2 therefore doubles every rectangle the tests check.
    QImage image(qRound(page.Width() * scale), qRound(page.Height() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PainterCanvas canvas(painter, page.DpiX(), page.DpiY());
    page.Play(canvas);
    return image;
}

// Bounding box of the pixels that are not white.
QRect Ink(const QImage& image)
{
    // A default QRect is null, and uniting a null rectangle with another gives the other, so an
    // all-white image returns a null box, which the tests catch with isNull.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(PainterCanvas, TextLandsOnTheSideItsAlignmentSays)
{
    struct Case {
        const char* name;
        quint16 align;
        bool inkLeftOfAnchor, inkRightOfAnchor;
    };
    for (const Case& c :
        { Case { "left", TextAlign::Left, false, true }, Case { "right", TextAlign::Right, true, false },
            Case { "center", TextAlign::Center, true, true } }) {
        RecordingCanvas rec(QSize(200, 40), 96, 96);
        rec.TextOut(100, 10, u"WWWW"_s, c.align);
        const QRect ink = Ink(Render(rec.Picture()));
        ASSERT_FALSE(ink.isNull()) << c.name;
        // Ink counts as left of the anchor at x = 100 only past 98, and as right of it only past
        // 102, so the few pixels next to the anchor decide neither case.
        EXPECT_EQ(ink.left() < 98, c.inkLeftOfAnchor) << c.name;
        EXPECT_EQ(ink.right() > 102, c.inkRightOfAnchor) << c.name;
        EXPECT_GE(ink.top(), 10) << c.name; // top alignment: nothing above the reference point
    }
}

TEST(PainterCanvas, ClipLimitsDrawingAndResetRestoresIt)
{
    RecordingCanvas rec(QSize(100, 100), 96, 96);
    // CanvasRect takes left, top, right and bottom, so this clip is the square from 10 to 20 on
    // both axes.
    rec.SetClipRect(CanvasRect(10, 10, 20, 20));
    rec.FillRect(CanvasRect(0, 0, 100, 100), QColor(0, 0, 0));
    rec.ResetClip();
    rec.FillRect(CanvasRect(50, 50, 60, 60), QColor(0, 0, 0));
    const QImage image = Render(rec.Picture());
    // (15, 15) lies inside the clip and (5, 5) outside it. (55, 55) is painted only because
    // ResetClip lifted the clip for the second fill.
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(55, 55), qRgb(0, 0, 0));
}

TEST(PainterCanvas, NestedPagePictureIsStretchedIntoItsRectangle)
{
    PagePicture inner(QSize(10, 10), 96, 96);
    inner.Append(PictureFillRect { CanvasRect(0, 0, 10, 10), QColor(0, 0, 0) });
    RecordingCanvas rec(QSize(100, 100), 96, 96);
    // The inner picture is entirely black, so stretched into left 20, top 30, right 60 and bottom
    // 50 it covers QRect(20, 30, 40, 20).
    rec.StretchPicture(CanvasRect(20, 30, 60, 50), inner.Serialize());
    rec.StretchPicture(CanvasRect(0, 0, 100, 100), QByteArray("BPIC damaged")); // draws nothing
    // Had the damaged bytes drawn anything, the ink box would reach toward the whole 100 by 100
    // rectangle given to them.
    EXPECT_EQ(Ink(Render(rec.Picture())), QRect(20, 30, 40, 20));
}

TEST(PainterCanvas, ImageBytesAreDecodedAndScaled)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The red square goes in as PNG bytes in memory, the form StretchPicture takes.
    red.save(&buffer, "PNG");
    RecordingCanvas rec(QSize(50, 50), 96, 96);
    rec.StretchPicture(CanvasRect(10, 10, 30, 20), png);
    const QImage image = Render(rec.Picture(), 2);
    // At scale 2 the rectangle from 10,10 to 30,20 covers 20 to 60 across and 20 to 40 down, so
    // (40, 30) is inside and the ink box is QRect(20, 20, 40, 20).
    EXPECT_EQ(image.pixel(40, 30), qRgb(255, 0, 0));
    EXPECT_EQ(Ink(image), QRect(20, 20, 40, 20));
}

TEST(PagePicture, DumpWritesOneReadableLinePerRecord)
{
    RecordingCanvas c(QSize(100, 100), 96, 96);
    CanvasFont font;
    font.family = u"Liberation Sans %1"_s; // a marker in a name must come out as written
    font.size = 9.5;
    c.SetFont(font);
    c.TextOut(10, 20, u"Total %2"_s, TextAlign::Right, CanvasRect(0, 0, 50, 30));
    c.SetPen(CanvasPen { QColor(255, 0, 0), 2, PenStyle::Dot });
    c.Line(1, 2, 3, 4);
    c.FillRect(CanvasRect(5, 6, 7, 8), QColor(0, 255, 0));
    c.StretchPicture(CanvasRect(0, 0, 10, 10), QByteArray(12, 'x'));
    // Colours print with alpha first, so the default font colour is opaque black #ff000000 and the
    // red pen is #ffff0000. The picture record shows only its byte count, and the %1 and %2
    // markers come out unreplaced.
    const QStringList expected = {
        u"font 9.5pt style=0 color=#ff000000 escapement=0 \"Liberation Sans %1\""_s,
        u"text 10,20 align=1 clip=0,0 50,30 \"Total %2\""_s,
        u"pen #ffff0000 width=2 style=2"_s,
        u"line 1,2 3,4"_s,
        u"fill 5,6 7,8 #ff00ff00"_s,
        u"picture 0,0 10,10 bytes=12"_s,
    };
    EXPECT_EQ(c.Picture().Dump(), expected);
}
