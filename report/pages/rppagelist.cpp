/*
 * Stores recorded pages as a chain of records after a fixed header. A record holds its page
 * number, the offset where it ends, the page data (led by the decoded length when compressed) and,
 * last, the offset where it starts, so the chain can be walked both ways. LoadFromFile adopts a
 * file only after the header and every record check out; GetPage locates a record through
 * FindRecord and decodes it. lock_ guards the list state, and stream access also holds the
 * stream's lock.
 */
#include "report/pages/rppagelist.h"

#include "platform/error.h"
#include "report/pages/rpcompress.h"

#include <QMutexLocker>
#include <QSaveFile>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kRecordOverhead = 12; // page number, next, start
const QDate kHeaderEpoch(1899, 12, 30);

void PutInt32(QByteArray& b, qint64 at, qint32 v)
{
    qToLittleEndian<qint32>(v, b.data() + at);
}

void AppendInt32(QByteArray& b, qint32 v)
{
    char buf[4];
    qToLittleEndian<qint32>(v, buf);
    b.append(buf, 4);
}

} // namespace

TRpPageList::TRpPageList() = default;
TRpPageList::~TRpPageList() = default;

// Whole days since kHeaderEpoch plus the fraction of the day: one and a half days after the
// epoch's midnight gives 1.5.
double TRpPageList::ToHeaderDate(const QDateTime& when)
{
    return double(kHeaderEpoch.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime TRpPageList::FromHeaderDate(double days)
{
    // Years 1 to 9999, as the original date type allows; anything else is not a date.
    if (!std::isfinite(days) || days < -693593 || days > 2958466)
        return QDateTime();
    // floor keeps the fraction non-negative: -0.25 splits into day -1 plus 0.75, which is 18:00 on
    // the day before the epoch.
    const double whole = std::floor(days);
    const qint64 msecs = std::llround((days - whole) * 86400000.0);
    return QDateTime(kHeaderEpoch.addDays(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(msecs);
}

// Starts an empty list on the new stream with a full-size header; compression_ keeps its value.
void TRpPageList::AttachStream(std::unique_ptr<TRpStream> stream)
{
    QMutexLocker locker(&lock_);
    stream_ = std::move(stream);
    fileName_.clear();
    headerSize_ = HeaderSize;
    headerDate_ = QDateTime();
    Clear();
}

void TRpPageList::FreeStream()
{
    QMutexLocker locker(&lock_);
    stream_.reset();
    fileName_.clear();
    headerSize_ = HeaderSize;
    Clear();
}

int TRpPageList::PageCount() const
{
    QMutexLocker locker(&lock_);
    return pageCount_;
}

// AttachStream, FreeStream and LoadFromFile call this with lock_ already held, so lock_ must let
// the same thread lock it again. Setting end_ to the header size puts the next record right after
// the header.
void TRpPageList::Clear()
{
    QMutexLocker locker(&lock_);
    pageCount_ = 0;
    cursor_ = -1;
    lastStart_ = -1;
    end_ = headerSize_;
}

[[noreturn]] void TRpPageList::Damaged(const QString& what) const
{
    if (fileName_.isEmpty())
        throw EInOutError(u"The recorded page stream is damaged: %1"_s.arg(what));
    throw EInOutError(u"The report file '%1' is damaged: %2"_s.arg(fileName_, what));
}

// Offsets come from the file's own links, so each one is checked against the stream size before
// seeking.
qint32 TRpPageList::ReadInt32At(qint64 pos)
{
    if (pos < 0 || pos + 4 > stream_->Size())
        Damaged(u"a field at offset %1 lies outside the file"_s.arg(pos));
    stream_->Seek(pos);
    char buf[4];
    stream_->ReadExactly(buf, 4);
    return qFromLittleEndian<qint32>(buf);
}

// LoadFromFile demands the leading 3 and 40. It reads back the page count at 8, the date at 16 and
// the compression flag at 25 from a full-size header. The double goes through an integer so that
// it is written little-endian.
void TRpPageList::WriteHeader()
{
    QMutexLocker locker(&lock_);
    QMutexLocker streamLocker(&stream_->Lock());
    QByteArray h(HeaderSize, '\0');
    qToLittleEndian<quint16>(3, h.data());
    qToLittleEndian<quint16>(40, h.data() + 2);
    PutInt32(h, 8, pageCount_);
    headerDate_ = QDateTime::currentDateTime();
    const double date = ToHeaderDate(headerDate_);
    quint64 bits;
    std::memcpy(&bits, &date, sizeof bits);
    qToLittleEndian<quint64>(bits, h.data() + 16);
    h[25] = compression_ ? 1 : 0;
    stream_->Seek(0);
    stream_->Write(h);
}

void TRpPageList::AddPage(const billora::PagePicture& picture)
{
    QMutexLocker locker(&lock_);
    if (!stream_)
        throw ERpError(u"No page stream is attached to the page list"_s);
    QMutexLocker streamLocker(&stream_->Lock());
    const int count = pageCount_ + 1;
    const QByteArray serialized = picture.Serialize();
    QByteArray record;
    record.reserve(serialized.size() + 16);
    AppendInt32(record, count);
    AppendInt32(record, 0); // next, known once the record is complete
    if (compression_) {
        AppendInt32(record, static_cast<qint32>(serialized.size()));
        record.append(TRpCompress::CompressBytes(serialized));
    } else {
        record.append(serialized);
    }
    // A record starts where the last complete one ended, so a write that failed half-way is
    // overwritten instead of being linked in.
    const qint64 start = count == 1 ? HeaderSize : end_;
    // end counts the 4-byte start field appended below. For example, a first uncompressed page of
    // 100 serialized bytes at offset 128 takes 8 + 100 + 4 bytes and ends at 240.
    const qint64 end = start + record.size() + 4;
    if (end > std::numeric_limits<qint32>::max())
        throw EInOutError(u"The report has grown past 2 GB, the largest a report file can link"_s);
    AppendInt32(record, static_cast<qint32>(start));
    PutInt32(record, 4, static_cast<qint32>(end));

    // The count is raised before writing so that WriteHeader records the first page, and it is
    // restored if a write throws; lastStart_ and end_ move only after success.
    pageCount_ = count;
    try {
        if (count == 1)
            WriteHeader();
        stream_->Seek(start);
        stream_->Write(record);
    } catch (...) {
        pageCount_ = count - 1;
        throw;
    }
    lastStart_ = start;
    end_ = end;
}

// Page 1 sits right after the header. Otherwise the walk starts at cursor_, which GetPage leaves
// at the start of the following record, so reading pages in order costs one step per page. A
// cursor outside the records falls back to the last page.
qint64 TRpPageList::FindRecord(int n)
{
    if (n == 1)
        return headerSize_;
    qint64 pos = cursor_;
    if (pos < headerSize_ || pos >= end_)
        pos = lastStart_;
    int direction = 0;
    for (int steps = 0;; ++steps) {
        // Every step moves one record in one direction, so more steps than pages means the
        // links turn back on themselves.
        if (steps > pageCount_)
            Damaged(u"the links between page records loop"_s);
        if (pos < headerSize_ || pos + kRecordOverhead > end_)
            Damaged(u"a page link points to offset %1, outside the page records"_s.arg(pos));
        const qint32 number = ReadInt32At(pos);
        if (number < 1 || number > pageCount_)
            Damaged(u"the record at offset %1 carries page number %2 of %3"_s.arg(pos).arg(number).arg(
                pageCount_));
        if (number == n)
            return pos;
        // Forward steps follow the end link. Backward steps read the 4 bytes before pos, which
        // hold the previous record's own start offset. The direction must not change, so a turn
        // back counts as a loop.
        if (number < n) {
            if (direction < 0)
                Damaged(u"the links between page records loop"_s);
            direction = 1;
            const qint64 next = ReadInt32At(pos + 4);
            if (next < pos + kRecordOverhead || next > end_)
                Damaged(u"page %1 links to offset %2, outside its place"_s.arg(number).arg(next));
            pos = next;
        } else {
            if (direction > 0)
                Damaged(u"the links between page records loop"_s);
            direction = -1;
            const qint64 previous = ReadInt32At(pos - 4);
            if (previous < headerSize_ || previous + kRecordOverhead > pos)
                Damaged(u"page %1 links back to offset %2, outside its place"_s.arg(number).arg(previous));
            pos = previous;
        }
    }
}

// Returns null when no stream is attached or the page lies outside 1..PageCount. The found
// record's end link and trailing start offset are checked here, because FindRecord read at most
// its number.
std::unique_ptr<billora::PagePicture> TRpPageList::GetPage(int n)
{
    QMutexLocker locker(&lock_);
    if (!stream_ || n < 1 || n > pageCount_)
        return nullptr;
    QMutexLocker streamLocker(&stream_->Lock());
    const qint64 pos = FindRecord(n);
    const qint64 next = ReadInt32At(pos + 4);
    if (next < pos + kRecordOverhead || next > end_)
        Damaged(u"page %1 links to offset %2, outside its place"_s.arg(n).arg(next));
    if (ReadInt32At(next - 4) != pos)
        Damaged(u"the record of page %1 does not end with its own offset"_s.arg(n));

    // The data lies between the two link fields; its size is bounded by the file.
    const qint64 dataLength = next - 4 - (pos + 8);
    // For the record from 128 to 240, that is 240 - 4 - 136 = 100 bytes.
    QByteArray data(static_cast<qsizetype>(dataLength), Qt::Uninitialized);
    stream_->Seek(pos + 8);
    stream_->ReadExactly(data.data(), dataLength);
    qint32 length = 0;
    if (compression_) {
        if (dataLength < 4)
            Damaged(u"compressed page %1 has no length"_s.arg(n));
        length = qFromLittleEndian<qint32>(data.constData());
        if (length < 0)
            Damaged(u"compressed page %1 has a negative length"_s.arg(n));
    }
    // Only EInOutError is reworded with the page number; other exceptions pass through.
    std::unique_ptr<billora::PagePicture> picture;
    try {
        if (compression_)
            data = TRpCompress::ExpandBytes(data.constData() + 4, dataLength - 4, length);
        picture = std::make_unique<billora::PagePicture>(billora::PagePicture::Load(data));
    } catch (const EInOutError& e) {
        // The decoder and the picture reader say what is wrong; this says where.
        Damaged(u"page %1: %2"_s.arg(n).arg(e.Message()));
    }
    cursor_ = next;
    return picture;
}

// Checks every record in order from the header: the numbering, both links and, when compressed,
// that the stated length fits the codes. It leaves lastStart_ on the last record and end_ where
// that record ends.
void TRpPageList::ValidateRecords()
{
    qint64 pos = headerSize_;
    for (int i = 1; i <= pageCount_; ++i) {
        if (pos + kRecordOverhead > end_)
            Damaged(u"the header promises %1 pages, the file ends after %2"_s.arg(pageCount_).arg(i - 1));
        const qint32 number = ReadInt32At(pos);
        if (number != i)
            Damaged(
                u"the record at offset %1 carries page number %2 instead of %3"_s.arg(pos).arg(number).arg(
                    i));
        const qint64 next = ReadInt32At(pos + 4);
        if (next < pos + kRecordOverhead || next > end_)
            Damaged(u"page %1 links to offset %2, outside the file"_s.arg(i).arg(next));
        if (ReadInt32At(next - 4) != pos)
            Damaged(u"the record of page %1 does not end with its own offset"_s.arg(i));
        if (compression_) {
            const qint64 codeLength = next - 4 - (pos + 12);
            // A record too short for the length field gets -1 and fails the check below. Eight
            // decoded bytes per coded byte is the bound ExpandBytes applies, so a page that passes
            // here is not refused there for its length.
            const qint32 length = codeLength >= 0 ? ReadInt32At(pos + 8) : -1;
            if (length < 0 || length > codeLength * 8)
                Damaged(u"compressed page %1 claims %2 bytes that its %3 coded bytes cannot hold"_s.arg(i)
                            .arg(length)
                            .arg(codeLength));
        }
        lastStart_ = pos;
        pos = next;
    }
    // Bytes after the last record are ignored, as the page records are found through links.
    end_ = pageCount_ > 0 ? pos : headerSize_;
}

void TRpPageList::LoadFromFile(const QString& fileName)
{
    QMutexLocker locker(&lock_);
    FreeStream(); // whatever happens below, the old pages are gone
    std::unique_ptr<TRpStream> stream = TRpStream::OpenForReading(fileName);
    const qint64 size = stream->Size();
    auto fail = [&](const QString& what) -> void {
        throw EInOutError(u"The report file '%1' %2"_s.arg(fileName, what));
    };
    if (size < OldHeaderSize)
        fail(u"is too short to be a report file (%1 bytes)"_s.arg(size));
    // A fixed buffer: the header fields below are read at constant offsets, all inside
    // the OldHeaderSize bytes checked above.
    std::array<char, 4096> head{};
    stream->Seek(0);
    stream->ReadExactly(head.data(), static_cast<qsizetype>(qMin<qint64>(size, qint64(head.size()))));
    if (qFromLittleEndian<quint16>(head.data()) != 3
        || qFromLittleEndian<quint16>(head.data() + 2) != 40)
        fail(u"is not a report file"_s);
    const qint32 count = qFromLittleEndian<qint32>(head.data() + 8);

    // The header is 128 bytes, or 124 in older files; the first record tells which.
    auto recordAt = [&](qint64 at) {
        // A place counts as the first record only if it carries page number 1, its end link stays
        // inside the file, and the 4 bytes before that end point back to it.
        if (at + kRecordOverhead > size)
            return false;
        char buf[4];
        stream->Seek(at);
        stream->ReadExactly(buf, 4);
        if (qFromLittleEndian<qint32>(buf) != 1)
            return false;
        stream->ReadExactly(buf, 4);
        const qint64 next = qFromLittleEndian<qint32>(buf);
        if (next < at + kRecordOverhead || next > size)
            return false;
        stream->Seek(next - 4);
        stream->ReadExactly(buf, 4);
        return qFromLittleEndian<qint32>(buf) == at;
    };
    int headerSize = HeaderSize;
    // With no pages there is nothing to test, so only a file shorter than the full header is read
    // as the old layout.
    if (count > 0) {
        if (recordAt(HeaderSize))
            headerSize = HeaderSize;
        else if (recordAt(OldHeaderSize))
            headerSize = OldHeaderSize;
        else
            fail(u"is damaged: the first page record is not where the header ends"_s);
    } else if (size < HeaderSize) {
        headerSize = OldHeaderSize;
    }
    // In the shorter header the date and the compression flag sit 4 bytes lower.
    const bool compressed = head[headerSize == HeaderSize ? 25 : 21] != 0;
    double date;
    std::memcpy(&date, head.data() + (headerSize == HeaderSize ? 16 : 12), sizeof date);
    if (count < 0)
        fail(u"is damaged: its page count is %1"_s.arg(count));
    // Every record takes at least 12 bytes, so a 1000-byte file with a 128-byte header can claim
    // at most 72 pages.
    if (count > (size - headerSize) / kRecordOverhead)
        fail(u"is damaged: it claims %1 pages but %2 bytes hold at most %3"_s.arg(count).arg(size).arg(
            (size - headerSize) / kRecordOverhead));

    stream_ = std::move(stream);
    fileName_ = fileName;
    headerSize_ = headerSize;
    headerDate_ = FromHeaderDate(date);
    compression_ = compressed;
    // Clear resets the cursor and the bounds. The count and end_ then come from the file, and
    // ValidateRecords narrows end_.
    Clear();
    pageCount_ = count;
    end_ = size;
    try {
        ValidateRecords();
    } catch (...) {
        FreeStream();
        throw;
    }
}

// QSaveFile replaces fileName only on commit, so a save that throws leaves any existing file as it
// was. The whole stream, header included, is copied from offset 0 in SaveBlockSize pieces.
void TRpPageList::SaveToFile(const QString& fileName)
{
    QMutexLocker locker(&lock_);
    if (!stream_)
        throw ERpError(u"No page stream is attached to the page list"_s);
    QMutexLocker streamLocker(&stream_->Lock());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(u"Cannot create the report file '%1': %2"_s.arg(fileName, file.errorString()));
    stream_->Seek(0);
    QByteArray block(SaveBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = stream_->Read(block.data(), block.size());
        if (n <= 0)
            break;
        if (file.write(block.constData(), n) != n)
            throw EInOutError(u"Cannot write the report file '%1': %2"_s.arg(fileName, file.errorString()));
    }
    if (!file.commit())
        throw EInOutError(u"Cannot write the report file '%1': %2"_s.arg(fileName, file.errorString()));
}
