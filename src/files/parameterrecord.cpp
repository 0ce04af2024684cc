/*
 * Packs the curve parameters and the start values into fixed offsets of the description's kind
 * record, and reads them back. The writer fills in the marker, mask, reals and start first and the
 * checksum over them last; the reader tests length, marker and checksum before it looks at a
 * value. A damaged record and an absent one give the same result, a ParameterRecord with nothing
 * used.
 */
#include "files/parameterrecord.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kMarker[4] = {'P', 'Q', 'R', 1};
// Three parameters of three 10-byte reals take 90 bytes, so 9 + 90 = 99; four 4-byte floats
// follow, so 99 + 16 = 115.
constexpr std::size_t kMarkerAt = 4, kUsedAt = 8, kValuesAt = 9, kStartAt = 99, kSumAt = 115;
constexpr std::size_t kRealSize = 10; // the bytes of an 80-bit extended real

// 32-bit FNV-1a, which relies on the unsigned product wrapping. The cast matters: a plain char may
// be signed, and bytes from 0x80 up would then change the high bits too.
std::uint32_t checkSum(const char* bytes, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 16777619u;
    }
    return h;
}

// Copies the ten value bytes only, so padding in a larger Extended never reaches the file or the
// checksum.
void putReal(char* at, Extended v) {
    std::memcpy(at, &v, kRealSize);
}

// A real as stored, or NaN for bytes that are no finite real (the unnormal encodings the
// arithmetic refuses included: they give NaN when subtracted from themselves).
Extended getReal(const char* at) {
    Extended v = 0;
    std::memcpy(&v, at, kRealSize);
    if (!std::isfinite(v) || v - v != 0) return std::nanl("");
    return v;
}

} // namespace

void putParameterRecord(char* kindRecord, const ParameterRecord& record) {
    if (!record.anyUsed()) return;
    unsigned used = 0;
    // One bit per parameter: the first and third used give 1 + 4 = 5.
    for (int i = 0; i < kParameterCount; ++i)
        if (record.parameters[static_cast<std::size_t>(i)].used) used |= 1u << i;
    std::memcpy(kindRecord + kMarkerAt, kMarker, sizeof kMarker);
    kindRecord[kUsedAt] = static_cast<char>(used);
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const CurveParameter& p = record.parameters[i];
        char* at = kindRecord + kValuesAt + i * 3 * kRealSize;
        putReal(at, p.value);
        putReal(at + kRealSize, p.min);
        putReal(at + 2 * kRealSize, p.max);
    }
    const float start[4] = {record.startPoint.x, record.startPoint.y, record.startDirection.x,
                            record.startDirection.y};
    std::memcpy(kindRecord + kStartAt, start, sizeof start);
    const std::uint32_t sum = checkSum(kindRecord + kMarkerAt, kSumAt - kMarkerAt);
    std::memcpy(kindRecord + kSumAt, &sum, sizeof sum);
}

ParameterRecord getParameterRecord(std::string_view kindRecord) {
    const ParameterRecord none;
    if (kindRecord.size() < kParameterRecordEnd) return none;
    const char* r = kindRecord.data();
    if (std::memcmp(r + kMarkerAt, kMarker, sizeof kMarker) != 0) return none;
    std::uint32_t sum;
    std::memcpy(&sum, r + kSumAt, sizeof sum);
    if (sum != checkSum(r + kMarkerAt, kSumAt - kMarkerAt)) return none;
    const auto used = static_cast<unsigned char>(r[kUsedAt]);
    if (used == 0 || used > 7) return none;
    ParameterRecord record;
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        if (!((used >> i) & 1u)) continue;
        const char* at = r + kValuesAt + i * 3 * kRealSize;
        CurveParameter p;
        p.used = true;
        p.value = getReal(at);
        p.min = getReal(at + kRealSize);
        p.max = getReal(at + 2 * kRealSize);
        // NaN fails every comparison, so a real that is none fails here too.
        if (!(p.min < p.max && p.min <= p.value && p.value <= p.max)) return none;
        record.parameters[i] = p;
    }
    float start[4];
    std::memcpy(start, r + kStartAt, sizeof start);
    // One start value that is not finite rejects the whole record, parameters included.
    for (float v : start)
        if (!std::isfinite(v)) return none;
    record.startPoint = {start[0], start[1]};
    record.startDirection = {start[2], start[3]};
    return record;
}
