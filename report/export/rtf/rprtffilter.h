#pragma once
// TRpRTFExportFilter: writes a report as a Rich Text Format document.  The report page's
// paper and margins become the document's; each page becomes a run of paragraphs, one per
// printed row (a row is one point high), in which every text stands at its own tab stop with
// its font, size, style and colour.  Pages after the first begin with a page break.
// Graphics are ignored.
//
// Fonts: the table lists the installed families.  A text's face is looked up there without
// regard to case; a face the system draws with another installed family (an alias such as
// Arial for its metric twin) refers to that family, so the document shows the fonts the
// preview shows; a face the system does not know gets no font mark.
//
// Characters: the document is plain ASCII.  Windows-1252 characters above 127 are written as
// \'hh and every other character as \uN? (N the signed UTF-16 unit), so nothing the user
// typed is lost.
//
// Output goes through an ExportFile: the target is replaced only when Finish succeeds.
// Failure raises EInOutError naming the file.

#include "report/export/rpexportfile.h"
#include "report/export/rpexportfilter.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

// One text of a row.
struct TRpRTFItem {
    QColor FontColor;
    quint8 FontStyle = 0; // billora::FontStyle bits
    int FontSize = 20; // half-points
    int RTFFont = -1; // index into the system font list, -1 when not installed
    long double X = 0; // native units
    long double Y = 0;
    TAlignment Alignment = taLeftJustify;
    QByteArray Text; // escaped
};

// The texts of one row in ascending X (equal X keeps arrival order).
struct TRpRTFLineItem {
    std::vector<TRpRTFItem> RTFItems;
};

class TRpRTFExportFilter : public TRpExportFilter {
public:
    explicit TRpRTFExportFilter(const QString& FileName);
    ~TRpRTFExportFilter() override;

    QString GetDescription() const override;
    QString GetExtension() const override;
    QString GetFilterName() const override;

    void Start(int PaperWidth, int PaperLength, const TFont& Font) override;
    void NewPage() override;
    void EndPage() override;
    void Finish() override;
    void TextOut(long double X, long double Y, const TFont& Font, const QColor& BackColor,
        TAlignment Alignment, const QString& Text) override;

    // A text with "\", "{" and "}" escaped and every character outside ASCII written as
    // \'hh (Windows-1252) or \uN?.
    static QByteArray EscapeText(QStringView text);

    // The family keyword ("\fnil", "\froman", "\fswiss", "\fmodern", ...) of class 0..7.
    static QByteArray FamilyKeyword(int familyClass);

    struct SystemFont {
        QString Name;
        int FamilyClass = 0;
    };
    // The installed font families, de-duplicated and sorted, as the font table lists them.
    static std::vector<SystemFont> BuildSystemFontList();
    const std::vector<SystemFont>& SystemFonts() const { return fonts_; }

    int LineCount() const { return lineCount_; }

private:
    void Write(QByteArrayView bytes);
    // Index of a face name in the system font list (see TextOut), -1 when none.
    int FontIndexOf(const QString& face);

    std::unique_ptr<billora::ExportFile> file_;
    std::vector<SystemFont> fonts_;
    QHash<QString, int> fontIndex_; // lower-case name -> index (-1: none), grows with lookups
    QString defaultFamily_; // what an unknown face is drawn with
    int lineCount_ = 0;
    long double rowHeight_ = 254.0L / 72.0L;
    long double pageLength_ = 0, pageWidth_ = 0, topMargin_ = 0, bottomMargin_ = 0, leftMargin_ = 0,
                rightMargin_ = 0; // twips
    std::unique_ptr<std::vector<TRpRTFLineItem>> rtfLines_;
    bool pendingPageBreak_ = false;
};
