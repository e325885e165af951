#include "platform/error.h"
#include "report/pages/rpcompress.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

TEST(RpCompress, CodesKnownInputsBitForBit)
{
    struct Case {
        const char* name;
        QByteArray input;
        QByteArray coded;
    };
    const Case cases[] = {
        // 24 bits exactly: no flush byte.
        { "abc", QByteArray("abc"), QByteArray::fromHex("463D01") },
        { "sixteen zero bytes", QByteArray(16, '\0'), QByteArray::fromHex("80CFFF07") },
        { "empty", QByteArray(), QByteArray() },
        // One byte is its 8-bit path in the initial tree, nothing to flush.
        { "one byte", QByteArray("a"), QByteArray::fromHex("46") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRpCompress::CompressBytes(c.input).toHex(' '), c.coded.toHex(' ')) << c.name;
        EXPECT_EQ(TRpCompress::ExpandBytes(c.coded.constData(), c.coded.size(), c.input.size()), c.input)
            << c.name;
    }
}

TEST(RpCompress, RandomAndRepetitiveDataRoundTrip)
{
    QRandomGenerator rng(20261212);
    struct Case {
        const char* name;
        int size;
        int alphabet; // bytes drawn from 0..alphabet-1
    };
    for (const Case& c :
        { Case { "noise", 100000, 256 }, Case { "text-like", 50000, 40 }, Case { "two symbols", 9999, 2 },
            Case { "single symbol", 4097, 1 }, Case { "seven bytes", 7, 256 } }) {
        QByteArray data(c.size, '\0');
        for (char& ch : data)
            ch = static_cast<char>(rng.bounded(c.alphabet));
        const QByteArray coded = TRpCompress::CompressBytes(data);
        EXPECT_EQ(TRpCompress::ExpandBytes(coded.constData(), coded.size(), data.size()), data) << c.name;
        if (c.alphabet <= 40) {
            EXPECT_LT(coded.size(), data.size()) << c.name << " should compress";
        }
    }
}

TEST(RpCompress, DecodingPastTheCodedBytesFails)
{
    const QByteArray data("the quick brown fox jumps over the lazy dog");
    const QByteArray coded = TRpCompress::CompressBytes(data);
    // Asking for more bytes than were coded runs out of codes (the flush byte's spare bits
    // decode at most a few more).
    EXPECT_THROW(TRpCompress::ExpandBytes(coded.constData(), coded.size(), data.size() + 50), EInOutError);
    EXPECT_THROW(TRpCompress::ExpandBytes(coded.constData(), coded.size() - 5, data.size()), EInOutError);
    // A count that no input of this size could hold is refused before any work.
    EXPECT_THROW(TRpCompress::ExpandBytes(coded.constData(), 2, 17), EInOutError);
    EXPECT_THROW(TRpCompress::ExpandBytes(coded.constData(), 2, -1), EInOutError);
}

TEST(RpCompress, CoderFlushesItsPartialByteOnce)
{
    QByteArray out;
    {
        TRpCompress coder(&out);
        coder.EncodeByte('a');
        coder.EncodeByte('b'); // 'b' after one splay: not a whole number of bytes yet
        coder.Finish();
        const QByteArray afterFinish = out;
        coder.Finish();
        EXPECT_EQ(out, afterFinish);
    }
    TRpCompress expander(out.constData(), out.size());
    EXPECT_EQ(expander.DecodeByte(), 'a');
    EXPECT_EQ(expander.DecodeByte(), 'b');
}
