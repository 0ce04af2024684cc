// Replays the fuzzer's seed corpus: every text compiles to a tree or fails with one of the
// compiler's codes and exactly one box, and its evaluations pass the fuzzer's own checks.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "fuzz/formula_check.h"
#include "platform/text.h"
#include "state/errors.h"

namespace {

namespace fs = std::filesystem;

// The corpus beside this source file, found from any working directory; failing that (a
// source path the compiler wrote relative), relative to tests/ or to the repository root.
fs::path corpusDir() {
    const fs::path beside = fs::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus";
    if (beside.is_absolute() && fs::is_directory(beside)) return beside;
    for (const char* p : {"fuzz/corpus", "tests/fuzz/corpus"})
        if (fs::is_directory(p)) return p;
    return {};
}

using FuzzCorpus = TrazolaTest;

TEST_F(FuzzCorpus, EveryInputCompilesOrFailsCleanly) {
    const fs::path dir = corpusDir();
    ASSERT_FALSE(dir.empty()) << "the fuzz corpus is not found from " << fs::current_path();
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 20u);

    const std::set<int> compilerCodes = {3, 4, 5, 6, 7, 10, 19, 28, 29};
    int accepted = 0, rejected = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        boxes.clear();
        CompiledFormula f;
        const CompileResult r = compileFormula(text, f);
        if (r.code == 0) {
            ++accepted;
            EXPECT_NE(f.root, nullptr);
            EXPECT_TRUE(boxes.empty());
        } else {
            ++rejected;
            EXPECT_EQ(f.root, nullptr);
            EXPECT_TRUE(compilerCodes.count(r.code)) << r.code;
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(r.code)));
        }
        EXPECT_EQ(fuzzcheck::checkFormulaText(text), "");
    }
    // The corpus holds both kinds of input.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}

} // namespace
