#pragma once
// TRpAbstractExportFilter: the page-buffering base of writers that lay a page out as a grid
// (the spreadsheet writer).  The texts of a page are collected as they arrive; when the page
// ends every distinct horizontal position becomes a column and every distinct vertical
// position a row (ProcessPage), and StorePage writes the laid-out page.
//
// Positions are native units (0.1 mm) as TextOut received them; two positions that round to
// the same whole unit are one position (100.2 and 99.8 share a column).  After ProcessPage
// each entry's Column and Row are numbers from 1.  Positions at or below 0 are numbered
// together as the first position, so such texts land in the first column or row instead of
// vanishing.
//
// Memory: a continuous export is one page of the whole report, so an entry keeps only its
// positions, alignment, a font index and a slice of one shared text buffer.
//
// Output: Start opens the file through CreateStream (an ExportFile: the target is replaced
// only when Finish commits it); Finish calls CloseStream.  Failures raise EInOutError.

#include "report/export/rpexportfile.h"
#include "report/export/rpexportfilter.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// One text of the page.  X and Y are native units until the page is laid out; then Column
// and Row hold the numbers given to them.
struct TTextEntry {
    double X = 0;
    double Y = 0;
    int Column = 0;
    int Row = 0;
    qsizetype TextStart = 0; // in the filter's text buffer
    int TextLength = 0;
    TAlignment Alignment = taLeftJustify;
    int FontIndex = 0; // into the filter's Fonts()
};

// Distinct positions numbered in ascending order (see the class comment above).
class TRpPositions {
public:
    void BeginUpdate();
    // Only while updating; a position that rounds like one already added adds nothing.
    void AddPosition(double P);
    // Numbers the positions 1, 2, 3 ... in ascending order and ends the update.
    void EndUpdate();
    // The number of P's position; 0 when it was never added.
    int PositionNumber(double P) const;
    // The largest number given (0 when empty).
    int Count() const { return int(keys_.size()); }

    static qint64 Key(double P);

private:
    bool updating_ = false;
    std::vector<qint64> keys_; // sorted after EndUpdate
};

class TRpAbstractExportFilter : public TRpExportFilter {
public:
    using TRpExportFilter::TRpExportFilter;
    ~TRpAbstractExportFilter() override;

    void Start(int PaperWidth, int PaperLength, const TFont& Font) override;
    void TextOut(long double X, long double Y, const TFont& Font, const QColor& BackColor, TAlignment Alignment,
        const QString& Text) override;
    void EndPage() override;
    void NewPage() override;
    void Finish() override;

    // Rows and columns of the laid-out page.
    int LineCount() const { return lineCount_; }
    int ColCount() const { return colCount_; }
    bool PageProcessed() const { return pageProcessed_; }

protected:
    // Opens the output; the base makes an ExportFile on FileName.
    virtual void CreateStream(const QString& FileName);
    // Ends the output; the base commits the file.
    virtual void CloseStream();
    // Lays out the page (columns, rows) and calls StorePage.
    virtual void ProcessPage();
    // Writes the laid-out page; nothing in the base.
    virtual void StorePage();

    const std::vector<TTextEntry>& Entries() const { return entries_; }
    QStringView TextOf(const TTextEntry& entry) const
    {
        return QStringView(texts_).mid(entry.TextStart, entry.TextLength);
    }
    const std::vector<TFont>& Fonts() const { return fonts_; }
    billora::ExportFile& Stream();

private:
    void ClearEntries();

    std::vector<TTextEntry> entries_;
    QString texts_;
    std::vector<TFont> fonts_;
    std::unique_ptr<billora::ExportFile> stream_;
    int lineCount_ = 0;
    int colCount_ = 0;
    bool pageProcessed_ = false;
};
