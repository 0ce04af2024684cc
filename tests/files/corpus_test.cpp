// The seed corpus of the curve file fuzzer: one valid pair of every kind, written by the
// disabled case below from the curves of the file tests, and replayed through the fuzzer's own
// checks by the ordinary tests.
#include "files_fixture.h"

#include "fuzz/curvefile_check.h"

#include <algorithm>
#include <set>
#include <vector>

using namespace filetest;
namespace fs = std::filesystem;

namespace {

// Tests run in tests/; from the repository root the corpus is one level down.
fs::path corpusDir() {
    for (const char* p : {"fuzz/curvefile_corpus", "tests/fuzz/curvefile_corpus"})
        if (fs::is_directory(p)) return p;
    return {};
}

using CurveFileCorpus = FilesTest;

// Run with --gtest_also_run_disabled_tests from tests/ to write the seeds again.
TEST_F(CurveFileCorpus, DISABLED_WriteSeeds) {
    const fs::path out = corpusDir();
    ASSERT_FALSE(out.empty());
    for (CurveKind kind : kAllKinds) {
        showCurveOfKind(kind, 24);
        saveCurve(path("seed"));
        writeBytes(
            out / ("seed" + std::to_string(kind)),
            fuzzcheck::joinPairInput(readBytes(path("seed.tzl")), readBytes(path("seed.~zl"))));
    }
}

TEST_F(CurveFileCorpus, EverySeedLoadsAndPassesTheFuzzersChecks) {
    const fs::path dir = corpusDir();
    ASSERT_FALSE(dir.empty()) << "the corpus is not found from " << fs::current_path();
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::set<CurveKind> kinds;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const std::string input = readBytes(file);
        EXPECT_EQ(fuzzcheck::checkCurvePair(input), "");
        // checkCurvePair leaves the last pair loaded; the seeds are all valid pairs.
        if (file.filename().string().rfind("seed", 0) == 0) {
            const fuzzcheck::PairInput in = fuzzcheck::splitPairInput(input);
            const std::optional<CurvePair> pair = decodeCurvePair(in.description, in.companion);
            ASSERT_TRUE(pair.has_value());
            EXPECT_EQ(AppState.shownKind, pair->kind);
            kinds.insert(pair->kind);
        }
    }
    EXPECT_EQ(kinds.size(), std::size(kAllKinds)) << "a kind without a seed";
}

} // namespace
