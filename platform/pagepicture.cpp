/*
 * Records a page's drawing calls as a list of typed records and saves them in a little-endian
 * binary layout. It loads that layout back, checking every count, length and value, and replays
 * the records on a Canvas. Append brings colours into the form the file stores, so a loaded
 * picture compares equal to the recorded one. Serialize writes the header, then each record as
 * kind, two zero bytes, payload length and payload, and finally fills in the total length. Load
 * checks the header, bounds the record count, and reads each payload through a Reader limited to
 * that record. Play, TextRecords and Dump all walk the records in stored order.
 */
#include "platform/pagepicture.h"

#include "platform/error.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace billora {

namespace {

// Record kinds as stored; the numbers are part of the file format.
enum RecordKind : quint16 {
    // These values are written into files; changing or reusing a number makes older files load as
    // different records.
    kSetFont = 1,
    kSetPen = 2,
    kSetBrush = 3,
    kTextOut = 4,
    kLine = 5,
    kRectangle = 6,
    kEllipse = 7,
    kRoundRect = 8,
    kFillRect = 9,
    kStretchPicture = 10,
    kSetClip = 11,
    kResetClip = 12,
};

// Kind (2 bytes), two zero bytes, then the payload length (4 bytes).
constexpr int kRecordHeaderSize = 8;
// Coordinates beyond this are refused on load, so rectangle arithmetic can never overflow.
constexpr qint64 kMaxCoordinate = qint64(1) << 28;
// Pen widths outside 0..kMaxPenWidth are refused on load.
constexpr int kMaxPenWidth = 100000;
// The only alignment bits a loaded text record may hold.
constexpr quint16 kAlignBits = TextAlign::HorizontalMask | TextAlign::VerticalMask | TextAlign::RtlReading;

// Appends to a QByteArray owned by the caller, so the array must outlive the Writer. Every number
// is written little-endian whatever the host's byte order.
class Writer {
public:
    explicit Writer(QByteArray& out)
        : out_(out)
    {
    }
    template <typename T> void Put(T v)
    {
        char buf[sizeof(T)];
        qToLittleEndian(v, buf);
        out_.append(buf, sizeof(T));
    }
    // Stores the raw IEEE bits, so the double reads back exactly, including NaN payloads (Load
    // then refuses those).
    void PutF64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        Put<quint64>(bits);
    }
    // Stores right and bottom as left + width and top + height, one past the last pixel.
    // QRect::right() would be one less.
    void PutRect(const QRect& r)
    {
        Put<qint32>(r.left());
        Put<qint32>(r.top());
        Put<qint32>(r.left() + r.width());
        Put<qint32>(r.top() + r.height());
    }
    void PutColor(const QColor& c) { Put<quint32>(c.rgba()); }
    // A count of UTF-16 code units followed by the units themselves, with no terminator.
    void PutString(const QString& s)
    {
        Put<quint32>(static_cast<quint32>(s.size()));
        for (QChar ch : s)
            Put<quint16>(ch.unicode());
    }
    void PutBytes(const QByteArray& b) { out_.append(b); }
    void Zero(int n) { out_.append(n, '\0'); }

private:
    QByteArray& out_;
};

// Reads forward from p_ up to end_. Every read checks first and throws EInOutError instead of
// passing the end.
class Reader {
public:
    Reader(const char* data, qint64 size)
        : p_(data)
        , end_(data + size)
    {
    }
    qint64 Left() const { return end_ - p_; }
    [[noreturn]] static void Fail(const QString& what) { throw EInOutError(what); }
    // A negative length is refused as well, so a count taken from the data cannot move the cursor
    // backwards.
    void Need(qint64 n, const char* what) const
    {
        if (n < 0 || n > Left())
            Fail(u"page picture: %1 runs past the end of its data"_s.arg(QLatin1StringView(what)));
    }
    template <typename T> T Get(const char* what)
    {
        Need(sizeof(T), what);
        T v = qFromLittleEndian<T>(p_);
        p_ += sizeof(T);
        return v;
    }
    double GetF64(const char* what)
    {
        const quint64 bits = Get<quint64>(what);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    int GetCoordinate(const char* what)
    {
        const qint32 v = Get<qint32>(what);
        // Range-checked against kMaxCoordinate, so later arithmetic on rectangles built from these
        // values stays within int.
        if (v < -kMaxCoordinate || v > kMaxCoordinate)
            Fail(u"page picture: %1 holds the coordinate %2, far outside any page"_s
                     .arg(QLatin1StringView(what))
                     .arg(v));
        return v;
    }
    QRect GetRect(const char* what)
    {
        const int l = GetCoordinate(what), t = GetCoordinate(what), r = GetCoordinate(what),
                  b = GetCoordinate(what);
        return CanvasRect(l, t, r, b);
    }
    QColor GetColor(const char* what) { return QColor::fromRgba(Get<quint32>(what)); }
    QString GetString(const char* what)
    {
        const quint32 n = Get<quint32>(what);
        // The length is checked before the string is allocated, so a huge count costs nothing. The
        // qint64 product cannot overflow for a 32-bit count.
        Need(qint64(n) * 2, what);
        QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
        qFromLittleEndian<quint16>(p_, static_cast<qsizetype>(n), s.data());
        p_ += qint64(n) * 2;
        return s;
    }
    QByteArray GetBytes(qint64 n, const char* what)
    {
        Need(n, what);
        QByteArray b(p_, static_cast<qsizetype>(n));
        p_ += n;
        return b;
    }
    void Skip(qint64 n, const char* what)
    {
        Need(n, what);
        p_ += n;
    }

private:
    const char* p_;
    const char* end_;
};

// Passes the colour through 32-bit ARGB. The result equals what GetColor gives back when the
// picture is loaded.
QColor Normalised(const QColor& c)
{
    return QColor::fromRgba(c.rgba());
}

// The payload is built first so its length is known before the record header is written. The
// caller's buffer is reused from record to record.
void WriteRecord(Writer& w, const PictureRecord& rec, QByteArray& payload)
{
    payload.clear();
    Writer p(payload);
    quint16 kind = 0;
    std::visit(
        [&](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, PictureSetFont>) {
                kind = kSetFont;
                p.PutF64(r.font.size);
                p.PutColor(r.font.color);
                p.Put<qint32>(r.font.escapement);
                p.Put<quint8>(r.font.style);
                // Three zero bytes follow the style byte; ReadRecord skips them.
                p.Zero(3);
                p.PutString(r.font.family);
            } else if constexpr (std::is_same_v<T, PictureSetPen>) {
                kind = kSetPen;
                p.PutColor(r.pen.color);
                p.Put<qint32>(r.pen.width);
                p.Put<quint8>(static_cast<quint8>(r.pen.style));
                p.Zero(3);
            } else if constexpr (std::is_same_v<T, PictureSetBrush>) {
                kind = kSetBrush;
                p.PutColor(r.brush.color);
                p.Put<quint8>(static_cast<quint8>(r.brush.style));
                p.Zero(3);
            } else if constexpr (std::is_same_v<T, PictureTextOut>) {
                kind = kTextOut;
                p.Put<qint32>(r.x);
                p.Put<qint32>(r.y);
                p.Put<quint16>(r.align);
                // Flag 1 marks a clip. A null clip is written as an empty rectangle with flag 0.
                p.Put<quint16>(r.clip.isNull() ? 0 : 1);
                p.PutRect(r.clip.isNull() ? QRect(0, 0, 0, 0) : r.clip);
                p.PutString(r.text);
            } else if constexpr (std::is_same_v<T, PictureLine>) {
                kind = kLine;
                p.Put<qint32>(r.x1);
                p.Put<qint32>(r.y1);
                p.Put<qint32>(r.x2);
                p.Put<qint32>(r.y2);
            } else if constexpr (std::is_same_v<T, PictureRectangle>) {
                kind = kRectangle;
                p.PutRect(r.rect);
            } else if constexpr (std::is_same_v<T, PictureEllipse>) {
                kind = kEllipse;
                p.PutRect(r.rect);
            } else if constexpr (std::is_same_v<T, PictureRoundRect>) {
                kind = kRoundRect;
                p.PutRect(r.rect);
                p.Put<qint32>(r.cornerWidth);
                p.Put<qint32>(r.cornerHeight);
            } else if constexpr (std::is_same_v<T, PictureFillRect>) {
                kind = kFillRect;
                p.PutRect(r.rect);
                p.PutColor(r.color);
            } else if constexpr (std::is_same_v<T, PictureStretch>) {
                kind = kStretchPicture;
                p.PutRect(r.dest);
                // A 32-bit length precedes the picture bytes, so ReadRecord can bound and copy
                // them.
                p.Put<quint32>(static_cast<quint32>(r.data.size()));
                p.PutBytes(r.data);
            } else if constexpr (std::is_same_v<T, PictureSetClip>) {
                kind = kSetClip;
                p.PutRect(r.rect);
            } else {
                static_assert(std::is_same_v<T, PictureResetClip>);
                kind = kResetClip;
            }
        },
        rec);
    w.Put<quint16>(kind);
    // The two header bytes after the kind are always written as zero and skipped on load.
    w.Put<quint16>(0);
    w.Put<quint32>(static_cast<quint32>(payload.size()));
    w.PutBytes(payload);
}

// Reads one record's payload; returns false for a kind this version does not know (skipped).
bool ReadRecord(quint16 kind, Reader& p, PictureRecord& out)
{
    switch (kind) {
    case kSetFont: {
        CanvasFont f;
        f.size = p.GetF64("font size");
        // Refuses NaN and infinities read from the raw bits.
        if (!std::isfinite(f.size))
            Reader::Fail(u"page picture: a font size is not a number"_s);
        f.color = p.GetColor("font colour");
        f.escapement = p.Get<qint32>("font escapement");
        f.style = p.Get<quint8>("font style");
        // Any bit outside bold, italic, underline and strike-out makes the load fail.
        if (f.style
            & ~quint8(FontStyle::Bold | FontStyle::Italic | FontStyle::Underline | FontStyle::StrikeOut))
            Reader::Fail(u"page picture: font style bits %1 are unknown"_s.arg(f.style));
        p.Skip(3, "font record");
        f.family = p.GetString("font family name");
        out = PictureSetFont { f };
        return true;
    }
    case kSetPen: {
        CanvasPen pen;
        pen.color = p.GetColor("pen colour");
        pen.width = p.Get<qint32>("pen width");
        if (pen.width < 0 || pen.width > kMaxPenWidth)
            Reader::Fail(u"page picture: pen width %1 is out of range"_s.arg(pen.width));
        const quint8 style = p.Get<quint8>("pen style");
        // Style numbers above InsideFrame are refused before the cast to PenStyle.
        if (style > static_cast<quint8>(PenStyle::InsideFrame))
            Reader::Fail(u"page picture: pen style %1 is unknown"_s.arg(style));
        pen.style = static_cast<PenStyle>(style);
        p.Skip(3, "pen record");
        out = PictureSetPen { pen };
        return true;
    }
    case kSetBrush: {
        CanvasBrush brush;
        brush.color = p.GetColor("brush colour");
        const quint8 style = p.Get<quint8>("brush style");
        if (style > static_cast<quint8>(BrushStyle::DiagCross))
            Reader::Fail(u"page picture: brush style %1 is unknown"_s.arg(style));
        brush.style = static_cast<BrushStyle>(style);
        p.Skip(3, "brush record");
        out = PictureSetBrush { brush };
        return true;
    }
    case kTextOut: {
        PictureTextOut t;
        t.x = p.GetCoordinate("text position");
        t.y = p.GetCoordinate("text position");
        t.align = p.Get<quint16>("text alignment");
        // Refuses unknown bits, and a horizontal or vertical field with all its mask bits set at
        // once.
        if ((t.align & ~kAlignBits) || (t.align & TextAlign::HorizontalMask) == TextAlign::HorizontalMask
            || (t.align & TextAlign::VerticalMask) == TextAlign::VerticalMask)
            Reader::Fail(u"page picture: text alignment %1 is unknown"_s.arg(t.align));
        const quint16 flags = p.Get<quint16>("text flags");
        const QRect clip = p.GetRect("text clip rectangle");
        // A clip of no area is how "not clipped" looks in memory, so it reads as that.
        if ((flags & 1) && !clip.isNull())
            t.clip = clip;
        t.text = p.GetString("text");
        out = t;
        return true;
    }
    case kLine: {
        PictureLine l;
        l.x1 = p.GetCoordinate("line");
        l.y1 = p.GetCoordinate("line");
        l.x2 = p.GetCoordinate("line");
        l.y2 = p.GetCoordinate("line");
        out = l;
        return true;
    }
    case kRectangle:
        out = PictureRectangle { p.GetRect("rectangle") };
        return true;
    case kEllipse:
        out = PictureEllipse { p.GetRect("ellipse") };
        return true;
    case kRoundRect: {
        PictureRoundRect r;
        r.rect = p.GetRect("rounded rectangle");
        r.cornerWidth = p.GetCoordinate("rounded rectangle corner");
        r.cornerHeight = p.GetCoordinate("rounded rectangle corner");
        out = r;
        return true;
    }
    case kFillRect: {
        PictureFillRect f;
        f.rect = p.GetRect("fill");
        f.color = p.GetColor("fill colour");
        out = f;
        return true;
    }
    case kStretchPicture: {
        PictureStretch s;
        s.dest = p.GetRect("picture rectangle");
        const quint32 n = p.Get<quint32>("picture length");
        // GetBytes checks the length against what is left in this record before copying.
        s.data = p.GetBytes(n, "picture data");
        out = s;
        return true;
    }
    case kSetClip:
        out = PictureSetClip { p.GetRect("clip rectangle") };
        return true;
    case kResetClip:
        out = PictureResetClip {};
        return true;
    // Unknown kinds are not an error; Load skips their payload and keeps no record for them.
    default:
        return false;
    }
}

QString RectText(const QRect& r)
{
    // Prints right and bottom as one past the last pixel, the same way they are stored.
    return u"%1,%2 %3,%4"_s.arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height());
}

QString ColorText(const QColor& c)
{
    // Gives "#AARRGGBB", so the alpha channel shows in the dump.
    return c.name(QColor::HexArgb);
}

} // namespace

// Starts with no records; size and resolutions are stored exactly as given.
PagePicture::PagePicture(QSize size, double dpiX, double dpiY)
    : size_(size)
    , dpiX_(dpiX)
    , dpiY_(dpiY)
{
}

void PagePicture::Append(PictureRecord record)
{
    // Colours are kept as 32-bit ARGB so a loaded picture compares equal to the recorded one.
    std::visit(
        [](auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, PictureSetFont>)
                r.font.color = Normalised(r.font.color);
            else if constexpr (std::is_same_v<T, PictureSetPen>)
                r.pen.color = Normalised(r.pen.color);
            else if constexpr (std::is_same_v<T, PictureSetBrush>)
                r.brush.color = Normalised(r.brush.color);
            else if constexpr (std::is_same_v<T, PictureFillRect>)
                r.color = Normalised(r.color);
        },
        record);
    records_.push_back(std::move(record));
}

// Compares only the first four bytes with Signature; the version is checked by Load.
bool PagePicture::HasSignature(const QByteArray& bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.constData(), Signature, 4) == 0;
}

// Header fields in order: signature, version, header size, width, height, dpiX, dpiY, record count
// and total length. The records follow directly.
QByteArray PagePicture::Serialize() const
{
    QByteArray out;
    Writer w(out);
    w.PutBytes(QByteArray(Signature, 4));
    w.Put<quint16>(Version);
    w.Put<quint16>(HeaderSize);
    w.Put<qint32>(size_.width());
    w.Put<qint32>(size_.height());
    w.PutF64(dpiX_);
    w.PutF64(dpiY_);
    w.Put<quint32>(static_cast<quint32>(records_.size()));
    w.Put<quint32>(0); // total length, patched below
    QByteArray payload;
    for (const PictureRecord& rec : records_)
        WriteRecord(w, rec, payload);
    // The total length sits after 36 bytes of earlier header fields. It is written last because it
    // includes every record.
    qToLittleEndian<quint32>(static_cast<quint32>(out.size()), out.data() + 36);
    return out;
}

PagePicture PagePicture::Load(const QByteArray& bytes)
{
    Reader h(bytes.constData(), bytes.size());
    // Checked before any field is read, so data of another kind fails with this message rather
    // than a later one.
    if (!HasSignature(bytes))
        Reader::Fail(u"page picture: the data does not start with the page-picture signature"_s);
    h.Skip(4, "header");
    const quint16 version = h.Get<quint16>("header");
    if (version != Version)
        Reader::Fail(
            u"page picture: version %1 is not supported (this program reads version %2)"_s.arg(version).arg(
                Version));
    const quint16 headerSize = h.Get<quint16>("header");
    // A header larger than HeaderSize is accepted. Records then start at headerSize, so the extra
    // bytes are passed over.
    if (headerSize < HeaderSize || headerSize > bytes.size())
        Reader::Fail(u"page picture: header size %1 is wrong"_s.arg(headerSize));
    const qint32 width = h.Get<qint32>("header");
    const qint32 height = h.Get<qint32>("header");
    if (width < 0 || height < 0 || width > MaxExtent || height > MaxExtent)
        Reader::Fail(u"page picture: page size %1 x %2 pixels is out of range"_s.arg(width).arg(height));
    const double dpiX = h.GetF64("header");
    const double dpiY = h.GetF64("header");
    // Written as a negation so NaN, which fails every comparison, is refused too.
    if (!(dpiX >= 1 && dpiX <= 100000 && dpiY >= 1 && dpiY <= 100000))
        Reader::Fail(u"page picture: resolution is out of range"_s);
    const quint32 count = h.Get<quint32>("header");
    const quint32 total = h.Get<quint32>("header");
    // The total must match the data length exactly; data cut short or with extra bytes fails here.
    if (total != static_cast<quint64>(bytes.size()))
        Reader::Fail(u"page picture: it declares %1 bytes but %2 are there"_s.arg(total).arg(bytes.size()));

    PagePicture pic(QSize(width, height), dpiX, dpiY);
    // Every record takes at least its 8-byte header, so the count cannot ask for more.
    const qint64 maxRecords = (bytes.size() - headerSize) / kRecordHeaderSize;
    if (count > maxRecords)
        Reader::Fail(u"page picture: %1 records cannot fit in %2 bytes"_s.arg(count).arg(bytes.size()));
    pic.records_.reserve(count);

    Reader r(bytes.constData() + headerSize, bytes.size() - headerSize);
    for (quint32 i = 0; i < count; ++i) {
        const quint16 kind = r.Get<quint16>("record header");
        r.Skip(2, "record header");
        const quint32 length = r.Get<quint32>("record header");
        r.Need(length, "record");
        // bytes.size() - r.Left() is the offset of r's cursor. The payload Reader covers exactly
        // this record, so no field can read into the next record.
        Reader payload(bytes.constData() + (bytes.size() - r.Left()), length);
        r.Skip(length, "record");
        PictureRecord rec;
        if (ReadRecord(kind, payload, rec)) {
            // A known record must use its whole payload; leftover bytes make the load fail.
            if (payload.Left() != 0)
                Reader::Fail(u"page picture: record %1 is %2 bytes longer than its contents"_s.arg(i + 1).arg(
                    payload.Left()));
            pic.records_.push_back(std::move(rec));
        }
    }
    // After count records nothing may remain, matching the total length checked in the header.
    if (r.Left() != 0)
        Reader::Fail(u"page picture: %1 bytes follow the last record"_s.arg(r.Left()));
    return pic;
}

// Each record becomes one Canvas call, in recorded order.
void PagePicture::Play(Canvas& canvas) const
{
    // A picture starts from the default state, whatever the canvas held before.
    canvas.SetFont(CanvasFont());
    canvas.SetPen(CanvasPen());
    canvas.SetBrush(CanvasBrush());
    for (const PictureRecord& rec : records_) {
        std::visit(
            [&](const auto& r) {
                using T = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<T, PictureSetFont>)
                    canvas.SetFont(r.font);
                else if constexpr (std::is_same_v<T, PictureSetPen>)
                    canvas.SetPen(r.pen);
                else if constexpr (std::is_same_v<T, PictureSetBrush>)
                    canvas.SetBrush(r.brush);
                else if constexpr (std::is_same_v<T, PictureTextOut>)
                    canvas.TextOut(r.x, r.y, r.text, r.align, r.clip);
                else if constexpr (std::is_same_v<T, PictureLine>)
                    canvas.Line(r.x1, r.y1, r.x2, r.y2);
                else if constexpr (std::is_same_v<T, PictureRectangle>)
                    canvas.Rectangle(r.rect);
                else if constexpr (std::is_same_v<T, PictureEllipse>)
                    canvas.Ellipse(r.rect);
                else if constexpr (std::is_same_v<T, PictureRoundRect>)
                    canvas.RoundRect(r.rect, r.cornerWidth, r.cornerHeight);
                else if constexpr (std::is_same_v<T, PictureFillRect>)
                    canvas.FillRect(r.rect, r.color);
                else if constexpr (std::is_same_v<T, PictureStretch>)
                    canvas.StretchPicture(r.dest, r.data);
                else if constexpr (std::is_same_v<T, PictureSetClip>)
                    canvas.SetClipRect(r.rect);
                else
                    canvas.ResetClip();
            },
            rec);
    }
    // Clears any clip set by the picture, so it does not limit drawing done after Play.
    canvas.ResetClip();
}

// Each text record gets the font of the most recent font record, or the default font before the
// first one. Clipping is not carried over.
std::vector<PictureText> PagePicture::TextRecords() const
{
    std::vector<PictureText> out;
    CanvasFont font;
    for (const PictureRecord& rec : records_) {
        if (const auto* f = std::get_if<PictureSetFont>(&rec))
            font = f->font;
        else if (const auto* t = std::get_if<PictureTextOut>(&rec))
            out.push_back(PictureText { t->x, t->y, t->align, t->text, font });
    }
    return out;
}

// One line per record, in stored order. Rectangles use the stored one-past-the-end form and
// colours include alpha.
QStringList PagePicture::Dump() const
{
    QStringList lines;
    for (const PictureRecord& rec : records_) {
        std::visit(
            [&](const auto& r) {
                using T = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<T, PictureSetFont>)
                    lines << u"font %1pt style=%2 color=%3 escapement=%4 \"%5\""_s.arg(r.font.size)
                                 .arg(r.font.style)
                                 .arg(ColorText(r.font.color))
                                 .arg(r.font.escapement)
                                 .arg(r.font.family);
                else if constexpr (std::is_same_v<T, PictureSetPen>)
                    lines << u"pen %1 width=%2 style=%3"_s.arg(ColorText(r.pen.color))
                                 .arg(r.pen.width)
                                 .arg(static_cast<int>(r.pen.style));
                else if constexpr (std::is_same_v<T, PictureSetBrush>)
                    lines << u"brush %1 style=%2"_s.arg(ColorText(r.brush.color))
                                 .arg(static_cast<int>(r.brush.style));
                else if constexpr (std::is_same_v<T, PictureTextOut>)
                    lines << u"text %1,%2 align=%3%4 \"%5\""_s.arg(r.x)
                                 .arg(r.y)
                                 .arg(r.align)
                                 .arg(r.clip.isNull() ? QString() : u" clip="_s + RectText(r.clip))
                                 .arg(r.text);
                else if constexpr (std::is_same_v<T, PictureLine>)
                    lines << u"line %1,%2 %3,%4"_s.arg(r.x1).arg(r.y1).arg(r.x2).arg(r.y2);
                else if constexpr (std::is_same_v<T, PictureRectangle>)
                    lines << u"rectangle "_s + RectText(r.rect);
                else if constexpr (std::is_same_v<T, PictureEllipse>)
                    lines << u"ellipse "_s + RectText(r.rect);
                else if constexpr (std::is_same_v<T, PictureRoundRect>)
                    lines << u"roundrect %1 corner=%2x%3"_s.arg(RectText(r.rect))
                                 .arg(r.cornerWidth)
                                 .arg(r.cornerHeight);
                else if constexpr (std::is_same_v<T, PictureFillRect>)
                    lines << u"fill %1 %2"_s.arg(RectText(r.rect), ColorText(r.color));
                else if constexpr (std::is_same_v<T, PictureStretch>)
                    lines << u"picture %1 bytes=%2"_s.arg(RectText(r.dest)).arg(r.data.size());
                else if constexpr (std::is_same_v<T, PictureSetClip>)
                    lines << u"clip "_s + RectText(r.rect);
                else
                    lines << u"noclip"_s;
            },
            rec);
    }
    return lines;
}

} // namespace billora
