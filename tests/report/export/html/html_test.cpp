// The HTML writer: the page head, texts with their escapes, colours, alignment and links,
// the blocks of rules, bars and rectangles, pictures beside the page, database picture sizes
// and failures.

#include "../../generation/genfixture.h"

#include "platform/error.h"
#include "platform/jpeg.h"
#include "platform/textmeasure.h"
#include "report/controls/rphrule.h"
#include "report/controls/rphtmllabel.h"
#include "report/controls/rpimage.h"
#include "report/controls/rpshape.h"
#include "report/export/html/rphtmlfilter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Reads a whole written file as UTF-8. A failed open is recorded as a test failure, and the
// function then returns whatever was read.
QString ReadAll(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return QString::fromUtf8(f.readAll());
}

// The page written by one export whose body is made by `body` on a started filter.
QString Export(const std::function<void(TRpGHTMLDocumentFilter&)>& body, const QString& file,
    TCustomReport* owner = nullptr)
{
    // Drives a filter through the call order of a real run: Start, a first EndPage before any
    // page, NewPage, the body, EndPage and Finish. The page is read back only after Finish.
    TRpGHTMLDocumentFilter filter(file);
    // A null owner is allowed. Only hyperlink markers need an owner, to look up their label.
    filter.SetOwner(owner);
    filter.Start(2100, 2970, TFont());
    filter.EndPage();
    filter.NewPage();
    body(filter);
    filter.EndPage();
    filter.Finish();
    return ReadAll(file);
}

// The lines between <body ...> and </body>.
QStringList BodyLines(const QString& page)
{
    // The writer ends every line with CRLF, so splitting on it gives one entry per written line.
    QStringList lines = page.split(u"\r\n"_s);
    // Matches the body tag exactly, including its two spaces. If the tag text changes, start
    // becomes -1 and the check below reports it.
    const qsizetype start = lines.indexOf(u"<body  bgcolor=\"#FFFFFF\" >"_s);
    const qsizetype end = lines.indexOf(u"</body>"_s);
    EXPECT_GE(start, 0) << page.toStdString();
    EXPECT_GT(end, start);
    // Leaves out both the <body> and </body> lines themselves.
    return lines.mid(start + 1, end - start - 1);
}

TEST(HtmlFilter, PageIsUtf8WithAnEscapedTitle)
{
    QTemporaryDir dir;
    // The file name carries &, <, > and a quote. The title is expected with the first three
    // escaped and the quote left as it is.
    const QString file = dir.filePath(u"a&b <\"x\">.htm"_s);
    const QString page = Export(
        [](TRpGHTMLDocumentFilter& f) {
            f.TextOut(0, 0, TFont(), Qt::white, taLeftJustify, u"Grüße 中文 😀"_s);
        },
        file);
    EXPECT_TRUE(page.startsWith(u"<html>\r\n<head>\r\n <meta charset=\"utf-8\">\r\n <title>"_s
        + QString(file).replace(u"&"_s, u"&amp;"_s).replace(u"<"_s, u"&lt;"_s).replace(u">"_s, u"&gt;"_s)
        + u"</title>\r\n</head>\r\n<body  bgcolor=\"#FFFFFF\" >\r\n"_s))
        << page.toStdString();
    // Spaces become &nbsp;, while accented, CJK and emoji characters pass through as UTF-8 text.
    EXPECT_TRUE(page.contains(u"\r\nGrüße&nbsp;中文&nbsp;😀\r\n</DIV>\r\n"_s));
    EXPECT_TRUE(page.endsWith(u"</body>\r\n</html>\r\n"_s));
}

struct TextCase {
    // Test-case label, printed by PrintTo and used as the parameterized test's name suffix.
    const char* name;
    QString text;
    TAlignment alignment;
    TFont font;
    // Expected CSS after the fixed position part. In order it holds family, size, italic, weight,
    // decoration and then colour, and only the properties that apply.
    QString style; // the style line after top and left
    // Expected single line of text between the opening div and </DIV>.
    QString body;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds a font with the given style bits and colour; family and size default to Arial 10.
TFont Font(quint8 style, QColor color, QString family = u"Arial"_s, double size = 10)
{
    TFont f;
    f.family = family;
    f.size = size;
    f.style = style;
    f.color = color;
    return f;
}

class HtmlText : public ::testing::TestWithParam<TextCase> { };

TEST_P(HtmlText, IsABlockAtItsPosition)
{
    const TextCase& c = GetParam();
    QTemporaryDir dir;
    // 254 native units are one inch: 96 pixels.
    const QStringList lines = BodyLines(Export(
        [&](TRpGHTMLDocumentFilter& f) { f.TextOut(508, 254, c.font, Qt::white, c.alignment, c.text); },
        dir.filePath(u"t.htm"_s)));
    // Each TextOut writes three lines: the positioned div, the escaped text and the closing
    // </DIV>.
    ASSERT_EQ(lines.size(), 3);
    int left = 192;
    // The expected left uses the same width measure for the font, so the check holds whatever
    // metrics the platform font gives.
    const int w = billora::TextMeasure().TextWidth(c.font, c.text);
    // Right-aligned text ends at the anchor, so the full width is subtracted. Centred text loses
    // half, with integer division: a width of 75 moves left by 37.
    if (c.alignment == taRightJustify)
        left -= w;
    else if (c.alignment == taCenter)
        left -= w / 2;
    EXPECT_EQ(
        lines[0], u"<div style=\"position:absolute;top:96px;left:%1px;"_s.arg(left) + c.style + u"\">"_s);
    EXPECT_EQ(lines[1], c.body);
    EXPECT_EQ(lines[2], u"</DIV>"_s);
}

using S = billora::FontStyle;

// Style cases in black show no colour property, while a colour other than black is written as
// #RRGGBB in upper-case hex. "&" is escaped before "<" and ">", so "&lt;" is never re-escaped, and
// text that already looks like an entity is escaped like any other text.
INSTANTIATE_TEST_SUITE_P(HtmlFilter, HtmlText,
    ::testing::Values(TextCase { "EscapesInOrder", u"A & B <C>"_s, taLeftJustify, Font(0, Qt::black),
                          u"font-family:Arial;font-size:10pt;"_s, u"A&nbsp;&amp;&nbsp;B&nbsp;&lt;C&gt;"_s },
        TextCase { "EntityTextIsEscapedOnce", u"&nbsp; &amp;"_s, taLeftJustify, Font(0, Qt::black),
            u"font-family:Arial;font-size:10pt;"_s, u"&amp;nbsp;&nbsp;&amp;amp;"_s },
        TextCase { "RedBoldItalic", u"x"_s, taLeftJustify, Font(S::Bold | S::Italic, QColor(255, 0, 0)),
            u"font-family:Arial;font-size:10pt;font-style:italic;font-weight:bold;color:#FF0000;"_s, u"x"_s },
        TextCase { "UnderlineAndStrikeOut", u"x"_s, taLeftJustify,
            Font(S::Underline | S::StrikeOut, Qt::black),
            u"font-family:Arial;font-size:10pt;text-decoration:underline line-through;"_s, u"x"_s },
        TextCase { "ColourDigitsInRgbOrder", u"x"_s, taLeftJustify, Font(0, QColor(0x12, 0xAB, 0x0C)),
            u"font-family:Arial;font-size:10pt;color:#12AB0C;"_s, u"x"_s },
        // A system colour (no colour value of its own) is written black, but written.
        TextCase { "SystemColourIsBlack", u"x"_s, taLeftJustify, Font(0, QColor()),
            u"font-family:Arial;font-size:10pt;color:#000000;"_s, u"x"_s },
        TextCase { "FaceNameTrimmedAndQuoteEscaped", u"x"_s, taLeftJustify,
            Font(0, Qt::black, u" Odd\"Face "_s, 8.5), u"font-family:Odd&quot;Face;font-size:8.5pt;"_s,
            u"x"_s },
        TextCase { "RightEndsAtTheAnchor", u"Total 1,234.50"_s, taRightJustify, Font(0, Qt::black),
            u"font-family:Arial;font-size:10pt;"_s, u"Total&nbsp;1,234.50"_s },
        TextCase { "CentreOnTheAnchor", u"Centred title"_s, taCenter, Font(S::Bold, Qt::black),
            u"font-family:Arial;font-size:10pt;font-weight:bold;"_s, u"Centred&nbsp;title"_s }),
    [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
    const char* name;
    TLinkDef kind;
    QString target;
    QString body;
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class HtmlLink : public ::testing::TestWithParam<LinkCase> { };

// The marker a hyperlink label prints becomes its caption inside the link.
TEST_P(HtmlLink, LabelMarkerBecomesTheLink)
{
    // The report needs a parent object. The label's name is what the printed marker "%!Link1!%"
    // refers to.
    QObject form;
    TReport* report = MakeReport(&form);
    TRpBand* detail = AddBand(*report, rbDetail, 100);
    auto* label = AddControl<TRpHTMLLabel>(detail, 0, 0, 600, 50);
    label->SetName(u"Link1"_s);
    label->SetCaption(u"Go <here>"_s);
    label->SetLinkType(GetParam().kind);
    label->SetLinkText(GetParam().target);
    QTemporaryDir dir;
    const QStringList lines = BodyLines(Export(
        [](TRpGHTMLDocumentFilter& f) {
            // The first TextOut uses the label's marker, and the second names no label, so it is
            // written unchanged as plain text.
            f.TextOut(0, 0, TFont(), Qt::white, taLeftJustify, u"%!Link1!%"_s);
            f.TextOut(0, 100, TFont(), Qt::white, taLeftJustify, u"%!Other!%"_s); // no such label
        },
        dir.filePath(u"l.htm"_s), report));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], GetParam().body);
    EXPECT_EQ(lines[4], u"%!Other!%"_s);
}

// The href is escaped like text, with & as &amp; and the quote as &quot;. A name jump adds "#"
// before the target, and the caption "Go <here>" is escaped in every case.
INSTANTIATE_TEST_SUITE_P(HtmlFilter, HtmlLink,
    ::testing::Values(
        LinkCase { "HttpJump", ldHTTPJump, u"https://example.com/?a=1&b=\"2\""_s,
            u"<a href=\"https://example.com/?a=1&amp;b=&quot;2&quot;\">Go&nbsp;&lt;here&gt;</a>"_s },
        LinkCase { "NameJump", ldNameJump, u"sec1"_s, u"<a href=\"#sec1\">Go&nbsp;&lt;here&gt;</a>"_s },
        // An anchor is left open, as readers of these pages expect.
        LinkCase { "NameLabel", ldNameLabel, u"sec1"_s, u"<a name=\"sec1\">Go&nbsp;&lt;here&gt;"_s }),
    [](const auto& info) { return std::string(info.param.name); });

struct GraphicCase {
    const char* name;
    // Factory that gives each run a fresh control, because a control cannot be stored by value in
    // a parameter list.
    std::function<std::unique_ptr<TRpControl>()> make;
    QStringList blocks;
};

void PrintTo(const GraphicCase& c, std::ostream* os)
{
    *os << c.name;
}

class HtmlGraphic : public ::testing::TestWithParam<GraphicCase> { };

TEST_P(HtmlGraphic, BecomesItsBlocks)
{
    const std::unique_ptr<TRpControl> control = GetParam().make();
    QTemporaryDir dir;
    // Position (10.7, 20.5) tests the rounding: left truncates to 10 and top rounds half to even,
    // giving 20.
    const QStringList lines
        = BodyLines(Export([&](TRpGHTMLDocumentFilter& f) { f.AcceptGraphic(10.7, 20.5, control.get()); },
            dir.filePath(u"g.htm"_s)));
    EXPECT_EQ(lines, GetParam().blocks);
}

// A shape at x 10, y 20, 100 wide and 40 high, with a blue pen of the given width and a yellow
// brush of the given style.
std::unique_ptr<TRpControl> Shape(TRpShapeType kind, billora::BrushStyle brush, int penWidth = 2)
{
    return billora::MakeExportShape(kind, QRect(10, 20, 100, 40), TPen { QColor(0, 0, 255), penWidth },
        TBrush { QColor(255, 255, 0), brush });
}

// Horizontal rule block. Width 100, size 2 and the blue colour are fixed to the shapes used here,
// so only left and top vary.
const QString Line = u"<DIV style=\"position:absolute;left:%1px;top:%2px;height:2px;z-index:1;\"><hr "
                     u"width=\"100\" size=\"2\" "
                     "color=\"#0000FF\"></div>"_s;
// Filled block with placeholders for left, top, height, width and colour.
const QString Bar
    = u"<DIV style=\"position:absolute;left:%1px;top:%2px;height:%3px;width:%4px; background-color: %5\"></div>"_s;

INSTANTIATE_TEST_SUITE_P(HtmlFilter, HtmlGraphic,
    ::testing::Values(
        // Left is truncated (10.7 -> 10), top rounded (20.5 -> 20, to even).
        GraphicCase { "HorizontalLine", [] { return Shape(rpsHorLine, billora::BrushStyle::Clear); },
            { Line.arg(10).arg(20) } },
        GraphicCase { "Rule",
            [] {
                auto rule = std::make_unique<TRpHRule>();
                rule->SetBounds(0, 0, 100, 40);
                rule->SetPen(TPen { QColor(0, 0, 255), 2 });
                return std::unique_ptr<TRpControl>(std::move(rule));
            },
            { Line.arg(10).arg(20) } },
        GraphicCase { "VerticalLineIsABarInTheMiddle",
            [] { return Shape(rpsVertLine, billora::BrushStyle::Clear); },
            { Bar.arg(60).arg(20).arg(40).arg(2).arg(u"#0000FF"_s) } },
        GraphicCase { "SolidRectangleIsOneBar",
            [] { return Shape(rpsRectangle, billora::BrushStyle::Solid); },
            { Bar.arg(10).arg(20).arg(40).arg(100).arg(u"#FFFF00"_s) } },
        GraphicCase { "FrameIsFourBlocks", [] { return Shape(rpsRectangle, billora::BrushStyle::Clear); },
            { Bar.arg(10).arg(20).arg(40).arg(2).arg(u"#0000FF"_s),
                Bar.arg(108).arg(20).arg(40).arg(2).arg(u"#0000FF"_s), Line.arg(10).arg(12),
                Line.arg(10).arg(52) } },
        GraphicCase { "CircleIsNothing", [] { return Shape(rpsCircle, billora::BrushStyle::Solid); }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    TRpGHTMLDocumentFilter::TDBPictureKind kind;
    bool stretch;
    TFitMode fit;
    QSize box;
    QSize picture;
    QSize expected;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HtmlDBPictureSize : public ::testing::TestWithParam<SizeCase> { };

TEST_P(HtmlDBPictureSize, FollowsFitAndStretch)
{
    const SizeCase& c = GetParam();
    // DBPictureSize is static, so sizes are checked without writing any page.
    EXPECT_EQ(TRpGHTMLDocumentFilter::DBPictureSize(c.kind, c.stretch, c.fit, c.box, c.picture), c.expected);
}

using K = TRpGHTMLDocumentFilter;

// Proportional cases scale by the box side that binds. Tall 30x90 in a 100 box keeps width 100 and
// gets height 100 * 3 = 300; 70x210 in 90x60 gives 90x270. KeepWidth on 300x200 gives 100 x 200 /
// 3 = 66 after truncation, KeepHeight gives 50 x 1.5 = 75, and stretch or an inside fit keeps the
// box.
INSTANTIATE_TEST_SUITE_P(HtmlFilter, HtmlDBPictureSize,
    ::testing::Values(
        // 200 x 100 into 100 x 100: wider, so the width follows the height (100 * 2, truncated).
        SizeCase {
            "DBImageWide", K::dbkDBImage, false, fmKeepHeight, { 100, 100 }, { 200, 100 }, { 200, 100 } },
        SizeCase {
            "DBImageTall", K::dbkDBImage, false, fmProportional, { 100, 100 }, { 30, 90 }, { 100, 300 } },
        SizeCase {
            "DBImageStretch", K::dbkDBImage, true, fmProportional, { 100, 100 }, { 30, 90 }, { 100, 100 } },
        SizeCase { "GrProportionalTall", K::dbkGrDBImage, false, fmProportional, { 90, 60 }, { 70, 210 },
            { 90, 270 } },
        SizeCase {
            "GrKeepWidth", K::dbkGrDBImage, false, fmKeepWidth, { 100, 50 }, { 300, 200 }, { 100, 66 } },
        SizeCase {
            "GrKeepHeight", K::dbkGrDBImage, false, fmKeepHeight, { 100, 50 }, { 300, 200 }, { 75, 50 } },
        SizeCase { "GrInsideKeepsTheBox", K::dbkGrDBImage, false, fmInsideProp, { 100, 50 }, { 300, 200 },
            { 100, 50 } },
        SizeCase { "GrStretch", K::dbkGrDBImage, true, fmKeepWidth, { 100, 50 }, { 300, 200 }, { 100, 50 } }),
    [](const auto& info) { return std::string(info.param.name); });

// A 40x20 picture control holding a 20x10 solid raster. The page's img takes the control's size,
// while the JPEG keeps the raster's size.
std::unique_ptr<TRpImage> Picture(const QString& name, QColor color)
{
    auto image = std::make_unique<TRpImage>();
    image->SetName(name);
    image->SetBounds(0, 0, 40, 20);
    QImage raster(20, 10, QImage::Format_RGB32);
    raster.fill(color);
    TPicture picture;
    picture.SetImage(raster);
    image->SetPicture(picture);
    return image;
}

// Pictures go beside the page under names of their own, so two pages exported into one
// folder keep their pictures; the src names the file relative to the page.
TEST(HtmlFilter, PicturesLieBesideThePageUnderItsName)
{
    QTemporaryDir dir;
    const QString cwdBefore = QDir::currentPath();
    // Both controls have the same name. Their files differ only through the page-name prefix.
    const auto red = Picture(u"Logo"_s, Qt::red);
    const auto blue = Picture(u"Logo"_s, Qt::blue);
    const QString first = Export([&](TRpGHTMLDocumentFilter& f) { f.AcceptGraphic(5, 6, red.get()); },
        dir.filePath(u"first page.htm"_s));
    Export(
        [&](TRpGHTMLDocumentFilter& f) { f.AcceptGraphic(5, 6, blue.get()); }, dir.filePath(u"second.htm"_s));
    // The space in the page name is kept in the file name but written as %20 in the src.
    EXPECT_EQ(BodyLines(first),
        QStringList {
            u"<DIV style=\"position:absolute;left:5px;top:6px;\"><img src=\"first%20page_Logo.jpg\" "
            "width=40 height=20></div>"_s });
    const auto colourOf = [&](const QString& name) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QImage image = billora::DecodeJpeg(f.readAll(), name);
        EXPECT_EQ(image.size(), QSize(20, 10));
        // Samples the centre pixel. JPEG is lossy, so the checks below compare a channel with a
        // threshold, not an exact colour.
        return image.pixelColor(10, 5);
    };
    EXPECT_GT(colourOf(u"first page_Logo.jpg"_s).red(), 200);
    EXPECT_GT(colourOf(u"second_Logo.jpg"_s).blue(), 200);
    // Writing pictures must leave the process's working directory as it found it.
    EXPECT_EQ(QDir::currentPath(), cwdBefore);
}

// The same control printed twice writes one file; its last picture wins.
TEST(HtmlFilter, SameControlTwiceKeepsTheLastPicture)
{
    QTemporaryDir dir;
    auto logo = Picture(u"Logo"_s, Qt::red);
    const QString page = Export(
        [&](TRpGHTMLDocumentFilter& f) {
            f.AcceptGraphic(0, 0, logo.get());
            QImage blue(20, 10, QImage::Format_RGB32);
            blue.fill(Qt::blue);
            TPicture picture;
            picture.SetImage(blue);
            // The picture is swapped between the two prints of the same control. The file name
            // stays the same, so the second write replaces the first.
            logo->SetPicture(picture);
            f.AcceptGraphic(0, 100, logo.get());
        },
        dir.filePath(u"twice.htm"_s));
    EXPECT_EQ(page.count(u"src=\"twice_Logo.jpg\""_s), 2);
    // entryList sorts by name, so this compares as a set: the page and one picture.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList { u"twice.htm"_s, u"twice_Logo.jpg"_s }));
    QFile f(dir.filePath(u"twice_Logo.jpg"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_GT(billora::DecodeJpeg(f.readAll(), u"twice"_s).pixelColor(10, 5).blue(), 200);
}

TEST(HtmlFilter, PictureDirIsTakenRelativeToThePage)
{
    QTemporaryDir dir;
    const auto logo = Picture(u"Logo"_s, Qt::red);
    TRpGHTMLDocumentFilter filter(dir.filePath(u"p.htm"_s));
    // A relative picture folder is resolved against the page's folder, and the src uses the same
    // relative path.
    filter.PictureDir = u"pics"_s;
    filter.Start(2100, 2970, TFont());
    filter.AcceptGraphic(0, 0, logo.get());
    filter.Finish();
    EXPECT_TRUE(QFile::exists(dir.filePath(u"pics/p_Logo.jpg"_s)));
    EXPECT_TRUE(ReadAll(dir.filePath(u"p.htm"_s)).contains(u"src=\"pics/p_Logo.jpg\""_s));
}

// An empty picture control has nothing to show: no file and no broken picture on the page.
TEST(HtmlFilter, EmptyPictureWritesNoBlock)
{
    QTemporaryDir dir;
    // A picture control with no picture set.
    TRpImage empty;
    empty.SetName(u"Nothing"_s);
    EXPECT_TRUE(BodyLines(
        Export([&](TRpGHTMLDocumentFilter& f) { f.AcceptGraphic(0, 0, &empty); }, dir.filePath(u"e.htm"_s)))
                    .isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { u"e.htm"_s });
}

// A new filter starts from the defaults: one continuous page, pictures beside it.
TEST(HtmlFilter, NewFilterIsContinuousWithDefaults)
{
    TRpGHTMLDocumentFilter filter(u"x.htm"_s);
    EXPECT_TRUE(filter.IsContinuous());
    EXPECT_EQ(filter.GetFilterName(), u"HTML document"_s);
    EXPECT_EQ(filter.GetExtension(), u"HTM"_s);
    EXPECT_TRUE(filter.PictureDir.isEmpty());
    EXPECT_EQ(filter.LinkFontName, u"Arial"_s);
    EXPECT_EQ(filter.LinkFontSize, 12);
}

TEST(HtmlFilter, FileThatCannotBeCreatedRaisesAndWritesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"missing/out.htm"_s);
    TRpGHTMLDocumentFilter filter(file);
    // The missing folder makes Start throw EInOutError without creating the page.
    EXPECT_THROW(filter.Start(2100, 2970, TFont()), EInOutError);
    EXPECT_FALSE(QFile::exists(file));
}

// A run that fails after a picture was made leaves the old page with its old picture and no
// stray files.
TEST(HtmlFilter, FailedRunLeavesTheOldPageAndNoPictures)
{
    QObject form;
    TReport* report = MakeReport(&form);
    TRpBand* detail = AddBand(*report, rbDetail, 300);
    auto* image = AddControl<TRpImage>(detail, 0, 0, 200, 100);
    image->SetName(u"Logo"_s);
    QImage raster(8, 8, QImage::Format_RGB32);
    raster.fill(Qt::green);
    TPicture picture;
    picture.SetImage(raster);
    image->SetPicture(picture);
    AddLabel(detail, u"After"_s, 0, 150);
    // The exception is thrown after the detail band prints, by which point the image has already
    // been handed to the filter.
    detail->AfterPrint = [](TRpCustomBand*, bool) { throw EInOutError(u"stop"_s); };
    report->SetPrinter(std::make_unique<TRpPrinter>());
    QTemporaryDir dir;
    const QString file = dir.filePath(u"keep.htm"_s);
    // Gives the page and picture paths old contents, to check what a failed run leaves behind.
    for (const QString& name : { file, dir.filePath(u"keep_Logo.jpg"_s) }) {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    {
        TRpGHTMLDocumentFilter filter(file);
        EXPECT_THROW(report->ExportToFilter(&filter), EInOutError);
        // While the filter lives, it still lists the picture path produced during the failed run.
        EXPECT_EQ(filter.PictureFiles(), QStringList { dir.filePath(u"keep_Logo.jpg"_s) });
    }
    // After the filter is gone, both files read "previous" again and no extra files remain in the
    // folder.
    EXPECT_EQ(ReadAll(file), u"previous"_s);
    EXPECT_EQ(ReadAll(dir.filePath(u"keep_Logo.jpg"_s)), u"previous"_s);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList { u"keep.htm"_s, u"keep_Logo.jpg"_s }));
}

} // namespace
