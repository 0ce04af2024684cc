// The byte work of the curve files: the names of a pair, the rounding of implicit plane
// limits, and the exact bytes written for small plane and space curves.
#include "files_fixture.h"

#include "files/curvefile.h"
#include "files/files.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace filetest;

namespace {

// The table pins two rules. A last component without a dot gets ".tzl". The companion then has '~'
// in place of the character after that component's first dot, or appended if nothing follows:
// "a.b.c" gives "a.~.c" and "curva." gives "curva.~".
TEST(CurveFileNames, FirstDotOfTheLastComponent) {
    struct Case {
        const char *name, *description, *companion;
    };
    const Case cases[] = {
        {"curva", "curva.tzl", "curva.~zl"},
        {"curva.tzl", "curva.tzl", "curva.~zl"},
        {"curva.dat", "curva.dat", "curva.~at"},
        {"a.b.c", "a.b.c", "a.~.c"},
        {"curva.", "curva.", "curva.~"},
        {"/home/ana/Curva Larga.TZL", "/home/ana/Curva Larga.TZL", "/home/ana/Curva Larga.~ZL"},
        // A '.' in a directory never moves the files.
        {"/tmp/v1.2/curva", "/tmp/v1.2/curva.tzl", "/tmp/v1.2/curva.~zl"},
        {"/tmp/v1.2/curva.dat", "/tmp/v1.2/curva.dat", "/tmp/v1.2/curva.~at"},
        {"./x.d/y", "./x.d/y.tzl", "./x.d/y.~zl"},
        {".oculta", ".oculta", ".~culta"},
    };
    for (const Case& c : cases) {
        const CurveFileNames n = curveFileNames(c.name);
        EXPECT_EQ(n.description, c.description) << c.name;
        EXPECT_EQ(n.companion, c.companion) << c.name;
        EXPECT_FALSE(n.sameFile()) << c.name;
    }
    // Here the character after the dot is already '~', so the replacement changes nothing and both
    // names come out equal. A pair saved under such a name would have one file overwrite the
    // other.
    EXPECT_TRUE(curveFileNames("/tmp/curva.~zl").sameFile());
}

TEST(CurveFileRounding, ThreeDecimalsInFixedPointReadBackAsASingle) {
    struct Case {
        Extended value;
        float stored;
    };
    // Each value is rounded to three decimals and then to the nearest single, so 0.0004 becomes
    // 0.000 and 1.23456 becomes 1.235. The extremes must not trap or wrap: 1e-1000 ends as zero,
    // and 1e39, above the largest single (about 3.4e38), as infinity.
    const Case cases[] = {
        {1.23456L, 1.235f},
        {-1.23456L, -1.235f},
        {2.5L, 2.5f},
        {0.0004L, 0.0f},
        {123456.7891L, 123456.789f},
        {1e20L, 1e20f},
        {1e-1000L, 0.0f},
        {1e39L, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundToThousandths(c.value), c.stored) << static_cast<double>(c.value);
    // NaN compares unequal even to itself, so it cannot be a row of the table and needs isnan.
    EXPECT_TRUE(std::isnan(roundToThousandths(std::numeric_limits<Extended>::quiet_NaN())));
    EXPECT_EQ(roundToThousandths(-std::numeric_limits<Extended>::infinity()),
              -std::numeric_limits<float>::infinity());
}

// A 256-byte record of the description file: the length byte, the text, zeros after it.
std::string textRecord(const std::string& text) {
    // The length has to fit one byte, so the text may hold at most 255 bytes; with the length byte
    // that fills the 256 exactly.
    std::string r = static_cast<char>(text.size()) + text;
    r.resize(256, '\0');
    return r;
}

using CurveFileBytes = FilesTest;

TEST_F(CurveFileBytes, PlanePair) {
    AppState.formulaText = {"", "cos(t)", "sin(t)", ""};
    AppState.shownKind = 105;
    AppState.t0 = 0, AppState.t1 = 1;
    AppState.construction = 127;
    // The count is the index of the last sample, not how many there are: 1 means samples 0 and 1.
    // The companion is therefore 32 * (1 + 2) = 96 bytes, header included.
    SampleStore.planeCount = 1;
    // Sums of a few powers of two have exact singles, so the expected bytes below involve no
    // rounding.
    planeSampleAt(0) = {0.5f, 1, 2, -1, 0.25f, -0.75f, 1, 0};
    planeSampleAt(1) = {1, 2, -1, 0.5f, 3, 4, 0, -0.125f};
    AppState.curveDrawn = true;
    saveCurve(path("curva"));
    EXPECT_TRUE(boxes.empty());

    // Five records make 1280 bytes: signature, formulas 1 to 3 and the kind as decimal text.
    // Element 0 of formulaText is not stored, and an empty formula still takes its whole record.
    const std::string description = textRecord("plovetrix") + textRecord("cos(t)") +
                                    textRecord("sin(t)") + textRecord("") + textRecord("105");
    EXPECT_EQ(readBytes(path("curva.tzl")), description);

    // Singles lie low byte first, and even the kind and the count are stored as singles: 105 is
    // 0x42d20000, written 00 00 d2 42.
    const std::string companion = fromHex(
        // header: t0, t1, kind 105, construction 127, two unused, count 1, unused
        "00 00 00 00  00 00 80 3f  00 00 d2 42  00 00 fe 42"
        "00 00 00 00  00 00 00 00  00 00 80 3f  00 00 00 00"
        // sample 0: t, s, k, theta, x, y, tx, ty
        "00 00 00 3f  00 00 80 3f  00 00 00 40  00 00 80 bf"
        "00 00 80 3e  00 00 40 bf  00 00 80 3f  00 00 00 00"
        // sample 1
        "00 00 80 3f  00 00 00 40  00 00 80 bf  00 00 00 3f"
        "00 00 40 40  00 00 80 40  00 00 00 00  00 00 00 be");
    EXPECT_EQ(readBytes(path("curva.~zl")), companion);
}

TEST_F(CurveFileBytes, ImplicitPlaneLimitsRoundedToThreeDecimals) {
    AppState.formulaText = {"", "x^2+y^2-1", "", ""};
    AppState.shownKind = 107;
    // Only 1.23456 has more than three decimals, so it alone shows the rounding.
    AppState.xFrom = -2.5L, AppState.xTo = 1.23456L, AppState.yFrom = -0.125L, AppState.yTo = 3;
    AppState.construction = 126;
    SampleStore.planeCount = 0;
    planeSampleAt(0) = {0, 0, 0, 0, 1, 0, 0, 0};
    saveCurve(path("circulo.dat"));
    // The kind is the fifth record, at offset 1024.
    EXPECT_EQ(readBytes(path("circulo.dat")).substr(4 * 256, 256), textRecord("107"));
    const std::string companion = fromHex(
        // xFrom, xTo rounded (1.235), kind 107, construction 126, yFrom, yTo, count 0, unused
        "00 00 20 c0  7b 14 9e 3f  00 00 d6 42  00 00 fc 42"
        "00 00 00 be  00 00 40 40  00 00 00 00  00 00 00 00"
        "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
        "00 00 80 3f  00 00 00 00  00 00 00 00  00 00 00 00");
    EXPECT_EQ(readBytes(path("circulo.~at")), companion);

    // Loading gives back the stored single.
    AppState.xTo = 0;
    ASSERT_TRUE(loadAndDraw(path("circulo.dat")));
    // The expected value is widened from the single, since 1.235L differs from 1.235f and would
    // not compare equal.
    EXPECT_EQ(AppState.xTo, static_cast<Extended>(1.235f));
    EXPECT_EQ(AppState.planeBounds.xMax, 1.235f);
}

TEST_F(CurveFileBytes, SpacePair) {
    AppState.formulaText = {"", "cos(t)", "sin(t)", "t"};
    AppState.shownKind = 112;
    AppState.t0 = -1, AppState.t1 = 2;
    AppState.construction = 129;
    // A count of 0 still stores sample 0, so the companion has two records of 13 singles, 104
    // bytes in all.
    SampleStore.spaceCount = 0;
    spaceSampleAt(0) = {0.5f, 1, 2, -1, 0.25f, -0.75f, 1, 0, 3, 4, -2.5f, 1.5f, -0.125f};
    saveCurve(path("helice"));

    const std::string description = textRecord("plovetrix") + textRecord("cos(t)") +
                                    textRecord("sin(t)") + textRecord("t") + textRecord("112");
    EXPECT_EQ(readBytes(path("helice.tzl")), description);

    // The space header is as long as a space sample, 52 bytes, with the kind at offset 28 and the
    // count at 36, unlike the plane header's 8 and 24.
    const std::string companion = fromHex(
        // t0, t1, four unused limits, unused, kind 112, construction 129, count 0, 12 unused
        "00 00 80 bf  00 00 00 40  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
        "00 00 00 00  00 00 e0 42  00 00 01 43  00 00 00 00  00 00 00 00  00 00 00 00"
        "00 00 00 00"
        // sample 0: t, kappa, tau, speed, x, y, z, tx, ty, tz, nx, ny, nz
        "00 00 00 3f  00 00 80 3f  00 00 00 40  00 00 80 bf  00 00 80 3e  00 00 40 bf"
        "00 00 80 3f  00 00 00 00  00 00 40 40  00 00 80 40  00 00 20 c0  00 00 c0 3f"
        "00 00 00 be");
    EXPECT_EQ(readBytes(path("helice.~zl")), companion);
}

TEST_F(CurveFileBytes, ImplicitSpaceBoxAsPlainSingles) {
    AppState.formulaText = {"", "x^2+y^2-1", "z", ""};
    AppState.shownKind = 113;
    // The same 1.23456 as in the plane case, but a space limit is not rounded to thousandths: it
    // is stored as 10 06 9e 3f, not as the 7b 14 9e 3f of 1.235.
    AppState.xFrom = -2.5L, AppState.xTo = 1.23456L, AppState.yFrom = -1, AppState.yTo = 2;
    AppState.zFrom = -0.125L, AppState.zTo = 3;
    AppState.construction = 126;
    SampleStore.spaceCount = 0;
    spaceSampleAt(0) = {};
    saveCurve(path("corte"));
    // The first 52 bytes are the header; the sample after it is not compared here.
    const std::string header = readBytes(path("corte.~zl")).substr(0, 52);
    EXPECT_EQ(header, fromHex("00 00 20 c0  10 06 9e 3f  00 00 80 bf  00 00 00 40"
                              "00 00 00 be  00 00 40 40  00 00 00 00  00 00 e2 42"
                              "00 00 fc 42  00 00 00 00  00 00 00 00  00 00 00 00"
                              "00 00 00 00"));
}

// Texts are stored as they are held, Windows-1252 bytes and all, up to 255 of them.
TEST_F(CurveFileBytes, LongAndAccentedTextsKeepTheirBytes) {
    const std::string accented = "sen(t)*\xf1"; // a n with tilde in Windows-1252
    const std::string longest(255, 'x');
    // The third text is 45 bytes over the limit, to show that it is cut at 255 and its length byte
    // does not wrap to 300 - 256 = 44.
    AppState.formulaText = {"", accented, longest, std::string(300, 'y')};
    AppState.shownKind = 105;
    saveCurve(path("textos"));
    const std::string d = readBytes(path("textos.tzl"));
    ASSERT_EQ(d.size(), 1280u);
    // Seven ASCII characters and the single byte f1 give a length byte of 8; in UTF-8 the accented
    // letter would take two bytes and the length would be 9.
    EXPECT_EQ(d.substr(256, 1 + accented.size()), "\x08" + accented);
    // Where char is signed, byte 255 reads as -1, hence the cast before comparing.
    EXPECT_EQ(static_cast<unsigned char>(d[512]), 255u);
    EXPECT_EQ(d.substr(513, 255), longest);
    EXPECT_EQ(static_cast<unsigned char>(d[768]), 255u);
    ASSERT_TRUE(loadAndDraw(path("textos")));
    EXPECT_EQ(AppState.formulaText[1], accented);
    EXPECT_EQ(AppState.formulaText[2], longest);
    // The cut is permanent: the load returns the 255 bytes stored, not the 300 that were in the
    // state when saving.
    EXPECT_EQ(AppState.formulaText[3], std::string(255, 'y'));
}

} // namespace
