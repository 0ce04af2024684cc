// The parameters of a curve in the description file: the values and ranges of p, q, r (and
// the start point and direction of a curve in a curvature field, which a new computation with
// other values needs) in the bytes of the kind's record that follow its three digits, behind a
// marker. Readers that do not know it ignore those bytes, as they ignore every unused byte;
// a curve without parameters writes none of it, so its files stay as they were.
//
// Layout, from the start of the kind's record (byte 0 is the length 3, bytes 1..3 the digits):
//   4..7     the marker "PQR" and the version 1
//   8        the parameters used: bit 0 p, bit 1 q, bit 2 r (never 0)
//   9..98    p, q, r in turn: value, min, max, each an 80-bit extended real, little-endian
//   99..114  the start point x, y and the start direction x, y, singles (zero but for a
//            curve in a curvature field)
//   115..118 a check sum of bytes 4..114 (32-bit FNV-1a), little-endian
// The rest of the record stays zero.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "state/state.h"

// What the parameter bytes hold.
struct ParameterRecord {
    std::array<CurveParameter, kParameterCount> parameters{}; // none used: no record
    Vec2f startPoint, startDirection;
    bool anyUsed() const {
        for (const CurveParameter& p : parameters)
            if (p.used) return true;
        return false;
    }
};

constexpr std::size_t kParameterRecordEnd = 119; // the first byte after it

// Writes the parameter bytes into `kindRecord` (the 256 bytes of the kind's record), when a
// parameter is used; otherwise leaves it as it is.
void putParameterRecord(char* kindRecord, const ParameterRecord& record);

// Reads the parameter bytes of `kindRecord` (256 bytes). Without the marker, or with one that
// is damaged (another version, no parameter used, a wrong check sum, a value that is not a
// finite real, a range whose ends are not in order or that leaves the value out), the result
// has no parameter used and the start point and direction at zero: the pair loads as without
// parameters.
ParameterRecord getParameterRecord(std::string_view kindRecord);
