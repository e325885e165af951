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
// Memory: a continuous export is one page of the whole report (700,000 texts for 100,000
// register rows), so an entry is 32 bytes: positions, alignment, a font index and a slice of
// a text chunk.  Entries and chunks grow in blocks, never by copying what is there.
//
// Output: Start opens the file through CreateStream (an ExportFile: the target is replaced
// only when Finish commits it); Finish calls CloseStream.  Failures raise EInOutError.

#include "report/export/rpexportfile.h"
#include "report/export/rpexportfilter.h"

#include <QString>
#include <QStringView>

#include <deque>
#include <memory>
#include <vector>

// One text of the page.  X and Y are native units until the page is laid out; then they
// hold the column and row numbers given to them.
struct TTextEntry {
    double X = 0;
    double Y = 0;
    quint32 Chunk = 0; // the text: a slice of one of the filter's text chunks
    quint32 TextStart = 0;
    qint32 TextLength = 0;
    quint16 FontIndex = 0; // into the filter's Fonts()
    quint8 Alignment = taLeftJustify;

    int Column() const { return int(X); }
    int Row() const { return int(Y); }
};

// Distinct positions numbered in ascending order (see the class comment above).
class TRpPositions {
public:
    void BeginUpdate();
    void Reserve(size_t n) { keys_.reserve(n); }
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
    void TextOut(long double X, long double Y, const TFont& Font, const QColor& BackColor,
        TAlignment Alignment, const QString& Text) override;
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

    const std::deque<TTextEntry>& Entries() const { return entries_; }
    QStringView TextOf(const TTextEntry& entry) const
    {
        return QStringView(chunks_[entry.Chunk]).mid(entry.TextStart, entry.TextLength);
    }
    const std::vector<TFont>& Fonts() const { return fonts_; }
    billora::ExportFile& Stream();

private:
    void ClearEntries();

    std::deque<TTextEntry> entries_;
    std::vector<QString> chunks_;
    std::vector<TFont> fonts_;
    std::unique_ptr<billora::ExportFile> stream_;
    int lineCount_ = 0;
    int colCount_ = 0;
    bool pageProcessed_ = false;
};
