/*
 * Converts a curve between its in-memory CurvePair and two byte strings, a text-like description
 * and a binary companion, and derives the two file names that belong together. The description
 * holds fixed-size records: signature, three formulas, then the kind digits together with the
 * parameters. The companion is one header record followed by the samples, all of one size that
 * depends on whether the kind is plane or space. Encoding and decoding share the offsets below, so
 * a layout change affects both directions. Decoding checks sizes, signature, kind and count before
 * it builds a result, and returns nothing on a mismatch.
 */
#include "files/curvefile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the records are copied byte for byte as little-endian singles");

namespace {

constexpr std::string_view kSignature = "plovetrix";

// Offsets of the header fields in a plane and in a space header record.
constexpr std::size_t kPlaneLimitOffsets[4] = {0, 4, 16, 20};
// In a plane header the kind and construction sit between the second and third limits, hence the
// offset table above. A space header has its six limits in bytes 0 to 23, and bytes 24 to 27 stay
// zero.
constexpr std::size_t kPlaneKindOffset = 8, kPlaneConstructionOffset = 12, kPlaneCountOffset = 24;
constexpr std::size_t kSpaceKindOffset = 28, kSpaceConstructionOffset = 32, kSpaceCountOffset = 36;

// Writes a length-prefixed text of at most 255 bytes into the record at `record`.
void putText(std::string& bytes, std::size_t record, std::string_view text) {
    // The length must fit the single prefix byte, so longer text is cut silently: 300 bytes are
    // stored as the first 255.
    const std::size_t n = text.size() < 255 ? text.size() : 255;
    bytes[record] = static_cast<char>(n);
    std::memcpy(&bytes[record + 1], text.data(), n);
}

// The length-prefixed text of the record at `record`.
std::string_view getText(std::string_view bytes, std::size_t record) {
    // Without the unsigned cast, a length above 127 could turn negative where char is signed.
    const auto n = static_cast<unsigned char>(bytes[record]);
    return bytes.substr(record + 1, n);
}

void putSingle(std::string& bytes, std::size_t offset, float v) {
    std::memcpy(&bytes[offset], &v, sizeof v);
}

float getSingle(std::string_view bytes, std::size_t offset) {
    float v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// The kind of record 5: leading spaces, then decimal digits and nothing else; 0 otherwise.
int readKindText(std::string_view text) {
    // from_chars does not skip blanks itself. Its end pointer must reach the end of the text, so
    // "10x" gives 0, which isStorableKind then refuses.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

// A header count as a sample index: a whole number in 0..3000, else -1.
std::int32_t readCount(float c) {
    // The negated comparison also refuses NaN, and the range is settled before the cast, which is
    // undefined for values that do not fit.
    if (!(c >= 0 && c <= kMaxSampleIndex) || c != std::floor(c)) return -1;
    return static_cast<std::int32_t>(c);
}

} // namespace

// The dot is searched only after the last slash, so dots in directory names do not count, and the
// first one found decides. Both "foo" and "foo.tzl" give the companion "foo.~zl", while "foo."
// gives "foo.~".
CurveFileNames curveFileNames(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    CurveFileNames names;
    names.description = name;
    std::size_t dot = name.find('.', base);
    if (dot == std::string::npos) {
        // The appended suffix puts its dot exactly at the old end of the name.
        dot = name.size();
        names.description += ".tzl";
    }
    names.companion = names.description;
    if (dot + 1 < names.companion.size())
        names.companion[dot + 1] = '~';
    else
        names.companion += '~';
    return names;
}

bool isStorableKind(int kind) {
    return (kind >= 105 && kind <= 109) || (kind >= 112 && kind <= 114);
}

// Rounds through decimal text, so the result is the single nearest to the three-decimal number:
// 0.12345 becomes "0.123" and is read back from that.
float roundToThousandths(Extended v) {
    if (!std::isfinite(v)) return toSingle(v);
    // The widest fixed-point text of an extended real has 4933 integer digits.
    char text[5000];
    const auto printed = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3);
    float back = 0;
    const auto read = std::from_chars(text, printed.ptr, back);
    // On overflow from_chars leaves its target unchanged, so without this branch a huge value
    // would come back as 0.
    if (read.ec == std::errc::result_out_of_range) return toSingle(v);
    return back;
}

std::string encodeDescription(const CurvePair& pair) {
    std::string bytes(kDescriptionSize, '\0');
    putText(bytes, 0, kSignature);
    for (std::size_t i = 0; i < 3; ++i)
        putText(bytes, (i + 1) * kDescriptionRecordSize, pair.formulas[i]);
    // Right-aligns the kind in three characters, stopping once no digits remain so that blanks,
    // not zeros, pad the left: 7 would give two blanks and "7".
    char digits[4] = {' ', ' ', ' ', '\0'};
    unsigned k = pair.kind % 1000;
    for (int i = 2; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + k % 10);
        k /= 10;
        if (k == 0) break;
    }
    putText(bytes, 4 * kDescriptionRecordSize, std::string_view(digits, 3));
    // The parameters share this record with the kind text, whose length byte and three digits must
    // survive, since decoding reads the kind from them.
    putParameterRecord(&bytes[4 * kDescriptionRecordSize], pair.parameters);
    return bytes;
}

std::string encodeCompanion(const CurvePair& pair) {
    const bool plane = isPlaneKind(pair.kind);
    const std::size_t size = plane ? kPlaneRecordSize : kSpaceRecordSize;
    // The count is the index of the last sample, not a quantity: a count of 2 means three samples,
    // and four records with the header.
    const std::size_t samples = static_cast<std::size_t>(pair.count) + 1;
    std::string bytes((samples + 1) * size, '\0');
    const auto kind = static_cast<float>(pair.kind);
    const auto count = static_cast<float>(pair.count);
    if (plane) {
        for (std::size_t i = 0; i < 4; ++i)
            putSingle(bytes, kPlaneLimitOffsets[i], pair.limits[i]);
        putSingle(bytes, kPlaneKindOffset, kind);
        putSingle(bytes, kPlaneConstructionOffset, pair.construction);
        putSingle(bytes, kPlaneCountOffset, count);
        // The smaller size keeps the copy inside the vector; samples missing from it stay zero in
        // the file. The raw copy relies on a sample in memory being exactly one record long.
        std::memcpy(&bytes[size], pair.plane.data(), std::min(samples, pair.plane.size()) * size);
    } else {
        for (std::size_t i = 0; i < 6; ++i)
            putSingle(bytes, 4 * i, pair.limits[i]);
        putSingle(bytes, kSpaceKindOffset, kind);
        putSingle(bytes, kSpaceConstructionOffset, pair.construction);
        putSingle(bytes, kSpaceCountOffset, count);
        std::memcpy(&bytes[size], pair.space.data(), std::min(samples, pair.space.size()) * size);
    }
    return bytes;
}

std::optional<CurvePair> decodeCurvePair(std::string_view description, std::string_view companion) {
    if (description.size() != kDescriptionSize) return std::nullopt;
    if (getText(description, 0) != kSignature) return std::nullopt;
    const int kind = readKindText(getText(description, 4 * kDescriptionRecordSize));
    if (!isStorableKind(kind)) return std::nullopt;

    const bool plane = isPlaneKind(static_cast<CurveKind>(kind));
    const std::size_t size = plane ? kPlaneRecordSize : kSpaceRecordSize;
    // At least one whole record must exist before the header fields are read.
    if (companion.size() < size || companion.size() % size != 0) return std::nullopt;
    const float headerKind = getSingle(companion, plane ? kPlaneKindOffset : kSpaceKindOffset);
    // Ties the two halves together: a companion of another kind is refused. Whole numbers this
    // small are exact in a single, so plain comparison is enough.
    if (headerKind != static_cast<float>(kind)) return std::nullopt;
    const std::int32_t count =
        readCount(getSingle(companion, plane ? kPlaneCountOffset : kSpaceCountOffset));
    // The header plus count + 1 samples must fill the companion exactly, which keeps the sample
    // copies below within its bounds.
    if (count < 0 || companion.size() != (static_cast<std::size_t>(count) + 2) * size)
        return std::nullopt;

    CurvePair pair;
    for (std::size_t i = 0; i < 3; ++i)
        pair.formulas[i] = std::string(getText(description, (i + 1) * kDescriptionRecordSize));
    pair.kind = static_cast<CurveKind>(kind);
    pair.parameters =
        getParameterRecord(description.substr(4 * kDescriptionRecordSize, kDescriptionRecordSize));
    pair.count = count;
    const std::size_t samples = static_cast<std::size_t>(count) + 1;
    if (plane) {
        for (std::size_t i = 0; i < 4; ++i)
            pair.limits[i] = getSingle(companion, kPlaneLimitOffsets[i]);
        pair.construction = getSingle(companion, kPlaneConstructionOffset);
        pair.plane.resize(samples);
        std::memcpy(static_cast<void*>(pair.plane.data()), companion.data() + size, samples * size);
    } else {
        for (std::size_t i = 0; i < 6; ++i)
            pair.limits[i] = getSingle(companion, 4 * i);
        pair.construction = getSingle(companion, kSpaceConstructionOffset);
        pair.space.resize(samples);
        std::memcpy(static_cast<void*>(pair.space.data()), companion.data() + size, samples * size);
    }
    return pair;
}
