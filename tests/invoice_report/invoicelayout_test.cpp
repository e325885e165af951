// The printed invoice as a customer checks it, over hostile invoices: long and non-Latin texts
// in every field, many lines, a long footer note, the largest amounts, negative amounts and
// empty sections.  On every page no two texts overlap or are painted over, nothing leaves
// the printable area, every character of every field prints, and the printed figures add up.

#include "invoicefixture.h"

#include "platform/textmeasure.h"

#include "invoice_report/runinvoicereport.h"

#include <QRegularExpression>

#include <map>
#include <optional>

using namespace invoicetest;
using namespace Qt::Literals::StringLiterals;
namespace ir = billora::InvoiceReport;

namespace {

constexpr int kMargin = 127;
constexpr int kPageWidth = 2100;
constexpr int kPageLength = 2970;

const QString kEnglish
    = u"Website maintenance and hosting, January 2027, with security updates and backups"_s;
const QString kGreek = u"Συντήρηση ιστότοπου και φιλοξενία για τον Ιανουάριο με αντίγραφα ασφαλείας"_s;
const QString kChinese = u"网站维护和托管服务二零二七年一月包括安全更新备份和每月报告以及技术支持"_s;
const QString kUnbroken = u"REF-https://example.com/invoices/2027/01/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s;
const QString kArabic = u"صيانة الموقع والاستضافة لشهر يناير مع التحديثات الأمنية"_s;
const QString kEmoji = u"Café crème 🍰🍰🍰 naïve façade 𝄞 ligature ﬁ"_s;

QString Quote(const QString& s)
{
    QString q = s;
    q.replace(u'\'', u"''"_s);
    return u'\'' + q + u'\'';
}

// Every text field of the invoice and every caption of Settings the invoice prints.
const QStringList kInvoiceFields = { u"IssuedByText"_s, u"IssuedLine1"_s, u"IssuedLine2"_s, u"IssuedLine3"_s,
    u"IssuedLine4"_s, u"ReceiverText"_s, u"ReceiverLine1"_s, u"ReceiverLine2"_s, u"ReceiverLine3"_s,
    u"ReceiverLine4"_s, u"HeaderNote"_s, u"FooterNote"_s, u"CurrencyCode"_s };
const QStringList kCaptions
    = { u"InvoiceText"_s, u"ProductsText"_s, u"ExpensesText"_s, u"CostText"_s, u"QuantityText"_s, u"Tax"_s,
          u"Total"_s, u"SubtotalText"_s, u"MiscPlusText"_s, u"DiscountText"_s, u"InvoiceTotalText"_s };

struct Hostile {
    const char* name;
    int products;
    int expenses;
    bool longTexts;
    int noteLines;
    const char* miscPlus; // ten-thousandths
    const char* discount;
    int headerLines = 0; // more lines of the header note
};

void PrintTo(const Hostile& c, std::ostream* os)
{
    *os << c.name;
}

// A text of the page where it was drawn, in device pixels, with its font.
struct Drawn {
    QRect box;
    QString text;
    quint16 align;
    billora::CanvasFont font;
    int x;
};

// The glyph box of a text record.  Boxes are taken one pixel in from the sides and two from
// top and bottom: neighbouring lines may share the pixel row of their rounded extents.
QRect GlyphBox(const billora::TextMeasure& measure, const billora::CanvasFont& font, int x, int y,
    quint16 align, const QString& text)
{
    const int width = measure.TextWidth(font, text);
    const int h = align & billora::TextAlign::HorizontalMask;
    const int left = h == billora::TextAlign::Right ? x - width
        : h == billora::TextAlign::Center           ? x - width / 2
                                                    : x;
    return QRect(left + 1, y + 2, std::max(width - 2, 1), std::max(measure.TextHeight(font, text) - 4, 1));
}

QString WithoutSpace(QString s)
{
    static const QRegularExpression space(u"\\s"_s);
    return s.remove(space);
}

// "1234.50" / "-0.58" -> cents.
std::optional<qint64> Cents(const QString& text)
{
    static const QRegularExpression amount(u"^-?\\d+[.,]\\d\\d$"_s);
    if (!amount.match(text).hasMatch())
        return std::nullopt;
    QString digits = text;
    digits.remove(u'.').remove(u',');
    return digits.toLongLong();
}

class HostileInvoice : public ::testing::TestWithParam<Hostile> {
protected:
    // Fills the database with the case's invoice; returns its InvoiceID and every field text
    // that must print.
    qint32 Make(QStringList& fields)
    {
        const Hostile& c = GetParam();
        const QString texts[] = { kEnglish, kGreek, kChinese, kUnbroken, kArabic, kEmoji };
        Invoice invoice;
        invoice.number = 2147483647; // the widest number, beside "INVOICE" in the footer
        invoice.miscPlus = QString::fromLatin1(c.miscPlus);
        invoice.discount = QString::fromLatin1(c.discount);
        QStringList note;
        for (int i = 1; i <= c.noteLines; ++i)
            note << u"Terms %1: pay to IBAN DE89 3704 0044 0532 0130 00, BIC COBADEFFXXX, %2"_s.arg(i).arg(
                c.longTexts ? texts[i % 6] : u"within 30 days"_s);
        invoice.footerNote = note.join(u'\n');
        // Costs up to 999,999,999.99, negative ones, taxes and quantities that leave
        // fractions of a cent.
        const char* costs[]
            = { "9999999999900", "5115255", "-1234500", "12345", "9999999999900", "-9999999999900" };
        const char* taxes[] = { "0", "190000", "0", "75000", "-100000", "0" };
        for (int i = 0; i < c.products + c.expenses; ++i) {
            const QString name = c.longTexts ? u"%1 #%2"_s.arg(texts[i % 6]).arg(i) : u"Item %1"_s.arg(i);
            const Line line { name, QString::fromLatin1(costs[i % 6]), i % 4 == 3 ? u"15000"_s : u"10000"_s,
                QString::fromLatin1(taxes[i % 6]) };
            (i < c.products ? invoice.products : invoice.expenses).push_back(line);
            fields << name;
        }
        const qint32 id = db.Add(invoice);
        note_ = note;
        QStringList sets;
        for (int i = 0; i < kInvoiceFields.size() - 3; ++i) {
            const QString value
                = c.longTexts ? u"%1 %2"_s.arg(kInvoiceFields[i], texts[i % 6]) : kInvoiceFields[i];
            sets << u"%1 = %2"_s.arg(kInvoiceFields[i], Quote(value));
            fields << value;
        }
        QString headerNote = c.longTexts ? kGreek + u"\n"_s + kUnbroken + u"\n"_s + kEnglish : u"Note"_s;
        for (int i = 1; i <= c.headerLines; ++i)
            headerNote += u"\nHeader line %1"_s.arg(i); // one printed line each
        const QString currency = c.longTexts ? u"EUR€"_s : u"EUR"_s;
        db.Exec(u"UPDATE Invoices SET %1, HeaderNote = %2, CurrencyCode = %3 WHERE InvoiceID = %4"_s.arg(
            sets.join(u", "_s), Quote(headerNote), Quote(currency), QString::number(id)));
        fields << headerNote.split(u'\n') << currency;
        if (c.longTexts) {
            QStringList captions;
            for (int i = 0; i < kCaptions.size(); ++i) {
                const QString value = u"%1 %2"_s.arg(kCaptions[i], texts[(i + 3) % 6]);
                captions << u"%1 = %2"_s.arg(kCaptions[i], Quote(value));
                // A section without lines prints neither its heading nor its subtotal.
                const bool prints = kCaptions[i] == u"ProductsText"_s ? c.products > 0
                    : kCaptions[i] == u"ExpensesText"_s               ? c.expenses > 0
                    : i >= 3 && i <= 7                                ? c.products + c.expenses > 0
                                                                      : true;
                if (prints)
                    fields << value;
            }
            db.Exec(u"UPDATE Settings SET %1"_s.arg(captions.join(u", "_s)));
        }
        return id;
    }

    InvoiceDatabase db;
    QStringList note_; // the footer note's lines
};

TEST_P(HostileInvoice, EveryPageIsReadableAndAddsUp)
{
    QStringList fields;
    const qint32 id = Make(fields);
    const QString total = ir::InvoiceTotalText(db.Connection(), id, QLocale::c());
    const auto pages = ir::RecordInvoiceReport(db.Connection(), id, total);
    ASSERT_EQ(pages->Status(), TRpPrinter::Finished);
    const billora::TextMeasure measure;
    const QRect printable = billora::CanvasRect(
        Dev(kMargin), Dev(kMargin), Dev(kPageWidth - kMargin), Dev(kPageLength - kMargin));

    // Every text of the pages' bodies in print order, without white space (a text that
    // continues on the next page continues there), and the first page's footer.
    QString printed, footer;
    const QString noteStart = note_.isEmpty() ? QString() : note_.first().left(8);
    // Line totals, subtotals and the summary, as printed, found by where they stand: line
    // totals end at 168.8 mm, subtotals at 169.3 mm, Misc. and Discount at 170.4 mm and the
    // (bold) invoice total at 170.2 mm.
    const int lineTotalX = Dev(kMargin + 1688), subtotalX = Dev(kMargin + 1693);
    const int summaryX = Dev(kMargin + 1704), invoiceTotalX = Dev(kMargin + 1702);
    qint64 lineSum = 0, subtotalSum = 0;
    int linesInSection = 0, subtotals = 0, lineTotals = 0;
    std::vector<qint64> summary;
    std::optional<qint64> printedTotal;

    for (int n = 1; n <= pages->PageCount(); ++n) {
        SCOPED_TRACE(n);
        const auto page = pages->PageImage(n);
        billora::CanvasFont font;
        std::vector<Drawn> drawn;
        int linesOnPage = 0;
        bool inFooter = false;
        for (const billora::PictureRecord& r : page->Records()) {
            if (const auto* f = std::get_if<billora::PictureSetFont>(&r)) {
                font = f->font;
            } else if (const auto* fill = std::get_if<billora::PictureFillRect>(&r)) {
                for (const Drawn& d : drawn)
                    EXPECT_FALSE(fill->rect.intersects(d.box))
                        << d.text.toStdString() << " painted over by a fill at " << fill->rect.x() << ","
                        << fill->rect.y();
            } else if (const auto* t = std::get_if<billora::PictureTextOut>(&r)) {
                if (t->text.trimmed().isEmpty())
                    continue;
                const QRect box = GlyphBox(measure, font, t->x, t->y, t->align, t->text);
                EXPECT_TRUE(printable.contains(box)) << t->text.toStdString() << " leaves the printable area";
                for (const Drawn& d : drawn)
                    EXPECT_FALSE(box.intersects(d.box))
                        << t->text.toStdString() << " overlaps " << d.text.toStdString();
                drawn.push_back({ box, t->text, t->align, font, t->x });
                // The footer prints last on its page: the note, or else "INVOICE" in 8 points.
                inFooter = inFooter
                    || (noteStart.isEmpty() ? t->text == u"INVOICE"_s && font.size == 8
                                            : t->text.startsWith(noteStart));
                (inFooter ? footer : printed) += n == 1 || !inFooter ? WithoutSpace(t->text) : QString();

                const bool right
                    = (t->align & billora::TextAlign::HorizontalMask) == billora::TextAlign::Right;
                const std::optional<qint64> cents = right ? Cents(t->text) : std::nullopt;
                if (!cents)
                    continue;
                if (t->x == lineTotalX) {
                    lineSum += *cents;
                    ++lineTotals;
                    ++linesInSection;
                    ++linesOnPage;
                } else if (t->x == subtotalX) {
                    EXPECT_EQ(*cents, lineSum) << "subtotal " << t->text.toStdString();
                    EXPECT_GT(linesOnPage, 0) << "a subtotal without any of its lines on its page";
                    EXPECT_GT(linesInSection, 0);
                    subtotalSum += *cents;
                    lineSum = 0;
                    linesInSection = 0;
                    ++subtotals;
                } else if (t->x == invoiceTotalX && (font.style & billora::FontStyle::Bold)) {
                    printedTotal = *cents;
                } else if (t->x == summaryX) {
                    summary.push_back(*cents);
                }
            }
        }
    }
    EXPECT_EQ(lineTotals, GetParam().products + GetParam().expenses);
    EXPECT_EQ(subtotals, (GetParam().products > 0) + (GetParam().expenses > 0));
    EXPECT_EQ(linesInSection, 0) << "lines after the last subtotal";
    ASSERT_EQ(summary.size(), 2u);
    ASSERT_TRUE(printedTotal);
    EXPECT_EQ(*printedTotal, subtotalSum + summary[0] - summary[1]);

    for (const QString& field : fields)
        EXPECT_TRUE(printed.contains(WithoutSpace(field))) << "not printed whole: " << field.toStdString();
    for (const QString& line : note_)
        EXPECT_TRUE(footer.contains(WithoutSpace(line))) << "not in the footer: " << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(InvoiceReport, HostileInvoice,
    ::testing::Values(Hostile { "LongTextsManyLines", 120, 7, true, 10, "9999999999900", "1234500" },
        Hostile { "LongTextsNoLines", 0, 0, true, 10, "-9999999999900", "9999999999900" },
        Hostile { "HeaderNoteLongerThanAPage", 3, 2, true, 2, "0", "0", 150 },
        Hostile { "OnlyExpensesNegativeMisc", 0, 40, true, 3, "-12345", "0" },
        Hostile { "PlainTextsLargestAmounts", 60, 60, false, 1, "9999999999900", "-9999999999900" },
        Hostile { "NoNote", 25, 0, true, 0, "0", "0" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
