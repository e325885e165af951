/*
 * Implements the splay-tree coder. EncodeByte climbs from a byte's leaf to the root and writes the
 * path root first. DecodeByte descends from the root one input bit at a time. Both then splay the
 * same byte, so the two trees stay identical.
 */
#include "report/pages/rpcompress.h"

#include "platform/error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Array heap layout: node i has children 2i+1 and 2i+2 and parent (i-1)/2, with node 0 as its own
// parent.
void InitTree(std::array<quint16, 256>& left, std::array<quint16, 256>& right, std::array<quint8, 513>& up)
{
    up[0] = 0;
    for (int i = 1; i <= 512; ++i)
        up[static_cast<std::size_t>(i)] = static_cast<quint8>((i - 1) / 2);
    for (int i = 0; i < 256; ++i) {
        left[static_cast<std::size_t>(i)] = static_cast<quint16>(2 * i + 1);
        right[static_cast<std::size_t>(i)] = static_cast<quint16>(2 * i + 2);
    }
}

} // namespace

TRpCompress::TRpCompress(QByteArray* out)
    : mode_(Compress)
    , bitPos_(0)
    , out_(out)
{
    InitTree(left_, right_, up_);
}

TRpCompress::TRpCompress(const char* data, qint64 size)
    : mode_(Expand)
    , bitPos_(7)
    , in_(data)
    , inSize_(size)
{
    InitTree(left_, right_, up_);
}

TRpCompress::~TRpCompress()
{
    Finish();
}

// At bitPos_ 0 no bits are pending, because EmitBit already wrote the last full byte; finished_
// stops a second flush.
void TRpCompress::Finish()
{
    if (mode_ != Compress || finished_)
        return;
    finished_ = true;
    if (bitPos_ != 0)
        out_->append(static_cast<char>(current_));
}

// Fills bits upward from bit 0: bits 1, 0, 1 leave current_ at 5 and bitPos_ at 3.
void TRpCompress::EmitBit(bool one)
{
    if (one)
        current_ |= static_cast<quint8>(1u << bitPos_);
    if (bitPos_ == 7) {
        out_->append(static_cast<char>(current_));
        bitPos_ = 0;
        current_ = 0;
    } else {
        ++bitPos_;
    }
}

void TRpCompress::EncodeByte(quint8 b)
{
    // The path is at most 256 steps long (a degenerate tree); bits are collected leaf first.
    bool path[512];
    int depth = 0;
    int a = b + 256;
    // Each step records whether the node is its parent's right child. The list runs from leaf to
    // root, so it is emitted backwards.
    do {
        const int parent = up_[static_cast<std::size_t>(a)];
        path[depth++] = right_[static_cast<std::size_t>(parent)] == a;
        a = parent;
    } while (a != kRoot);
    while (depth > 0)
        EmitBit(path[--depth]);
    Splay(b);
}

quint8 TRpCompress::DecodeByte()
{
    int node = kRoot;
    while (node < 256) {
        // The first step in expand mode loads a byte, since bitPos_ starts at 7; input that ends
        // inside a code throws.
        if (bitPos_ == 7) {
            if (inPos_ >= inSize_)
                throw EInOutError(u"compressed page data ends inside a code"_s);
            current_ = static_cast<quint8>(in_[inPos_++]);
            bitPos_ = 0;
        } else {
            ++bitPos_;
        }
        const bool one = current_ & (1u << bitPos_);
        node = one ? right_[static_cast<std::size_t>(node)] : left_[static_cast<std::size_t>(node)];
    }
    const quint8 b = static_cast<quint8>(node - 256);
    Splay(b);
    return b;
}

void TRpCompress::Splay(quint8 b)
{
    int a = b + 256;
    int c;
    // Each round takes node a and its parent c. When c is below the root, a replaces c's sibling e
    // under the grandparent d, e takes a's old slot under c, and the walk resumes from d. The walk
    // ends once the parent is the root.
    do {
        c = up_[static_cast<std::size_t>(a)];
        if (c != kRoot) {
            const int d = up_[static_cast<std::size_t>(c)];
            int e = left_[static_cast<std::size_t>(d)];
            if (c == e) {
                e = right_[static_cast<std::size_t>(d)];
                right_[static_cast<std::size_t>(d)] = static_cast<quint16>(a);
            } else {
                left_[static_cast<std::size_t>(d)] = static_cast<quint16>(a);
            }
            if (a == left_[static_cast<std::size_t>(c)])
                left_[static_cast<std::size_t>(c)] = static_cast<quint16>(e);
            else
                right_[static_cast<std::size_t>(c)] = static_cast<quint16>(e);
            up_[static_cast<std::size_t>(a)] = static_cast<quint8>(d);
            up_[static_cast<std::size_t>(e)] = static_cast<quint8>(c);
            c = d;
        }
        a = c;
    } while (c != kRoot);
}

// The inner scope makes the coder's destructor flush the last partial byte before out is returned.
QByteArray TRpCompress::CompressBytes(const QByteArray& data)
{
    QByteArray out;
    out.reserve(data.size() / 2 + 16);
    {
        TRpCompress coder(&out);
        for (char ch : data)
            coder.EncodeByte(static_cast<quint8>(ch));
    }
    return out;
}

QByteArray TRpCompress::ExpandBytes(const char* data, qint64 size, qint64 count)
{
    // Every byte takes at least one bit, so the input bounds what a count may ask for.
    if (count < 0 || count > size * 8)
        throw EInOutError(u"compressed page data is too short for %1 bytes"_s.arg(count));
    // For example, 3 input bytes allow at most 24 decoded bytes.
    QByteArray out(static_cast<qsizetype>(count), Qt::Uninitialized);
    TRpCompress coder(data, size);
    for (qint64 i = 0; i < count; ++i)
        out[static_cast<qsizetype>(i)] = static_cast<char>(coder.DecodeByte());
    return out;
}
