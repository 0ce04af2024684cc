/*
 * Converts between Windows-1252 bytes and UTF-16 one unit at a time, through a table for the bytes
 * 0x80..0x9F and by plain value for the rest.
 */
#include "platform/text.h"

namespace platform {

namespace {
// Code points of the bytes 0x80..0x9F; 0 marks an unassigned byte.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString fromWin1252(const std::string& bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes) {
        // Byte 0x80 reads kHigh[0] and gives U+20AC; byte 0x81 finds a 0 there and gives U+FFFD,
        // which toWin1252 turns into '?', so such a byte does not survive a round trip.
        if (c >= 0x80 && c < 0xA0)
            out.append(QChar(kHigh[c - 0x80] ? kHigh[c - 0x80] : char16_t(0xFFFD)));
        else
            out.append(QChar(char16_t(c)));
    }
    return out;
}

std::string toWin1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    // Works on UTF-16 units, so a character stored as a surrogate pair gives two '?'.
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] && kHigh[i] == u) b = static_cast<char>(0x80 + i);
        out.push_back(b);
    }
    return out;
}

} // namespace platform
