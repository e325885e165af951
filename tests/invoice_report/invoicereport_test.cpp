// The printed invoice, run over real invoice databases and checked on the recorded pages:
// which bands print, in which order, where, and with which text.

#include "invoicefixture.h"

#include "platform/textmeasure.h"

#include "invoice_report/frmrptinvoice.h"
#include "invoice_report/runinvoicereport.h"
#include "report/controls/rpdbtext.h"
#include "report/model/report.h"
#include "report/model/rpband.h"

#include <QRegularExpression>

using namespace invoicetest;
using namespace Qt::Literals::StringLiterals;
using billora::InvoiceReport::RecordInvoiceReport;

namespace {

// Native positions of the page: 12.7 mm margins on A4, the 6.6 mm title band first.
constexpr int kLeft = 127;
constexpr int kDetailTop = 127 + 66;
constexpr int kSectionsTop = kDetailTop + 487;
constexpr int kFooterTop = 2970 - 127 - 339;

const QStringList kDetailWords = { u"Issued By"_s, u"ACME Ltd"_s, u"Bill To"_s, u"Customer Co"_s,
    u"Invoice Number"_s, u"7"_s, u"Invoice Date"_s, u"Header note"_s, u"INVOICE"_s };
const QStringList kProductsHeading
    = { u"Products and Services"_s, u"Cost"_s, u"Quantity"_s, u"Tax %"_s, u"Total"_s };
const QStringList kExpensesHeading
    = { u"Reimbursable Expenses"_s, u"Cost"_s, u"Quantity"_s, u"Tax %"_s, u"Total"_s };

QStringList OnPage(int page, const QStringList& words)
{
    QStringList out;
    for (const QString& w : words)
        out << u"%1:%2"_s.arg(page).arg(w);
    return out;
}

QStringList LineWords(const QString& name, const QString& cost, const QString& quantity, const QString& tax,
    const QString& total)
{
    return { name, cost, u"EUR"_s, quantity, tax, total, u"EUR"_s };
}

QStringList Summary(const QString& misc, const QString& discount, const QString& total)
{
    return { u"Misc.:"_s, misc, u"EUR"_s, u"Discount:"_s, discount, u"EUR"_s, u"Invoice Total:"_s, total,
        u"EUR"_s };
}

QStringList Footer(const QString& note, const QString& number, int page)
{
    QStringList out;
    if (!note.isEmpty())
        out << note;
    out << u"INVOICE"_s;
    if (!number.isEmpty())
        out << number;
    out << u"/"_s << u"Page %1"_s.arg(page);
    return out;
}

const PageText* Find(const std::vector<PageText>& texts, const QString& text, int nth = 0)
{
    for (const PageText& t : texts)
        if (t.text == text && nth-- == 0)
            return &t;
    return nullptr;
}

// Three products and two expenses of totals 10 and 20; misc. and discount set.
Invoice Standard()
{
    Invoice invoice;
    invoice.number = 7;
    invoice.miscPlus = u"50000"_s; // 5.00
    invoice.discount = u"20000"_s; // 2.00
    invoice.products
        = { { u"Consulting"_s, u"950000"_s, u"20000"_s, u"100000"_s }, // 95.00 x 2 + 10 % = 209.00
              { u"Paper"_s, u"12500"_s, u"30000"_s, u"0"_s }, // 1.25 x 3 = 3.75
              { u"Ink"_s, u"23450"_s, u"10000"_s, u"0"_s } }; // 2.345 -> shows 2.35
    invoice.expenses = { { u"Travel"_s, u"100000"_s, u"10000"_s, u"0"_s },
        { u"Hotel"_s, u"100000"_s, u"20000"_s, u"0"_s } };
    return invoice;
}

} // namespace

TEST(InvoiceReport, PrintsEverySectionInOrderWithSubtotalsAndTheHandedInTotal)
{
    InvoiceDatabase db;
    const qint32 id = db.Add(Standard());
    // The total is the main window's figure, whatever it is: never recomputed, and misc. and
    // discount are shown beside it, not added.
    const auto pages = RecordInvoiceReport(db.Connection(), id, u"4711.00"_s);
    ASSERT_EQ(pages->Status(), TRpPrinter::Finished);
    ASSERT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(Words(*pages),
        OnPage(1,
            kDetailWords + kProductsHeading
                + LineWords(u"Consulting"_s, u"95.00"_s, u"2"_s, u"10.00"_s, u"209.00"_s)
                + LineWords(u"Paper"_s, u"1.25"_s, u"3"_s, u"0.00"_s, u"3.75"_s)
                + LineWords(u"Ink"_s, u"2.35"_s, u"1"_s, u"0.00"_s, u"2.35"_s)
                + QStringList { u"Subtotal:"_s, u"215.10"_s, u"EUR"_s } + kExpensesHeading
                + LineWords(u"Travel"_s, u"10.00"_s, u"1"_s, u"0.00"_s, u"10.00"_s)
                + LineWords(u"Hotel"_s, u"10.00"_s, u"2"_s, u"0.00"_s, u"20.00"_s)
                + QStringList { u"Subtotal:"_s, u"30.00"_s, u"EUR"_s }
                + Summary(u"5.00"_s, u"2.00"_s, u"4711.00"_s)
                + Footer(u"Payment within 30 days."_s, u"7"_s, 1)));
}

TEST(InvoiceReport, BandsAndControlsLandAtTheirMeasures)
{
    InvoiceDatabase db;
    const qint32 id = db.Add(Standard());
    const auto pages = RecordInvoiceReport(db.Connection(), id, u"4711.00"_s);
    const std::vector<PageText> texts = Texts(*pages);

    // Bands follow each other at whole native units: a 6.35 mm band moves the position by 64.
    const int products = kSectionsTop, line1 = products + 61, productsFooter = line1 + 3 * 64,
              expenses = productsFooter + 87, expenseLine1 = expenses + 64,
              summary = expenseLine1 + 2 * 64 + 106;
    using billora::TextAlign;
    const struct {
        QString text;
        int nth;
        long double x, y; // native: the left edge, or the right edge of a right-aligned control
        quint16 align;
    } cases[] = {
        { u"Issued By"_s, 0, kLeft + 32, kDetailTop + 32, TextAlign::Left },
        { u"Invoice Number"_s, 0, kLeft + 1270, kDetailTop + 42, TextAlign::Left },
        { u"Products and Services"_s, 0, kLeft + 85, products + 8, TextAlign::Left },
        { u"Consulting"_s, 0, kLeft + 85, line1 + 11, TextAlign::Left },
        { u"95.00"_s, 0, kLeft + 823 + 74, line1 + 11, TextAlign::Right },
        { u"209.00"_s, 0, kLeft + 1611 + 77, line1 + 11, TextAlign::Right },
        { u"Ink"_s, 0, kLeft + 85, line1 + 2 * 64 + 11, TextAlign::Left },
        { u"215.10"_s, 0, kLeft + 1225 + 468, productsFooter + 8, TextAlign::Right },
        { u"Reimbursable Expenses"_s, 0, kLeft + 85, expenses + 8, TextAlign::Left },
        { u"Travel"_s, 0, kLeft + 85, expenseLine1 + 13, TextAlign::Left },
        { u"30.00"_s, 0, kLeft + 1177 + 516, expenseLine1 + 2 * 64 + 8, TextAlign::Right },
        { u"Misc.:"_s, 0, kLeft + 1267 + 222, summary + 5, TextAlign::Right },
        { u"4711.00"_s, 0, kLeft + 1572 + 130, summary + 130, TextAlign::Right },
        { u"Payment within 30 days."_s, 0, kLeft + 42, kFooterTop + 24, TextAlign::Left },
        { u"INVOICE"_s, 1, kLeft + 45, kFooterTop + 103, TextAlign::Left },
        { u"Page 1"_s, 0, kLeft + 1651, kFooterTop + 101, TextAlign::Left },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PageText* t = Find(texts, c.text, c.nth);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, Dev(c.x));
        EXPECT_EQ(t->y, Dev(c.y));
        EXPECT_EQ(t->align & TextAlign::HorizontalMask, c.align);
    }

    // The large title is centred in its box, and the fonts follow the definition.
    const PageText* title = Find(texts, u"INVOICE"_s, 0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->align & TextAlign::HorizontalMask, TextAlign::Center);
    EXPECT_EQ(title->font.size, 22);
    EXPECT_EQ(title->font.style, billora::FontStyle::Italic);
    EXPECT_EQ(
        Find(texts, u"Issued By"_s)->font.style, billora::FontStyle::Bold | billora::FontStyle::Underline);
    EXPECT_EQ(Find(texts, u"ACME Ltd"_s)->font.size, 14);
    EXPECT_EQ(Find(texts, u"Page 1"_s)->font.size, 8);
    for (const PageText& t : texts)
        EXPECT_EQ(t.font.family, u"Arial"_s) << t.text.toStdString();
}

TEST(InvoiceReport, HeadingsCarryARuleUnderTheColumnTitles)
{
    InvoiceDatabase db;
    const qint32 id = db.Add(Standard());
    const auto pages = RecordInvoiceReport(db.Connection(), id, u"0.00"_s);
    const auto page = pages->PageImage(1);
    std::vector<billora::PictureLine> lines;
    for (const billora::PictureRecord& r : page->Records())
        if (const auto* line = std::get_if<billora::PictureLine>(&r))
            lines.push_back(*line);
    // A rule 169.3 mm long through the middle of its 2.6 mm box, 4.5 mm below each heading.
    const int products = kSectionsTop, expenses = products + 61 + 3 * 64 + 87;
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const long double top = (i == 0 ? products : expenses) + 45;
        EXPECT_EQ(lines[i].y1, lines[i].y2);
        EXPECT_NEAR(lines[i].y1, Dev(top + 13), 1);
        EXPECT_NEAR(lines[i].x1, Dev(kLeft + 82), 1);
        EXPECT_NEAR(lines[i].x2, Dev(kLeft + 82 + 1693), 1);
    }
}

// Every control is opaque white and sized to its text, so a control's background must cover
// its own text only: no text of the page may be painted over by a later fill (the amounts and
// the number in the footer sit right beside their captions).
TEST(InvoiceReport, NoTextIsPaintedOverByALaterControl)
{
    InvoiceDatabase db;
    const qint32 id = db.Add(Standard());
    const auto pages = RecordInvoiceReport(db.Connection(), id, u"4711.00"_s);
    const auto page = pages->PageImage(1);
    const billora::TextMeasure measure;
    billora::CanvasFont font;
    std::vector<QRect> drawn; // where each text drawn so far lies
    std::vector<QString> names;
    for (const billora::PictureRecord& r : page->Records()) {
        if (const auto* f = std::get_if<billora::PictureSetFont>(&r)) {
            font = f->font;
        } else if (const auto* t = std::get_if<billora::PictureTextOut>(&r)) {
            const int width = measure.TextWidth(font, t->text);
            const int h = t->align & billora::TextAlign::HorizontalMask;
            const int left = h == billora::TextAlign::Right ? t->x - width
                : h == billora::TextAlign::Center           ? t->x - width / 2
                                                            : t->x;
            drawn.push_back(QRect(left + 1, t->y + 2, width - 2, measure.TextHeight(font, t->text) - 4));
            names.push_back(t->text);
        } else if (const auto* fill = std::get_if<billora::PictureFillRect>(&r)) {
            for (size_t i = 0; i < drawn.size(); ++i)
                EXPECT_FALSE(fill->rect.intersects(drawn[i]))
                    << names[i].toStdString() << " painted over by a fill at " << fill->rect.x() << ","
                    << fill->rect.y();
        }
    }
    EXPECT_GT(drawn.size(), 40u);
}

struct SectionCase {
    const char* name;
    int products;
    int expenses;
    QStringList expected;
};

void PrintTo(const SectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class InvoiceSections : public ::testing::TestWithParam<SectionCase> { };

// A section without lines prints nothing at all: no heading, no lines, no subtotal.
TEST_P(InvoiceSections, EmptySectionsPrintNothing)
{
    InvoiceDatabase db;
    Invoice invoice;
    invoice.number = 7;
    invoice.products = Items(u"Product"_s, GetParam().products);
    invoice.expenses = Items(u"Expense"_s, GetParam().expenses);
    const qint32 id = db.Add(invoice);
    const auto pages = RecordInvoiceReport(db.Connection(), id, u"9.99"_s);
    EXPECT_EQ(Words(*pages), OnPage(1, GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(InvoiceReport, InvoiceSections,
    ::testing::Values(SectionCase { "NoExpenses", 1, 0,
                          kDetailWords + kProductsHeading
                              + LineWords(u"Product 1"_s, u"1.00"_s, u"1"_s, u"0.00"_s, u"1.00"_s)
                              + QStringList { u"Subtotal:"_s, u"1.00"_s, u"EUR"_s }
                              + Summary(u"0.00"_s, u"0.00"_s, u"9.99"_s)
                              + Footer(u"Payment within 30 days."_s, u"7"_s, 1) },
        SectionCase { "NoProducts", 0, 1,
            kDetailWords + kExpensesHeading
                + LineWords(u"Expense 1"_s, u"1.00"_s, u"1"_s, u"0.00"_s, u"1.00"_s)
                + QStringList { u"Subtotal:"_s, u"1.00"_s, u"EUR"_s }
                + Summary(u"0.00"_s, u"0.00"_s, u"9.99"_s)
                + Footer(u"Payment within 30 days."_s, u"7"_s, 1) },
        SectionCase { "NoLinesAtAll", 0, 0,
            kDetailWords + Summary(u"0.00"_s, u"0.00"_s, u"9.99"_s)
                + Footer(u"Payment within 30 days."_s, u"7"_s, 1) }),
    [](const auto& info) { return std::string(info.param.name); });

// An invoice not yet saved (InvoiceID 0) matches no row: the detail band prints only its
// captions and the title from Settings, no lines, and the total handed in.  The masked amounts
// format the empty value as zero.
TEST(InvoiceReport, UnsavedInvoicePrintsAnEmptyDetailBand)
{
    InvoiceDatabase db;
    db.Add(Standard());
    const auto pages = RecordInvoiceReport(db.Connection(), 0, u"12.34"_s);
    EXPECT_EQ(Words(*pages),
        OnPage(1,
            QStringList { u"Invoice Number"_s, u"Invoice Date"_s, u"INVOICE"_s }
                + QStringList { u"Misc.:"_s, u"0.00"_s, u"Discount:"_s, u"0.00"_s, u"Invoice Total:"_s,
                    u"12.34"_s }
                + Footer(QString(), QString(), 1)));
}

struct NoteCase {
    const char* name;
    int lines;
};

void PrintTo(const NoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class FooterNote : public ::testing::TestWithParam<NoteCase> { };

// The page footer grows upward to hold every line of the note: the footer line keeps its
// place at the foot of the page, the note never reaches it, and the body above ends where the
// note begins.
TEST_P(FooterNote, GrowsUpwardAboveAFixedFooterLine)
{
    InvoiceDatabase db;
    Invoice invoice = Standard();
    QStringList note;
    for (int i = 1; i <= GetParam().lines; ++i)
        note << u"Note line %1"_s.arg(i);
    invoice.footerNote = note.join(u'\n');
    const qint32 id = db.Add(invoice);
    const auto pages = RecordInvoiceReport(db.Connection(), id, u"1.00"_s);
    ASSERT_EQ(pages->PageCount(), 1);
    const std::vector<PageText> texts = Texts(*pages);
    const billora::TextMeasure measure;
    const PageText* footerLine = Find(texts, u"INVOICE"_s, 1);
    ASSERT_NE(footerLine, nullptr);
    EXPECT_EQ(footerLine->y, Dev(kFooterTop + 103));
    EXPECT_EQ(Find(texts, u"Page 1"_s)->y, Dev(kFooterTop + 101));
    const PageText* total = Find(texts, u"Invoice Total:"_s);
    ASSERT_NE(total, nullptr);
    int previous = total->y + measure.TextHeight(total->font, total->text);
    for (const QString& line : note) {
        SCOPED_TRACE(line.toStdString());
        const PageText* t = Find(texts, line);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, Dev(kLeft + 42));
        EXPECT_GE(t->y, previous);
        previous = t->y + measure.TextHeight(t->font, t->text);
    }
    EXPECT_LE(previous, footerLine->y);
    if (GetParam().lines == 1) {
        EXPECT_EQ(Find(texts, note[0])->y, Dev(kFooterTop + 24));
    }
}

INSTANTIATE_TEST_SUITE_P(InvoiceReport, FooterNote,
    ::testing::Values(NoteCase { "OneLine", 1 }, NoteCase { "ThreeLines", 3 }, NoteCase { "TenLines", 10 }),
    [](const auto& info) { return std::string(info.param.name); });

// 120 products and 40 expenses fill several pages: every page ends with the footer and its
// page number, nothing runs into the footer area, and the summary closes the last page.
TEST(InvoiceReport, LongInvoiceBreaksPagesWithTheFooterOnEach)
{
    InvoiceDatabase db;
    Invoice invoice;
    invoice.number = 7;
    invoice.products = Items(u"Product"_s, 120);
    invoice.expenses = Items(u"Expense"_s, 40);
    const qint32 id = db.Add(invoice);
    const auto pages = RecordInvoiceReport(db.Connection(), id, u"160.00"_s);
    ASSERT_GE(pages->PageCount(), 4);
    const std::vector<PageText> texts = Texts(*pages);

    QStringList lineNames;
    for (const PageText& t : texts) {
        if (t.text.startsWith(u"Product "_s) || t.text.startsWith(u"Expense "_s))
            lineNames << t.text;
        // Lines are 4.5 mm high; none may reach into the footer of its page.
        if (t.text.startsWith(u"Product "_s) || t.text.startsWith(u"Expense "_s)
            || t.text == u"Subtotal:"_s) {
            EXPECT_LE(t.y + Dev(45), Dev(kFooterTop)) << t.text.toStdString() << " on page " << t.page;
        }
    }
    QStringList expectedNames;
    for (const Line& l : invoice.products)
        expectedNames << l.name;
    for (const Line& l : invoice.expenses)
        expectedNames << l.name;
    EXPECT_EQ(lineNames, expectedNames);

    for (int page = 1; page <= pages->PageCount(); ++page) {
        SCOPED_TRACE(page);
        int footers = 0;
        for (const PageText& t : texts) {
            if (t.page != page)
                continue;
            if (t.text == u"Page %1"_s.arg(page)) {
                ++footers;
                EXPECT_EQ(t.y, Dev(kFooterTop + 101));
            }
        }
        EXPECT_EQ(footers, 1);
    }
    // The summary follows the expenses subtotal on the last page.
    const PageText* subtotal = Find(texts, u"Subtotal:"_s, 1);
    const PageText* total = Find(texts, u"Invoice Total:"_s);
    ASSERT_TRUE(subtotal && total);
    EXPECT_EQ(total->page, pages->PageCount());
    EXPECT_TRUE(subtotal->page < total->page || subtotal->y < total->y);
    EXPECT_EQ(Find(texts, u"160.00"_s)->page, pages->PageCount());
    EXPECT_EQ(Find(texts, u"40.00"_s)->page, pages->PageCount());
}

// The definition: the bands in print order, each as wide as the body between the margins.
TEST(InvoiceReport, BandsPrintInTheirOrder)
{
    TfrmRptInvoice form;
    QStringList order;
    for (TRpCustomBand* band : form.Report1->BandOrder()) {
        order << band->Name();
        EXPECT_NEAR(double(band->Size().NativeWidth()), 1847, 0.5) << band->Name().toStdString();
    }
    EXPECT_EQ(order,
        (QStringList { u"TitleBand1"_s, u"DetailBand1"_s, u"ColumnHeaderBand1"_s, u"RpSubDetail1"_s,
            u"GroupFooterBand1"_s, u"GroupHeaderBand1"_s, u"RpSubDetail2"_s, u"GroupFooterBand2"_s,
            u"SummaryBand1"_s, u"PageFooterBand1"_s }));
}

// Line totals are rounded to the cent as they are computed, so the printed column adds up:
// 27 lines of 511.5255 print 511.53 each and a subtotal of 27 x 511.53, not the 13811.19 of
// the unrounded lines.
TEST(InvoiceReport, PrintedLineTotalsAddUpToTheSubtotal)
{
    InvoiceDatabase db;
    Invoice invoice;
    invoice.number = 7;
    invoice.products = std::vector<Line>(27, { u"Hour"_s, u"5115255"_s, u"10000"_s, u"0"_s });
    const qint32 id = db.Add(invoice);
    const auto pages = RecordInvoiceReport(
        db.Connection(), id, billora::InvoiceReport::InvoiceTotalText(db.Connection(), id));
    const QStringList words = Words(*pages);
    EXPECT_EQ(words.filter(QRegularExpression(u":511\\.53$"_s)).size(), 2 * 27); // cost and total
    const auto subtotal = words.indexOf(QRegularExpression(u"^\\d+:Subtotal:$"_s));
    ASSERT_GE(subtotal, 0);
    EXPECT_TRUE(words.value(subtotal + 1).endsWith(u":13811.31"_s))
        << words.value(subtotal + 1).toStdString();
    const auto total = words.indexOf(QRegularExpression(u"^\\d+:Invoice Total:$"_s));
    ASSERT_GE(total, 0);
    EXPECT_TRUE(words.value(total + 1).endsWith(u":13811.31"_s)) << words.value(total + 1).toStdString();
}

// A section that continues on the next page repeats its column headings there, above its
// first line on that page; a subtotal never stands on a page without a line of its section,
// and the summary never without the last subtotal.  Invoices of every length around the page
// ends are tried, so that each band in turn is the one that does not fit.
TEST(InvoiceReport, ContinuationPagesRepeatTheHeadingsAndKeepTotalsWithTheirLines)
{
    for (const auto& [products, expenses] : { std::pair { 24, 0 }, { 25, 0 }, { 26, 0 }, { 27, 0 }, { 28, 0 },
             { 29, 0 }, { 22, 5 }, { 23, 4 }, { 60, 40 }, { 62, 0 }, { 63, 0 }, { 64, 0 }, { 65, 0 } }) {
        SCOPED_TRACE(products);
        SCOPED_TRACE(expenses);
        InvoiceDatabase db;
        Invoice invoice;
        invoice.number = 7;
        invoice.products = Items(u"Product"_s, products);
        invoice.expenses = Items(u"Expense"_s, expenses);
        const qint32 id = db.Add(invoice);
        const auto pages = RecordInvoiceReport(db.Connection(), id, u"1.00"_s);
        const std::vector<PageText> texts = Texts(*pages);
        int page = 0;
        QString heading; // the section whose heading stands last on this page
        bool lineOnPage = false, subtotalOnPage = false;
        for (const PageText& t : texts) {
            if (t.page != page) {
                page = t.page;
                heading.clear();
                lineOnPage = subtotalOnPage = false;
            }
            if (t.text == u"Products and Services"_s || t.text == u"Reimbursable Expenses"_s) {
                heading = t.text.startsWith(u'P') ? u"Product"_s : u"Expense"_s;
            } else if (t.text.startsWith(u"Product "_s) || t.text.startsWith(u"Expense "_s)) {
                EXPECT_EQ(heading, t.text.section(u' ', 0, 0))
                    << t.text.toStdString() << " on page " << page << " under no heading of its own";
                lineOnPage = true;
            } else if (t.text == u"Subtotal:"_s) {
                EXPECT_TRUE(lineOnPage) << "subtotal alone on page " << page;
                subtotalOnPage = true;
            } else if (t.text == u"Invoice Total:"_s) {
                EXPECT_TRUE(subtotalOnPage) << "summary alone on page " << page;
            }
        }
        EXPECT_GE(pages->PageCount(), 2);
    }
}
