// The byte work of the curve files, without any state and without Qt: the two names of a pair,
// the description file (five 256-byte records: signature, three formula texts, the kind) and
// the companion data file (a header record, then the samples exactly as the store holds them,
// 32-byte records for plane kinds and 52-byte records for space kinds, little-endian).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/parameterrecord.h"
#include "state/state.h"
#include "store/store.h"

constexpr std::size_t kDescriptionRecordSize = 256;
constexpr std::size_t kDescriptionSize = 5 * kDescriptionRecordSize;
constexpr std::size_t kPlaneRecordSize = sizeof(PlaneSample);
constexpr std::size_t kSpaceRecordSize = sizeof(SpaceSample);
// The largest companion a valid pair can have: a header and 3001 space samples.
constexpr std::size_t kMaxCompanionSize = (kMaxSampleIndex + 2) * kSpaceRecordSize;

// The names of the description file and of its companion, derived from the last component of
// `name` (what follows the last '/'), so that a '.' in a directory never moves the files:
// the first '.' of that component; ".tzl" appended when it has none; the companion is the
// same name with the character after that '.' replaced by '~' (curva -> curva.tzl and
// curva.~zl; curva.dat -> curva.dat and curva.~at). A name whose '.' is its last character
// gets the '~' appended (curva. -> curva. and curva.~), so the two names never coincide
// unless the character after the '.' already is '~' (see sameFile).
struct CurveFileNames {
    std::string description;
    std::string companion;
    // True when both names are one file (a name like curva.~zl): such a pair cannot be saved.
    bool sameFile() const { return description == companion; }
};
CurveFileNames curveFileNames(const std::string& name);

// Everything a pair of curve files holds, as it is stored.
struct CurvePair {
    std::array<std::string, 3> formulas; // formula texts 1..3, at most 255 bytes each
    CurveKind kind = 0;                  // the kind shown (105..109, 112..114)
    // Plane header offsets 0, 4, 16, 20 (kind 107: xFrom, xTo, yFrom, yTo; otherwise t0, t1
    // and two unused values); space header offsets 0..20 (kind 113: xFrom, xTo, yFrom, yTo,
    // zFrom, zTo; otherwise t0, t1 and four unused values).
    std::array<float, 6> limits{};
    float construction = 0;
    std::int32_t count = 0;         // index of the last sample: count + 1 samples
    std::vector<PlaneSample> plane; // count + 1 records for a plane kind, else empty
    std::vector<SpaceSample> space; // count + 1 records for a space kind, else empty
    ParameterRecord parameters;     // in the kind's record; none used: not written
};

// The kinds a description file may name.
bool isStorableKind(int kind);

// A limit of an implicit plane curve as it is stored: printed with three decimals in fixed
// point and read back as a single (1.23456 -> 1.235). Not finite values stay as they are.
float roundToThousandths(Extended v);

// The 1280 bytes of the description file. Bytes after a text's end and after the kind's
// three digits are zero.
std::string encodeDescription(const CurvePair& pair);

// The bytes of the companion: the header record (kind, construction and count as singles with
// whole values; unused bytes zero), then the count + 1 samples byte for byte.
std::string encodeCompanion(const CurvePair& pair);

// Reads a pair, checking all of it: the description is exactly five records, record 1 is the
// signature, record 5 names a storable kind, the companion is a whole number of records of
// that kind's size, the header's kind equals it, and the header's count is a whole number in
// 0..3000 with exactly count + 2 records in the companion. Returns nothing for any other pair.
std::optional<CurvePair> decodeCurvePair(std::string_view description, std::string_view companion);
