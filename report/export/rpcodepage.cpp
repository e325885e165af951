/*
 * Converts UTF-16 text to Windows-1252 bytes. Windows1252Byte passes 0x00–0x7F and 0xA0–0xFF
 * through unchanged and looks up 0x80–0x9F in High. ToWindows1252 applies it to each character of
 * a string.
 */
#include "report/export/rpcodepage.h"

namespace billora {

namespace {
// Bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t High[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
    0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };
} // namespace

int Windows1252Byte(char16_t c)
{
    // Here the byte equals the code unit: U+00E9 gives 0xE9.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i) {
        if (High[i] != 0 && High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

QByteArray ToWindows1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A valid pair is consumed whole, and its high unit still gets -1, so the pair yields a
        // single '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        const int b = Windows1252Byte(c);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

} // namespace billora
