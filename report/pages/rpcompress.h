#pragma once
// TRpCompress: the adaptive splay-tree coder of compressed report pages.
//
// The coder keeps a binary tree whose 256 leaves are the byte values (leaf of byte b is node
// b + 256; internal nodes 0-255, node 0 the root).  A byte is coded as its path from the root
// (0 = left, 1 = right), least significant bit of each output byte first.  After every byte the
// leaf's path is semi-splayed towards the root, so frequent bytes get short codes; the decoder
// repeats the same splays and so stays in step with the coder.  The tree starts complete (every
// code 8 bits long) for each page, so pages decode independently.  The exact bits matter: they
// are what report files hold ("abc" codes to 46 3D 01, sixteen zero bytes to 80 CF FF 07).
//
// A compressor appends to a byte array and flushes a last partial byte when it is finished
// (Finish, or destruction).  An expander reads from a fixed buffer and throws EInOutError when
// a code runs past its end, so a damaged page can never make it read outside its data.

#include <QByteArray>
#include <array>

class TRpCompress {
public:
    enum TMode { Compress, Expand };

    // Compress mode: coded bytes are appended to `out` (borrowed; must outlive the coder).
    explicit TRpCompress(QByteArray* out);
    // Expand mode: codes are read from data[0, size) (borrowed).
    TRpCompress(const char* data, qint64 size);
    ~TRpCompress();
    TRpCompress(const TRpCompress&) = delete;
    TRpCompress& operator=(const TRpCompress&) = delete;

    TMode Mode() const { return mode_; }

    void EncodeByte(quint8 b);
    // Throws EInOutError when the input ends inside a code.
    quint8 DecodeByte();
    // Compress mode: writes a partly filled last byte.  Called by the destructor; later calls do
    // nothing.
    void Finish();

    // Bytes of input consumed so far (expand mode).
    qint64 Consumed() const { return inPos_; }

    // Convenience: a fresh coder over a whole buffer.
    static QByteArray CompressBytes(const QByteArray& data);
    // Decodes exactly `count` bytes; throws EInOutError when the codes run out first.
    static QByteArray ExpandBytes(const char* data, qint64 size, qint64 count);

private:
    static constexpr int kRoot = 0;
    void Splay(quint8 b);
    void EmitBit(bool one);

    TMode mode_;
    int bitPos_;
    quint8 current_ = 0;
    std::array<quint16, 256> left_;
    std::array<quint16, 256> right_;
    std::array<quint8, 513> up_;
    QByteArray* out_ = nullptr;
    const char* in_ = nullptr;
    qint64 inSize_ = 0;
    qint64 inPos_ = 0;
    bool finished_ = false;
};
