/*
 * Turns one report run into an RTF document. Start reads the owner's page into twips, builds the
 * font table from installed families and writes the header, font and colour tables. NewPage
 * allocates an empty grid of one-point rows, and TextOut escapes each text and files it into its
 * row by X. EndPage writes one tab-stop paragraph per filled row, and Finish closes the document
 * and commits the file.
 */
#include "report/export/rtf/rprtffilter.h"

#include "platform/units.h"
#include "report/export/rpcodepage.h"
#include "report/model/customreport.h"
#include "report/model/rppage.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray CRLF = QByteArrayLiteral("\r\n");

// The colour table, in its order; entry 0 (black) is never marked.
constexpr int ColorTable[18][3] = { { 0, 0, 0 }, { 128, 0, 0 }, { 0, 128, 0 }, { 128, 128, 0 }, { 0, 0, 128 },
    { 128, 0, 128 }, { 0, 128, 128 }, { 128, 128, 128 }, { 192, 192, 192 }, { 255, 0, 0 }, { 0, 255, 0 },
    { 255, 255, 0 }, { 0, 0, 255 }, { 255, 0, 255 }, { 0, 255, 255 }, { 192, 192, 192 }, { 128, 128, 128 },
    { 255, 255, 255 } };

QByteArray Num(qint64 v)
{
    return QByteArray::number(v);
}

// Rounds in the current rounding mode, which by default is to nearest with ties to even: 2.5 gives
// 2 and 3.5 gives 4.
qint64 RoundTwips(long double v)
{
    return qint64(std::nearbyint(double(v)));
}

// Our stand-in for the platform's family classes: the generic family a name most likely
// belongs to.
int GuessFamilyClass(const QString& name)
{
    // The first matching test wins, so a name like "X Sans Mono" is modern, not swiss.
    const QString n = name.toLower();
    if (QFontDatabase::isFixedPitch(name) || n.contains(u"mono"_s) || n.contains(u"courier"_s))
        return 3; // modern
    if (n.contains(u"sans"_s) || n.contains(u"arial"_s) || n.contains(u"helvetica"_s))
        return 2; // swiss
    if (n.contains(u"serif"_s) || n.contains(u"times"_s) || n.contains(u"roman"_s))
        return 1; // roman
    if (n.contains(u"script"_s))
        return 4;
    if (n.contains(u"symbol"_s) || n.contains(u"dingbat"_s) || n.contains(u"emoji"_s))
        return 6; // tech
    return 0;
}

} // namespace

TRpRTFExportFilter::TRpRTFExportFilter(const QString& FileName)
    : TRpExportFilter(FileName)
{
}

TRpRTFExportFilter::~TRpRTFExportFilter() = default;

QString TRpRTFExportFilter::GetDescription() const
{
    return u"RTF Export filter"_s;
}

QString TRpRTFExportFilter::GetExtension() const
{
    return u"RTF"_s;
}

QString TRpRTFExportFilter::GetFilterName() const
{
    return u"RTF File"_s;
}

QByteArray TRpRTFExportFilter::FamilyKeyword(int familyClass)
{
    static const char* const keywords[8]
        = { "\\fnil", "\\froman", "\\fswiss", "\\fmodern", "\\fscript", "\\fdecor", "\\ftech", "\\fbidi" };
    return QByteArray(keywords[std::clamp(familyClass, 0, 7)]);
}

QByteArray TRpRTFExportFilter::EscapeText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // These three are RTF control characters, so each needs a backslash in front to appear as
        // text.
        if (c == u'\\' || c == u'{' || c == u'}') {
            out.append('\\');
            out.append(char(c));
        } else if (c < 0x80) {
            out.append(char(c));
        } else if (const int b = billora::Windows1252Byte(c); b >= 0) {
            static const char hex[] = "0123456789abcdef";
            out.append("\\'");
            out.append(hex[b >> 4]);
            out.append(hex[b & 15]);
        } else {
            // A signed 16-bit number, as readers expect; "?" stands in for readers that
            // do not know \u.
            out.append("\\u");
            out.append(QByteArray::number(int(qint16(c))));
            out.append('?');
        }
    }
    return out;
}

std::vector<TRpRTFExportFilter::SystemFont> TRpRTFExportFilter::BuildSystemFontList()
{
    std::vector<SystemFont> out;
    // With an empty list the font table is empty, and FontIndexOf gives -1 for every face.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return out; // no font database without a Gui application
    QString previous;
    for (QString family : QFontDatabase::families()) {
        // Families found at several foundries are listed as "Name [foundry]"; the document
        // names the family itself.
        static const QRegularExpression foundry(u"\\s*\\[[^\\]]*\\]$"_s);
        family.remove(foundry);
        // Only consecutive duplicates are dropped, so foundry variants of one family collapse only
        // when listed next to each other.
        if (!previous.isNull() && family.compare(previous, Qt::CaseInsensitive) == 0)
            continue;
        previous = family;
        out.push_back({ family, GuessFamilyClass(family) });
    }
    // Positions in this case-insensitively sorted list are the \fN numbers, and \deff0 names the
    // first entry.
    std::stable_sort(out.begin(), out.end(), [](const SystemFont& a, const SystemFont& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

int TRpRTFExportFilter::FontIndexOf(const QString& face)
{
    const QString key = face.toLower();
    const auto found = fontIndex_.constFind(key);
    if (found != fontIndex_.constEnd())
        return found.value();
    // A face the system knows under another name (Arial drawn as its metric twin) is written
    // in the family our own pages draw it with; a face it does not know at all ends up in
    // the default family and gets no mark.
    int index = -1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The family that a name no installed font has resolves to; Start resets it, so it is
        // computed once per export.
        if (defaultFamily_.isNull())
            defaultFamily_ = QFontInfo(QFont(u"\u0001no such family\u0001"_s)).family();
        const QString resolved = QFontInfo(QFont(face)).family();
        // Resolving to that fallback means the face is unknown. A resolved family missing from the
        // table also leaves -1.
        if (resolved.compare(defaultFamily_, Qt::CaseInsensitive) != 0) {
            QString family = resolved;
            family.remove(QRegularExpression(u"\\s*\\[[^\\]]*\\]$"_s));
            index = fontIndex_.value(family.toLower(), -1);
        }
    }
    fontIndex_.insert(key, index);
    return index;
}

void TRpRTFExportFilter::Write(QByteArrayView bytes)
{
    file_->Write(bytes);
}

void TRpRTFExportFilter::Start(int PaperWidth, int PaperLength, const TFont& Font)
{
    (void)PaperWidth;
    bool landscape = false;
    int paperSize = 0;
    // Without an Owner all sizes and margins stay 0; the header then omits the paper keywords and
    // writes zero margins.
    pageLength_ = pageWidth_ = topMargin_ = bottomMargin_ = leftMargin_ = rightMargin_ = 0;
    if (TCustomReport* report = Owner()) {
        const TRpPage& page = report->Page();
        // Native units are 0.1 mm, so 254 make an inch of 1440 twips: a width of 2100 is about
        // 11905.5 twips and is written as 11906.
        const auto twips = [](long double native) { return native * 1440.0L / 254.0L; };
        pageLength_ = twips(page.NativeLength());
        pageWidth_ = twips(page.NativeWidth());
        topMargin_ = twips(page.NativeTopMargin());
        bottomMargin_ = twips(page.NativeBottomMargin());
        leftMargin_ = twips(page.NativeLeftMargin());
        rightMargin_ = twips(page.NativeRightMargin());
        landscape = page.Orientation() == poLandscape;
        paperSize = int(report->PrinterSettings.PaperSize);
    }

    // Rebuilt for each export; the cache is reseeded with the lower-cased names, so lookups from
    // an earlier export are forgotten.
    fonts_ = BuildSystemFontList();
    fontIndex_.clear();
    defaultFamily_ = QString();
    for (int i = 0; i < int(fonts_.size()); ++i)
        fontIndex_.insert(fonts_[size_t(i)].Name.toLower(), i);

    // Opened before any byte is written. It throws on an empty or uncreatable name, and Active
    // then stays false because the base Start runs last.
    file_ = std::make_unique<billora::ExportFile>(FileName());
    pendingPageBreak_ = false;
    rowHeight_ = 254.0L / 72.0L;
    // A row is one point, about 3.528 native units: a PaperLength of 2970 gives 841.9, so 842
    // rows.
    lineCount_ = int(std::nearbyint(double(PaperLength / rowHeight_)));
    rtfLines_.reset();

    QByteArray header = "{\\rtf1\\ansi\\deff0\\deftab720";
    if (pageLength_ > 0)
        header += "\\paperh" + Num(RoundTwips(pageLength_)) + "\\paperw" + Num(RoundTwips(pageWidth_))
            + "\\psz" + Num(paperSize);
    header += "\\margl" + Num(RoundTwips(leftMargin_)) + "\\margr" + Num(RoundTwips(rightMargin_)) + "\\margt"
        + Num(RoundTwips(topMargin_)) + "\\margb" + Num(RoundTwips(bottomMargin_));
    if (landscape)
        header += "\\landscape";
    QByteArray fontTable = "{\\fonttbl";
    for (int i = 0; i < int(fonts_.size()); ++i)
        fontTable += "{\\f" + Num(i) + FamilyKeyword(fonts_[size_t(i)].FamilyClass) + " "
            + EscapeText(fonts_[size_t(i)].Name) + ";}";
    fontTable += "}";
    QByteArray colorTable = "{\\colortbl";
    for (const auto& c : ColorTable)
        colorTable += "\\red" + Num(c[0]) + "\\green" + Num(c[1]) + "\\blue" + Num(c[2]) + ";";
    colorTable += "}";
    Write(header + fontTable + CRLF);
    Write(colorTable + CRLF);
    Write(QByteArrayLiteral("\\deflang1033") + CRLF);

    TRpExportFilter::Start(PaperWidth, PaperLength, Font);
}

void TRpRTFExportFilter::NewPage()
{
    // A fresh grid for each page, since EndPage has already written the previous one; a negative
    // count gives an empty grid.
    rtfLines_ = std::make_unique<std::vector<TRpRTFLineItem>>(size_t(std::max(lineCount_, 0)));
}

void TRpRTFExportFilter::TextOut(
    long double X, long double Y, const TFont& Font, const QColor&, TAlignment Alignment, const QString& Text)
{
    // Before the first NewPage there is no grid, so the text is dropped.
    if (!rtfLines_)
        return;
    TRpRTFItem item;
    item.X = X;
    item.Y = Y;
    item.Alignment = Alignment;
    item.Text = EscapeText(Text);
    item.RTFFont = FontIndexOf(Font.family);
    item.FontColor = Font.color;
    item.FontStyle = Font.style;
    // RTF sizes are in half-points: 10.5 pt gives 21, and the absolute value covers negative
    // sizes.
    item.FontSize = int(std::nearbyint(std::abs(Font.size) * 2));
    // The row is Y over the row height, rounded: Y = 100 gives 28.35, so row 28. Rows outside the
    // grid are dropped.
    const long double r = std::nearbyint(double(Y / rowHeight_));
    if (!(r >= 0 && r < (long double)rtfLines_->size()))
        return; // outside the page
    std::vector<TRpRTFItem>& items = (*rtfLines_)[size_t(r)].RTFItems;
    const auto at = std::upper_bound(
        items.begin(), items.end(), X, [](long double x, const TRpRTFItem& it) { return x < it.X; });
    items.insert(at, std::move(item));
}

void TRpRTFExportFilter::EndPage()
{
    if (!file_)
        return;
    // Set once any row has been written and never cleared, so every later EndPage starts with a
    // break, even for an empty page; the first page gets none.
    if (pendingPageBreak_)
        Write(QByteArrayLiteral("{\\page }") + CRLF);
    if (!rtfLines_)
        return;
    // lastY, in native units, is where the previous row stood; it starts at the top margin and
    // only grows, while maxSize carries the tallest size across rows of the page.
    long double lastY = topMargin_ * 254.0L / 1440.0L;
    int maxSize = 0;
    for (const TRpRTFLineItem& line : *rtfLines_) {
        if (line.RTFItems.empty())
            continue;
        QByteArray tabs;
        QByteArray runs;
        bool first = true;
        for (const TRpRTFItem& item : line.RTFItems) {
            if (first) {
                first = false;
                tabs = "\\pard\\plain";
                // Space before is the gap in twips, minus the tallest earlier text (half-points ×
                // 10 = twips), minus 50. A gap of 50 native units is 283 twips; with maxSize 20
                // that gives 283 − 200 − 50 = 33, so \sb33. When n ≤ 0 nothing is written.
                const qint64 n = RoundTwips((item.Y - lastY) * 1440.0L / 254.0L) - maxSize * 10 - 50;
                if (n > 0)
                    tabs += "\\sb" + Num(n);
            }
            maxSize = std::max(maxSize, item.FontSize);
            lastY = std::max(lastY, item.Y);
            // Stops count from the left margin, plus 20. X = 300 is 1700.8 twips; minus a
            // 566.9-twip margin that rounds to 1134, so the stop is 1154. The stop kind makes X
            // the text's left edge, right edge or centre.
            const qint64 t = RoundTwips(item.X * 1440.0L / 254.0L - leftMargin_) + 20;
            switch (item.Alignment) {
            case taLeftJustify:
                tabs += "\\tql";
                break;
            case taRightJustify:
                tabs += "\\tqr";
                break;
            case taCenter:
                tabs += "\\tqc";
                break;
            }
            tabs += "\\tx" + Num(t);
            runs += "\\tab\\plain";
            if (item.RTFFont >= 0)
                runs += "\\f" + Num(item.RTFFont);
            runs += "\\fs" + Num(item.FontSize);
            if (item.FontStyle & billora::FontStyle::Bold)
                runs += "\\b";
            if (item.FontStyle & billora::FontStyle::Italic)
                runs += "\\i";
            if (item.FontStyle & billora::FontStyle::Underline)
                runs += "\\ul";
            if (item.FontStyle & billora::FontStyle::StrikeOut)
                runs += "\\strike";
            // Only entries 1..17 are compared and the first equal one wins; black, or any colour
            // not in the table, writes no \cf.
            for (int k = 1; k < 18; ++k) {
                if (item.FontColor == QColor(ColorTable[k][0], ColorTable[k][1], ColorTable[k][2])) {
                    runs += "\\cf" + Num(k) + " ";
                    break;
                }
            }
            runs += " " + item.Text;
        }
        Write(tabs + CRLF);
        // The runs sit in a group so their formatting ends with the row, and the paragraph is
        // closed at size \fs1.
        Write("{\\plain" + runs + "{\\fs1\\par}}" + CRLF);
        pendingPageBreak_ = true;
    }
}

void TRpRTFExportFilter::Finish()
{
    if (file_) {
        // "\par }" ends the last paragraph and closes the group opened by {\rtf1. If Commit
        // throws, the rest is skipped and Active stays set.
        Write(QByteArrayLiteral("\\par }") + CRLF);
        file_->Commit();
        file_.reset();
    }
    rtfLines_.reset();
    TRpExportFilter::Finish();
}
