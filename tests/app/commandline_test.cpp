#include "app/commandline.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct CommandLineCase {
    const char* name;
    std::vector<const char*> args; // after the program's name
    int code;                      // -1: the program starts
    const char* startOfLine;       // what the one line of output starts with, or "" for none
};

// The test name in listings and failures: the case's short name.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};
} // namespace

TEST_P(CommandLine, AnswersWithOneLineOrLetsTheProgramStart) {
    const CommandLineCase& c = GetParam();
    std::vector<const char*> argv = {"trazola"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::ostringstream out;
    EXPECT_EQ(answerCommandLine(static_cast<int>(argv.size()), argv.data(), out), c.code);
    const std::string text = out.str();
    if (*c.startOfLine == '\0') {
        EXPECT_TRUE(text.empty()) << text;
        return;
    }
    EXPECT_EQ(text.rfind(c.startOfLine, 0), 0u) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "more than one line: " << text;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(CommandLineCase{"Version", {"--version"}, 0, "trazola 0."},
                      CommandLineCase{"Help", {"--help"}, 0, "Uso: trazola"},
                      CommandLineCase{
                          "HelpAfterAQtOption", {"-style", "fusion", "--help"}, 0, "Uso: trazola"},
                      CommandLineCase{"NoArguments", {}, -1, ""},
                      CommandLineCase{"QtOptionsOnly", {"-platform", "offscreen"}, -1, ""}));
