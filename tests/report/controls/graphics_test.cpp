// Graphic and picture controls printed in real report runs, checked on the recorded drawing
// and on what export filters receive.

#include "report/generation/genfixture.h"

#include "report/controls/rpdbimage.h"
#include "report/controls/rpgrdbimage.h"
#include "report/controls/rpgrimage.h"
#include "report/controls/rphrule.h"
#include "report/controls/rphtmllabel.h"
#include "report/controls/rpimage.h"
#include "report/controls/rppdfshape.h"
#include "report/controls/rpshape.h"
#include "report/export/recordingfilter.h"

#include <QBuffer>

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

// The page's drawing records of the kinds named, as text.
QStringList Records(TCustomReport& report, const QStringList& kinds)
{
    // Returns page 1 only. The outer loop runs over dump lines, so the result follows drawing
    // order rather than the order of kinds. Matching on the kind plus a space keeps "rect" from
    // matching "roundrect".
    QStringList out;
    const std::unique_ptr<billora::PagePicture> page = report.Printer()->PageImage(1);
    for (const QString& line : page->Dump())
        for (const QString& kind : kinds)
            if (line.startsWith(kind + u' '))
                out << line;
    return out;
}

QString Rect(int l, int t, int r, int b)
{
    // Writes left,top right,bottom, the layout the dump uses for a rectangle.
    return u"%1,%2 %3,%4"_s.arg(l).arg(t).arg(r).arg(b);
}

// Members are initialised in declaration order, so form exists before MakeReport gets its address,
// and the report exists before AddBand uses it.
struct Fixture {
    QObject form;
    TReport* report = MakeReport(&form);
    TRpBand* band = AddBand(*report, rbDetail, 500);
    Fixture() { band->SetTransparentBand(true); }
};

TEST(Shapes, LinesRunThroughTheCentreAndRoundFactorZeroIsSquare)
{
    Fixture f;
    // Each line control is 2 units thick, so its centre lies 1 unit inside. The horizontal line is
    // drawn at y 100 + 100 + 1 = 201, and the vertical one at x 100 + 800 + 1 = 901.
    auto* hor = AddControl<TRpShape>(f.band, 100, 100, 500, 2);
    hor->SetShape(rpsHorLine);
    auto* vert = AddControl<TRpShape>(f.band, 800, 100, 2, 300);
    vert->SetShape(rpsVertLine);
    // No round factor is set, so the expected record has corner=0x0.
    auto* round = AddControl<TRpShape>(f.band, 1000, 100, 300, 200);
    round->SetShape(rpsRoundRect);
    RunToPages(*f.report);
    // Band origin 100,100.
    EXPECT_EQ(Records(*f.report, { u"line"_s, u"roundrect"_s }),
        (QStringList { u"line %1"_s.arg(Rect(Dev(200), Dev(201), Dev(700), Dev(201))),
            u"line %1"_s.arg(Rect(Dev(901), Dev(200), Dev(901), Dev(500))),
            u"roundrect %1 corner=0x0"_s.arg(Rect(Dev(1100), Dev(200), Dev(1400), Dev(400))) }))
        << f.report->Printer()->PageImage(1)->Dump().join(u'\n').toStdString();
}

// A rule 169.3 mm wide and 2.6 mm high at 4.5 mm: one line 1.3 mm below its top.
TEST(Shapes, RuleDrawsOneLineThroughTheMiddle)
{
    Fixture f;
    AddControl<TRpHRule>(f.band, 0, 45, 1693, 26);
    RunToPages(*f.report);
    // Asking for rect and fill records as well checks that the rule draws its single line and no
    // frame or background. The 13 is half of the 26-unit height.
    EXPECT_EQ(Records(*f.report, { u"line"_s, u"rect"_s, u"fill"_s }),
        (QStringList {
            u"line %1"_s.arg(Rect(Dev(100), Dev(100 + 45 + 13), Dev(100 + 1693), Dev(100 + 45 + 13))) }));
}

QByteArray Png(int w, int h)
{
    // Builds a solid red image and encodes it as PNG into memory through a QBuffer. Only its pixel
    // size matters to the tests.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 96 screen pixels are one inch, 254 native units, whatever the device.
TEST(Pictures, UnscaledPictureTakesItsNaturalSizeCornerOrCentre)
{
    Fixture f;
    TPicture picture;
    picture.LoadFromBytes(Png(96, 96), u"p"_s);
    auto* corner = AddControl<TRpImage>(f.band, 0, 0, 400, 400);
    corner->SetPicture(picture);
    auto* centred = AddControl<TRpImage>(f.band, 500, 0, 400, 400);
    centred->SetPicture(picture);
    centred->SetCenter(true);
    auto* clipped = AddControl<TRpImage>(f.band, 1000, 0, 100, 100);
    clipped->SetPicture(picture);
    RunToPages(*f.report);
    // The same 254 units go through Dev as the box edges, so the picture's natural size can be
    // compared with device positions.
    const int inch = Dev(254);
    // Centring moves the picture by half the free space on each axis, that is (Dev(400) -
    // Dev(254)) / 2.
    const int shift = (Dev(400) - inch) / 2;
    const QStringList got = Records(*f.report, { u"picture"_s, u"clip"_s });
    // Each control gives a clip followed by a picture, in the order the controls were added. That
    // makes six records, of which entries 2 and 5 are not checked.
    ASSERT_EQ(got.size(), 6) << got.join(u'\n').toStdString();
    EXPECT_EQ(got[0], u"clip %1"_s.arg(Rect(Dev(100), Dev(100), Dev(500), Dev(500))));
    // startsWith is used because a picture record carries more after its rectangle.
    EXPECT_TRUE(
        got[1].startsWith(u"picture %1"_s.arg(Rect(Dev(100), Dev(100), Dev(100) + inch, Dev(100) + inch))));
    EXPECT_TRUE(got[3].startsWith(u"picture %1"_s.arg(
        Rect(Dev(600) + shift, Dev(100) + shift, Dev(600) + shift + inch, Dev(100) + shift + inch))));
    // Larger than its control: clipped to the control.
    EXPECT_EQ(got[4], u"clip %1"_s.arg(Rect(Dev(1100), Dev(100), Dev(1200), Dev(200))));
}

TEST(Pictures, InsidePropFitsAWidePictureIntoASquareBox)
{
    // The rounding functions simply truncate. A 200 by 100 picture scales by 2 to 400 by 200 and
    // is centred vertically: top = (400 - 200) / 2 = 100.
    const QRect target = billora::FitPictureTarget(
        fmInsideProp, QSize(200, 100), 0, 0, 400, 400, [](long double v) { return int(v); },
        [](long double v) { return int(v); });
    EXPECT_EQ(target, QRect(0, 100, 400, 200));
    const QRect tall = billora::FitPictureTarget(
        fmInsideProp, QSize(100, 200), 0, 0, 400, 400, [](long double v) { return int(v); },
        [](long double v) { return int(v); });
    // The tall case mirrors it: 200 by 400, with left = (400 - 200) / 2 = 100.
    EXPECT_EQ(tall, QRect(100, 0, 200, 400));
}

TEST(Pictures, FieldWithoutPictureFillsOnlyWhenStretched)
{
    QObject form;
    // The blob holds bytes that are not a picture.
    Database db({ u"CREATE TABLE Images (Logo BLOB)"_s, u"INSERT INTO Images VALUES (x'00010203')"_s });
    TReport* report = MakeReport(&form);
    TDataSet* images = db.Table(&form, u"Images"_s);
    TRpBand* band = AddBand(*report, rbDetail, 500);
    band->SetTransparentBand(true);
    auto* plain = AddControl<TRpGrDBImage>(band, 0, 0, 300, 300);
    plain->SetDataSet(images);
    plain->SetDataField(u"Logo"_s);
    auto* stretched = AddControl<TRpGrDBImage>(band, 500, 0, 300, 300);
    stretched->SetDataSet(images);
    stretched->SetDataField(u"Logo"_s);
    stretched->SetStretch(true);
    stretched->SetColor(QColor(10, 20, 30));
    RunToPages(*report);
    // Only the stretched control draws anything: a fill of its own box (500 to 800 plus the 100
    // origin) in its colour. The plain control records nothing.
    EXPECT_EQ(Records(*report, { u"picture"_s, u"fill"_s }),
        (QStringList { u"fill %1 #ff0a141e"_s.arg(Rect(Dev(600), Dev(100), Dev(900), Dev(400))) }));
}

struct PictureCase {
    const char* name;
    bool graphic; // TRpGrImage / TRpGrDBImage, else TRpImage / TRpDBImage
    bool stretch, center, clipImage;
    // Every case uses a box no bigger than 400 units.
    int size; // of the square box, native units (the picture is one inch, 254)
};

template <class Control> Control* AddPictureControl(TRpBand* band, const PictureCase& c)
{
    auto* control = AddControl<Control>(band, 0, 0, c.size, c.size);
    control->SetStretch(c.stretch);
    control->SetCenter(c.center);
    // Only control types that declare SetClipImage receive the flag; for the others it is ignored.
    // So in the cases, clipImage is set only where graphic is true.
    if constexpr (requires { control->SetClipImage(true); })
        control->SetClipImage(c.clipImage);
    return control;
}

class FieldPictures : public ::testing::TestWithParam<PictureCase> { };

// A blob field holding a picture prints exactly as the control holding that picture itself
// (a square picture in a square box: the field control's fitting leaves the box as it is).
TEST_P(FieldPictures, PrintLikeTheSamePictureHeldByTheControl)
{
    const PictureCase& c = GetParam();
    const QByteArray png = Png(96, 96);
    // The PNG goes into the table as a hex blob literal, so the field holds the same bytes that
    // were loaded into the fixed picture.
    Database db({ u"CREATE TABLE Images (Logo BLOB)"_s,
        u"INSERT INTO Images VALUES (x'%1')"_s.arg(QString::fromLatin1(png.toHex())) });
    TPicture picture;
    picture.LoadFromBytes(png, u"Logo"_s);
    // Two separate reports, one per way of holding the picture. The dataset is parented to the
    // report that reads it.
    Fixture fixed, field;
    TDataSet* images = db.Table(&field.form, u"Images"_s);
    if (c.graphic) {
        AddPictureControl<TRpGrImage>(fixed.band, c)->SetPicture(picture);
        auto* bound = AddPictureControl<TRpGrDBImage>(field.band, c);
        bound->SetDataSet(images);
        bound->SetDataField(u"Logo"_s);
    } else {
        AddPictureControl<TRpImage>(fixed.band, c)->SetPicture(picture);
        auto* bound = AddPictureControl<TRpDBImage>(field.band, c);
        bound->SetDataSet(images);
        bound->SetDataField(u"Logo"_s);
    }
    RunToPages(*fixed.report);
    RunToPages(*field.report);
    const QStringList kinds { u"picture"_s, u"clip"_s, u"fill"_s };
    const QStringList want = Records(*fixed.report, kinds);
    // Without this check, two empty record lists would compare equal and the test would pass
    // having printed nothing.
    ASSERT_FALSE(want.isEmpty());
    EXPECT_EQ(Records(*field.report, kinds), want);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FieldPictures,
    ::testing::Values(PictureCase { "Corner", false, false, false, false, 400 },
        PictureCase { "Centred", false, false, true, false, 400 },
        PictureCase { "CentredInSmallerBox", false, false, true, false, 100 },
        PictureCase { "Stretched", false, true, false, false, 400 },
        PictureCase { "GrScaledToBox", true, false, false, false, 400 },
        PictureCase { "GrClippedCentred", true, false, true, true, 400 },
        PictureCase { "GrClippedInSmallerBox", true, false, false, true, 100 },
        PictureCase { "GrStretched", true, true, false, false, 400 }),
    [](const auto& info) { return std::string(info.param.name); });

// A filter that says which kind of document it makes, under the name and extension given.
class TNamedRecorder : public TRecordingFilter {
public:
    // The three overrides let each case pick the filter's name, extension and document kind
    // independently.
    TNamedRecorder(const QString& name, const QString& ext, TRpDocumentKind kind)
        : TRecordingFilter(u"x"_s)
        , name_(name)
        , ext_(ext)
        , kind_(kind)
    {
    }
    QString GetFilterName() const override { return name_; }
    QString GetExtension() const override { return ext_; }
    TRpDocumentKind DocumentKind() const override { return kind_; }

private:
    QString name_, ext_;
    TRpDocumentKind kind_;
};

struct WriterCase {
    const char* name;
    QString filterName, extension;
    TRpDocumentKind kind;
    // For HTML, the label appears as the text it sends through TextOut.
    QStringList expected; // AcceptGraphic and TextOut calls, class names only
};

class WriterSpecificControls : public ::testing::TestWithParam<WriterCase> { };

TEST_P(WriterSpecificControls, ReachOnlyTheirWriters)
{
    Fixture f;
    // The three controls are a rule, a PDF-only shape, and a label hidden on paper. Each case
    // checks which of them the filter is handed.
    AddControl<TRpHRule>(f.band, 0, 0, 1000, 20);
    AddControl<TRpPDFShape>(f.band, 0, 50, 1000, 20);
    auto* link = AddControl<TRpHTMLLabel>(f.band, 0, 100, 1000, 50);
    link->SetName(u"lblLink"_s);
    link->SetCaption(u"Home page"_s);
    link->SetShowOnDocs(false);
    link->SetTransparent(true);
    TNamedRecorder filter(GetParam().filterName, GetParam().extension, GetParam().kind);
    // The export needs a printer set on the report before ExportToFilter runs.
    f.report->SetPrinter(std::make_unique<TRpPrinter>());
    f.report->ExportToFilter(&filter);
    QStringList got;
    for (const QString& call : filter.Calls)
        if (call.startsWith(u"AcceptGraphic"_s))
            got << call.section(u' ', 3, 3);
        else if (call.startsWith(u"TextOut"_s))
            got << call.section(u' ', 4);
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Controls, WriterSpecificControls,
    ::testing::Values(WriterCase { "Text", u"Text file"_s, u"TXT"_s, TRpDocumentKind::Other, {} },
        WriterCase { "Html", u"HTML document"_s, u"HTM"_s, TRpDocumentKind::HtmlDocument,
            { u"TRpHRule"_s, u"%!lblLink!%"_s } },
        WriterCase { "Pdf", u"PDF document"_s, u"PDF"_s, TRpDocumentKind::PdfDocument,
            { u"TRpHRule"_s, u"TRpPDFShape"_s } },
        // Writers are known by what they make, not by what they are called.
        WriterCase { "NamedLikePdf", u"PDF document"_s, u"PDF"_s, TRpDocumentKind::Other, {} },
        WriterCase { "PdfUnderAnotherName", u"Portable document"_s, u"X"_s, TRpDocumentKind::PdfDocument,
            { u"TRpHRule"_s, u"TRpPDFShape"_s } }),
    [](const auto& info) { return std::string(info.param.name); });

// ShowOnDocs off: nothing on paper, yet the HTML document still gets its marker (above).
TEST(Controls, HtmlLabelWithoutShowOnDocsPrintsNothingOnPaper)
{
    Fixture f;
    auto* link = AddControl<TRpHTMLLabel>(f.band, 0, 0, 1000, 50);
    link->SetCaption(u"Home page"_s);
    link->SetTransparent(true);
    link->SetShowOnDocs(false);
    RunToPages(*f.report);
    // Hidden on paper, the label leaves no words at all on the page.
    EXPECT_TRUE(PageWords(*f.report).isEmpty());
    // The same report is run a second time after the flag changes, showing that one run does not
    // block the next.
    link->SetShowOnDocs(true);
    RunToPages(*f.report);
    EXPECT_EQ(PageWords(*f.report), (QStringList { u"1:Home page"_s }));
}

} // namespace
