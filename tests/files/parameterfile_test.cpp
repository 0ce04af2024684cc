// The parameters of a curve in its files: the values and ranges of p, q, r in the kind's
// record behind a marker; a pair without the marker, or with a damaged one, loads as before.
#include "files_fixture.h"

#include "files/curvefile.h"
#include "files/files.h"
#include "files/parameterrecord.h"

#include <cstring>

using namespace filetest;

namespace {

using ParameterFiles = FilesTest;

// The bytes of both sample sequences as far as their counts go.
std::string storeBytes() {
    std::string bytes;
    for (int i = 0; i <= SampleStore.planeCount; ++i)
        bytes.append(reinterpret_cast<const char*>(&planeSampleAt(i)), sizeof(PlaneSample));
    for (int i = 0; i <= SampleStore.spaceCount; ++i)
        bytes.append(reinterpret_cast<const char*>(&spaceSampleAt(i)), sizeof(SpaceSample));
    return bytes;
}

bool sameBits(Extended a, Extended b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// Values a double cannot hold, negative ones, a range widened past the start.
void setParameters() {
    AppState.parameters[0] = {true, 0.1L, -3.5L, 7.25L};
    AppState.parameters[1] = {false, 1, 0, 2};
    AppState.parameters[2] = {true, -1e-30L, -2e-30L, 1e300L};
}

void expectParametersRestored() {
    const auto& p = AppState.parameters;
    EXPECT_TRUE(p[0].used);
    EXPECT_FALSE(p[1].used);
    EXPECT_TRUE(p[2].used);
    EXPECT_PRED2(sameBits, p[0].value, 0.1L);
    EXPECT_PRED2(sameBits, p[0].min, -3.5L);
    EXPECT_PRED2(sameBits, p[0].max, 7.25L);
    EXPECT_PRED2(sameBits, p[2].value, -1e-30L);
    EXPECT_PRED2(sameBits, p[2].min, -2e-30L);
    EXPECT_PRED2(sameBits, p[2].max, 1e300L);
}

TEST_F(ParameterFiles, ValuesAndRangesComeBackForEveryKind) {
    for (CurveKind kind : kAllKinds) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        computeCurveOfKind(kind);
        setParameters();
        AppState.startPoint = {0.5f, 0};
        AppState.startDirection = {0, 1};
        const std::string samples = storeBytes();
        ASSERT_TRUE(saveCurve(path("curva")));
        const std::string description = readBytes(path("curva.tzl"));
        ASSERT_EQ(description.size(), 1280u);
        // The kind's record keeps its three digits; the marker follows them.
        EXPECT_EQ(description.substr(1024, 4), "\x03" + std::to_string(kind));
        EXPECT_EQ(description.substr(1028, 4), std::string("PQR\x01", 4));

        AppState.parameters = {};
        AppState.startPoint = AppState.startDirection = {};
        ASSERT_TRUE(loadCurve(path("curva.tzl")));
        EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
        EXPECT_EQ(AppState.shownKind, kind);
        expectParametersRestored();
        EXPECT_EQ(storeBytes(), samples);
        // The start point and direction come back for the curve that needs them.
        const bool field = kind == kPlaneField;
        EXPECT_EQ(AppState.startPoint.x, field ? 0.5f : 0.0f);
        EXPECT_EQ(AppState.startDirection.y, field ? 1.0f : 0.0f);
        // Saved again, the same bytes.
        ASSERT_TRUE(saveCurve(path("otra")));
        EXPECT_EQ(readBytes(path("otra.tzl")), description);
    }
}

TEST_F(ParameterFiles, ACurveWithoutParametersWritesTheOldBytesAndLoadsWithoutThem) {
    computeCurveOfKind(105);
    ASSERT_TRUE(saveCurve(path("vieja")));
    const std::string description = readBytes(path("vieja.tzl"));
    // The kind's record: its length, its digits and zeros.
    std::string record("\x03"
                       "105",
                       4);
    record.resize(256, '\0');
    EXPECT_EQ(description.substr(1024), record);
    CurvePair pair;
    pair.formulas = {"cos(t)", "sin(2*t)", ""};
    pair.kind = 105;
    EXPECT_EQ(description, encodeDescription(pair));

    // A curve with parameters shown, then the old pair loaded: no parameter any more.
    setParameters();
    ASSERT_TRUE(loadCurve(path("vieja.tzl")));
    for (const CurveParameter& p : AppState.parameters) {
        EXPECT_FALSE(p.used);
        EXPECT_EQ(p.value, 1);
        EXPECT_EQ(p.min, 0);
        EXPECT_EQ(p.max, 2);
    }
}

TEST_F(ParameterFiles, ADamagedMarkerLoadsAsIfThereWereNone) {
    computeCurveOfKind(112);
    setParameters();
    ASSERT_TRUE(saveCurve(path("curva")));
    const std::string good = readBytes(path("curva.tzl"));
    const std::string companion = readBytes(path("curva.~zl"));
    const std::string samples = storeBytes();
    // Every byte of the parameters changed in turn, and one byte past them.
    for (std::size_t at = 1028; at <= 1024 + kParameterRecordEnd; ++at) {
        SCOPED_TRACE("byte " + std::to_string(at - 1024) + " of the kind's record");
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        writeBytes(path("rota.tzl"), damaged);
        writeBytes(path("rota.~zl"), companion);
        setParameters();
        ASSERT_TRUE(loadCurve(path("rota.tzl")));
        EXPECT_EQ(AppState.shownKind, 112);
        EXPECT_EQ(storeBytes(), samples);
        const bool past = at == 1024 + kParameterRecordEnd; // an unused byte: no harm done
        EXPECT_EQ(AppState.parameters[0].used, past);
        EXPECT_EQ(AppState.parameters[2].used, past);
    }
}

TEST(ParameterRecordBytes, ValuesOutOfTheirRangeOrNotFiniteAreRefused) {
    struct Case {
        CurveParameter p;
        bool kept;
    };
    const Case cases[] = {
        {{true, 1, 0, 2}, true},
        {{true, 0, 0, 0.5L}, true},
        {{true, 3, 0, 2}, false}, // the value out of its range
        {{true, 1, 2, 0}, false}, // the ends out of order
        {{true, 1, 1, 1}, false}, // no range at all
        {{true, __builtin_nanl(""), 0, 2}, false},
        {{true, 1, 0, __builtin_infl()}, false},
    };
    for (const Case& c : cases) {
        ParameterRecord r;
        r.parameters[1] = c.p;
        char record[256] = {3, '1', '0', '5'};
        putParameterRecord(record, r);
        const ParameterRecord back = getParameterRecord(std::string_view(record, 256));
        EXPECT_EQ(back.parameters[1].used, c.kept) << static_cast<double>(c.p.value);
        EXPECT_FALSE(back.parameters[0].used);
    }
    // No parameter used: the record is not touched.
    char record[256] = {3, '1', '0', '5'};
    putParameterRecord(record, ParameterRecord{});
    for (std::size_t i = 4; i < 256; ++i)
        EXPECT_EQ(record[i], 0) << i;
}

} // namespace
