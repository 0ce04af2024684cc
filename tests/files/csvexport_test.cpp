// The samples as CSV: the columns of every kind, one row per stored sample, and every value
// read back (as a spreadsheet or numpy would, with a point as the decimal mark) equal to the
// stored single, whatever the locale.
#include "files_fixture.h"

#include "common/values.h"

#include "files/csvexport.h"
#include "files/fileio.h"

#include <charconv>
#include <limits>
#include <locale>
#include <map>
#include <sstream>

namespace {

// Where each column's value lies in a sample, written out apart from the exporter.
const std::map<std::string, float PlaneSample::*>& planeFields() {
    static const std::map<std::string, float PlaneSample::*> m = {
        {"t", &PlaneSample::t},          {"s", &PlaneSample::s},   {"curvatura", &PlaneSample::k},
        {"angulo", &PlaneSample::theta}, {"x", &PlaneSample::x},   {"y", &PlaneSample::y},
        {"tx", &PlaneSample::tx},        {"ty", &PlaneSample::ty}, {"trazo", &PlaneSample::t}};
    return m;
}
const std::map<std::string, float SpaceSample::*>& spaceFields() {
    static const std::map<std::string, float SpaceSample::*> m = {
        {"t", &SpaceSample::t},         {"s", &SpaceSample::t},
        {"trazo", &SpaceSample::t},     {"curvatura", &SpaceSample::kappa},
        {"torsion", &SpaceSample::tau}, {"velocidad", &SpaceSample::speed},
        {"x", &SpaceSample::x},         {"y", &SpaceSample::y},
        {"z", &SpaceSample::z},         {"tx", &SpaceSample::tx},
        {"ty", &SpaceSample::ty},       {"tz", &SpaceSample::tz},
        {"nx", &SpaceSample::nx},       {"ny", &SpaceSample::ny},
        {"nz", &SpaceSample::nz}};
    return m;
}

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');)
        out.push_back(f);
    return out;
}

// A value as a reader in the C locale takes it.
float readBack(const std::string& text) {
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    float v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ptr, text.data() + text.size()) << "not all of \"" << text << "\" is a number";
    return v;
}

// A numpunct with a decimal comma, as a Spanish or German locale has.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

class CsvExport : public FilesTest, public ::testing::WithParamInterface<CurveKind> {};

} // namespace

TEST_P(CsvExport, EveryStoredSampleReadsBackExactly) {
    const CurveKind kind = GetParam();
    filetest::computeCurveOfKind(kind);
    ASSERT_TRUE(AppState.curveDrawn);
    // A locale with a decimal comma must not change the file.
    const std::locale before =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string csv = curveSamplesCsv();
    std::locale::global(before);

    std::stringstream in(csv);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const std::vector<std::string> header = splitFields(line);
    EXPECT_EQ(header, csvColumns(kind));
    const bool plane = isPlaneKind(kind);
    const bool implicit = kind == kPlaneImplicit || kind == kSpaceImplicit;
    // The positions are always there, under x, y (and z).
    for (const char* axis : {"x", "y", "z"})
        EXPECT_EQ(std::count(header.begin(), header.end(), axis), plane && *axis == 'z' ? 0 : 1)
            << axis;
    EXPECT_EQ(header.front(), implicit ? "trazo" : (kind == 105 || kind == 112) ? "t" : "s");
    if (!implicit) {
        EXPECT_NE(std::find(header.begin(), header.end(), "curvatura"), header.end());
        EXPECT_EQ(std::count(header.begin(), header.end(), "torsion"), plane ? 0 : 1);
    }

    const int count = plane ? SampleStore.planeCount : SampleStore.spaceCount;
    ASSERT_GT(count, 10);
    int row = 0, mismatches = 0;
    for (; std::getline(in, line); ++row) {
        ASSERT_LE(row, count) << "more rows than samples";
        const std::vector<std::string> values = splitFields(line);
        ASSERT_EQ(values.size(), header.size()) << "row " << row << ": " << line;
        for (std::size_t c = 0; c < header.size(); ++c) {
            const float stored = plane ? planeSampleAt(row).*planeFields().at(header[c])
                                       : spaceSampleAt(row).*spaceFields().at(header[c]);
            if (!sameValue(readBack(values[c]), stored) && ++mismatches < 5)
                ADD_FAILURE() << "row " << row << " " << header[c] << ": \"" << values[c]
                              << "\" for " << stored;
        }
    }
    EXPECT_EQ(row, count + 1) << "one row per stored sample";
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(csv.find(';'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CsvExport, ::testing::ValuesIn(filetest::kAllKinds),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(CsvNumber, NineSignificantDigitsWithAPointAndTheNonFiniteValues) {
    struct Case {
        float v;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.100000001"},
        {3.0f, "3"},
        {-1.5e-7f, "-1.50000005e-07"},
        {0.25f, "0.25"},
        {123456789.0f, "123456792"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-0.0f, "-0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvNumber(c.v), c.text);
    // The singles hardest to tell from their neighbours still come back exactly.
    for (float v : {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                    std::numeric_limits<float>::denorm_min(), 16777217.0f, 0.3f, 1.0f / 3}) {
        EXPECT_TRUE(sameValue(readBack(csvNumber(v)), v)) << csvNumber(v);
        EXPECT_TRUE(
            sameValue(readBack(csvNumber(std::nextafter(v, 0.0f))), std::nextafter(v, 0.0f)));
    }
}

TEST_F(FilesTest, TheSamplesFileIsWrittenWholeOrNotAtAll) {
    filetest::computeCurveOfKind(kSpaceParametric);
    const std::string file = path("datos.csv");
    EXPECT_EQ(writeFiles({{file, curveSamplesCsv()}}), "");
    EXPECT_EQ(filetest::readBytes(file), curveSamplesCsv());
    // A folder that does not exist, and a target that is a folder: the reason, nothing left.
    EXPECT_NE(writeFiles({{path("no/hay/datos.csv"), "x"}}), "");
    std::filesystem::create_directory(path("carpeta.csv"));
    EXPECT_NE(writeFiles({{path("carpeta.csv"), "x"}}).find("carpeta.csv"), std::string::npos);
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "datos.csv" || e.path().filename() == "carpeta.csv")
            << e.path();
}
