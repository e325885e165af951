/*
 * Buffers a page's texts for grid writers and turns their positions into column and row numbers.
 * TextOut stores each text as a slice of a shared text chunk, with an index into the font list.
 * EndPage runs ProcessPage, which ranks the distinct rounded X and Y values through TRpPositions
 * and overwrites each entry's X and Y with those ranks; it then calls StorePage before the entries
 * are dropped.
 */
#include "report/export/rpabstractexportfilter.h"

#include "platform/error.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

qint64 TRpPositions::Key(double P)
{
    // Positions at or below 0 (and anything that is not a number) are one position, the
    // first.
    if (!(P > 0))
        return 0;
    // Rounds to the nearest whole unit, so 100.2 and 99.8 both give key 100; values just above 0
    // that round to 0 join the first position.
    return std::max<qint64>(0, qint64(std::nearbyint(P)));
}

void TRpPositions::BeginUpdate()
{
    updating_ = true;
    keys_.clear();
}

void TRpPositions::AddPosition(double P)
{
    // Positions given outside BeginUpdate/EndUpdate are dropped.
    if (!updating_)
        return;
    keys_.push_back(Key(P));
}

void TRpPositions::EndUpdate()
{
    // Sorting and then removing adjacent duplicates leaves each key once, in ascending order,
    // which the binary search in PositionNumber needs.
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    updating_ = false;
}

int TRpPositions::PositionNumber(double P) const
{
    const qint64 key = Key(P);
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || *it != key)
        return 0;
    // Returns the key's rank counted from 1: with keys {0, 100, 250}, P = 99.8 gives key 100 and
    // number 2.
    return int(it - keys_.begin()) + 1;
}

TRpAbstractExportFilter::~TRpAbstractExportFilter() = default;

void TRpAbstractExportFilter::Start(int PaperWidth, int PaperLength, const TFont& Font)
{
    CreateStream(FileName());
    ClearEntries();
    TRpExportFilter::Start(PaperWidth, PaperLength, Font);
}

void TRpAbstractExportFilter::TextOut(
    long double X, long double Y, const TFont& Font, const QColor&, TAlignment Alignment, const QString& Text)
{
    // Consecutive texts nearly always share a font; look back only a little.
    int fontIndex = -1;
    // Only the last four fonts are checked here; on a miss, the full search below finds the font
    // or appends it, so fontIndex equals the old list size.
    for (int i = int(fonts_.size()) - 1; i >= 0 && i >= int(fonts_.size()) - 4; --i) {
        if (fonts_[size_t(i)] == Font) {
            fontIndex = i;
            break;
        }
    }
    if (fontIndex < 0) {
        const auto it = std::find(fonts_.begin(), fonts_.end(), Font);
        fontIndex = int(it - fonts_.begin());
        if (it == fonts_.end())
            fonts_.push_back(Font);
    }
    constexpr qsizetype ChunkSize = 32768;
    // Starts a new chunk when this text would push the current one past 32768 characters;
    // reserving at least the text's length lets a longer text fit whole in its own chunk.
    if (chunks_.empty() || chunks_.back().size() + Text.size() > ChunkSize) {
        chunks_.emplace_back();
        chunks_.back().reserve(std::max(ChunkSize, Text.size()));
    }
    TTextEntry entry;
    entry.X = double(X);
    entry.Y = double(Y);
    entry.Chunk = quint32(chunks_.size() - 1);
    entry.TextStart = quint32(chunks_.back().size());
    entry.TextLength = qint32(Text.size());
    entry.Alignment = quint8(Alignment);
    entry.FontIndex = quint16(std::min(fontIndex, 0xFFFF));
    chunks_.back().append(Text);
    entries_.push_back(entry);
}

void TRpAbstractExportFilter::EndPage()
{
    // StorePage reads the entries, so the page is processed before they are cleared.
    ProcessPage();
    ClearEntries();
}

void TRpAbstractExportFilter::NewPage()
{
    ClearEntries();
    pageProcessed_ = false;
}

void TRpAbstractExportFilter::Finish()
{
    ClearEntries();
    fonts_.clear();
    CloseStream();
    TRpExportFilter::Finish();
}

void TRpAbstractExportFilter::CreateStream(const QString& FileName)
{
    stream_ = std::make_unique<billora::ExportFile>(FileName);
}

void TRpAbstractExportFilter::CloseStream()
{
    if (stream_)
        stream_->Commit();
    stream_.reset();
}

billora::ExportFile& TRpAbstractExportFilter::Stream()
{
    // Reached before Start, or after Finish has reset the file.
    if (!stream_)
        throw EInOutError(u"Cannot write the file '%1': the export has not been started"_s.arg(FileName()));
    return *stream_;
}

void TRpAbstractExportFilter::ProcessPage()
{
    pageProcessed_ = true;
    TRpPositions columns;
    columns.BeginUpdate();
    columns.Reserve(entries_.size());
    for (const TTextEntry& e : entries_)
        columns.AddPosition(e.X);
    columns.EndUpdate();
    TRpPositions rows;
    rows.BeginUpdate();
    rows.Reserve(entries_.size());
    for (const TTextEntry& e : entries_)
        rows.AddPosition(e.Y);
    rows.EndUpdate();
    // From here X and Y hold numbers, not positions: X values 10, 50.3 and 50.1 become columns 1,
    // 2 and 2.
    for (TTextEntry& e : entries_) {
        e.X = columns.PositionNumber(e.X);
        e.Y = rows.PositionNumber(e.Y);
    }
    colCount_ = columns.Count();
    lineCount_ = rows.Count();
    StorePage();
}

void TRpAbstractExportFilter::StorePage() { }

void TRpAbstractExportFilter::ClearEntries()
{
    entries_ = {};
    chunks_ = {};
}
