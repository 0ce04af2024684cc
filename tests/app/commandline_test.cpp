/*
 * Checks readCommandLine against a table of argument lists, and exportFormatOf against a few file
 * names. Each row of the table holds the arguments and the whole answer expected: the action, the
 * exit code, the two file names and the start of the line on each stream. The parameterized test
 * puts the program's name before the arguments, parses them with two string streams in place of
 * standard output and standard error, and compares the answer with the row. The last test calls
 * exportFormatOf directly, with no command line.
 */
#include "app/commandline.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
using Action = CommandLine::Action;

// The rows below fill this by position, so the order of the fields is part of the table. The last
// four are all plain strings: swapping two of them still compiles and only changes what is
// compared, for example a line expected on standard error instead of standard output. A new field
// in the middle means editing every row.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> args; // after the program's name
    Action action;
    // Rows for Window and Export carry a 0 here only to keep the later fields in place; it is not
    // compared.
    int code;            // the exit code, for Action::Exit
    const char* curve;   // the pair to open or export
    const char* output;  // the file to export
    // An empty string here or in errLine is a demand for silence on that stream, not a check left
    // out.
    const char* outLine; // what the one line on standard output starts with, or ""
    const char* errLine; // what the one line on standard error starts with, or ""
};

// The test name in listings and failures: the case's short name.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

// `text` is empty when `start` is, else exactly one line that begins with `start`.
::testing::AssertionResult oneLineStartingWith(const std::string& text, const char* start) {
    // Silence needs its own branch: every text starts with the empty string, so the prefix test
    // below would accept any output, and an empty text would then reach text.back(), which needs
    // at least one character.
    if (*start == '\0') {
        if (text.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "unexpected output: " << text;
    }
    // Searching backwards from position 0 can match only at index 0, so this is a prefix test that
    // doesn't scan the rest of the text. An empty text fails here too, since `start` has at least
    // one character by now, so the next check can read the last one.
    if (text.rfind(start, 0) != 0)
        return ::testing::AssertionFailure() << "\"" << text << "\" does not start with " << start;
    // The first newline must also be the last character. "ab\n" has size 3 and its newline at 2,
    // so it passes; "a\nb\n" has size 4 and its first newline at 1, not 3, so it fails. A line
    // without its final newline fails as well.
    if (text.back() != '\n' || text.find('\n') != text.size() - 1)
        return ::testing::AssertionFailure() << "not one line: " << text;
    // Only the start is compared, so the rest of a line can be reworded without touching the
    // table.
    return ::testing::AssertionSuccess();
}

// No state of its own: it gives TEST_P and the instantiation below a common name and the type of
// the parameter.
class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};
} // namespace

// Every check is an EXPECT, so one failing row reports all its differences at once: a wrong action
// does not hide the message that came with it.
TEST_P(CommandLineTest, AnswersRefusesOrSaysWhatToOpen) {
    const CommandLineCase& c = GetParam();
    // Element 0 stands for the program's name as in main, so the row's arguments begin at index 1
    // and the NoArguments row gives a count of 1. No null pointer follows the last argument here,
    // so the count passed is the only bound on the array.
    std::vector<const char*> argv = {"trazola"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Two separate streams, so that a right message sent to the wrong one fails both line checks.
    std::ostringstream out, err;
    const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::Exit) {
        EXPECT_EQ(line.exitCode, c.code);
    }
    // The names are compared whatever the action. ExportThenAFile, for instance, expects both
    // empty although b.tzl and b.png come before the extra file that gets the line refused.
    EXPECT_EQ(line.curve, c.curve);
    EXPECT_EQ(line.output, c.output);
    EXPECT_TRUE(oneLineStartingWith(out.str(), c.outLine));
    EXPECT_TRUE(oneLineStartingWith(err.str(), c.errLine));
}

// Answers that exit with 0 write to standard output, refusals exit with 2 and write to standard
// error, and the rest are silent. Qt options may stand anywhere, with their value apart or after
// "=", and the value is not taken for a file: "-style fusion" leaves no name to open. After "--"
// even "--help" is a file. Order decides between two faults: an empty name first is refused as
// empty, but after x.tzl as a second curve. Names quoted in a message have control and non-text
// bytes written out, a newline as the four characters \x0A, which keeps the message on one line.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Version", {"--version"}, Action::Exit, 0, "", "", "trazola 0.", ""},
        CommandLineCase{"Help", {"--help"}, Action::Exit, 0, "", "", "Uso: trazola", ""},
        CommandLineCase{"HelpAfterAQtOption",
                        {"-style", "fusion", "--help"},
                        Action::Exit,
                        0,
                        "",
                        "",
                        "Uso: trazola",
                        ""},
        CommandLineCase{"NoArguments", {}, Action::Window, 0, "", "", "", ""},
        CommandLineCase{"QtOptionsOnly",
                        {"-platform", "offscreen", "--style=fusion", "-reverse"},
                        Action::Window,
                        0,
                        "",
                        "",
                        "",
                        ""},
        CommandLineCase{"OneFile", {"helice.tzl"}, Action::Window, 0, "helice.tzl", "", "", ""},
        CommandLineCase{"FileAmongQtOptions",
                        {"-style", "fusion", "/tmp/a b/curva.tzl", "-platform", "xcb"},
                        Action::Window,
                        0,
                        "/tmp/a b/curva.tzl",
                        "",
                        "",
                        ""},
        CommandLineCase{
            "FileAfterDoubleDash", {"--", "-raro.tzl"}, Action::Window, 0, "-raro.tzl", "", "", ""},
        CommandLineCase{"HelpAfterDoubleDashIsAFile",
                        {"--", "--help"},
                        Action::Window,
                        0,
                        "--help",
                        "",
                        "",
                        ""},
        CommandLineCase{"UnknownOption",
                        {"--abrir", "curva.tzl"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: opción desconocida «--abrir»"},
        CommandLineCase{"UnknownShortOption",
                        {"-x"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: opción desconocida «-x»"},
        CommandLineCase{"TwoFiles",
                        {"a.tzl", "b.tzl"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: solo se abre una curva"},
        CommandLineCase{"Export",
                        {"--exportar", "helice.tzl", "figura.SVG"},
                        Action::Export,
                        0,
                        "helice.tzl",
                        "figura.SVG",
                        "",
                        ""},
        CommandLineCase{"ExportWithoutOutput",
                        {"--exportar", "helice.tzl"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: «--exportar» necesita"},
        CommandLineCase{"ExportToAnUnknownFormat",
                        {"--exportar", "helice.tzl", "figura.gif"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: no sé escribir «figura.gif»"},
        CommandLineCase{"ExportToAFolderWithADot",
                        {"--exportar", "helice.tzl", "v1.png/figura"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: no sé escribir"},
        CommandLineCase{"ExportAndAFile",
                        {"a.tzl", "--exportar", "b.tzl", "b.png"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: con «--exportar» no se abre otro fichero"},
        CommandLineCase{"ExportThenAFile",
                        {"--exportar", "b.tzl", "b.png", "c.tzl"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: con «--exportar» no se abre otro fichero"},
        CommandLineCase{"ExportAmongQtOptions",
                        {"-platform", "xcb", "--exportar", "b.tzl", "b.png", "-display", ":9"},
                        Action::Export,
                        0,
                        "b.tzl",
                        "b.png",
                        "",
                        ""},
        CommandLineCase{"AnEmptyNameAndAFile",
                        {"", "x.tzl"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: un nombre vacío no es un fichero"},
        CommandLineCase{"AFileAndAnEmptyName",
                        {"x.tzl", ""},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: solo se abre una curva"},
        CommandLineCase{
            "AnEmptyName", {""}, Action::Exit, 2, "", "", "", "trazola: un nombre vacío no es"},
        CommandLineCase{"ExportOfAnEmptyName",
                        {"--exportar", "", "x.png"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: un nombre vacío no es"},
        CommandLineCase{"AnOptionWithANewline",
                        {"--abrir\n--ya"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: opción desconocida «--abrir\\x0A--ya»"},
        CommandLineCase{"AnOptionThatIsNotText",
                        {"-\xff\x1b[2J"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: opción desconocida «-\\xFF\\x1B[2J»"},
        CommandLineCase{"AnOutputWithANewline",
                        {"--exportar", "b.tzl", "b\n.gif"},
                        Action::Exit,
                        2,
                        "",
                        "",
                        "",
                        "trazola: no sé escribir «b\\x0A.gif»"}));

// Only the name is looked at, so none of these files has to exist.
TEST(ExportFormat, DecidedByTheExtensionWhateverItsCase) {
    EXPECT_EQ(exportFormatOf("a.png"), ExportFormat::Png);
    // Two dots and mixed case: the extension is what follows the last dot, "Svg", and not what
    // follows the first, "v2/a.Svg".
    EXPECT_EQ(exportFormatOf("dir.v2/a.Svg"), ExportFormat::Svg);
    EXPECT_EQ(exportFormatOf("A.PDF"), ExportFormat::Pdf);
    EXPECT_EQ(exportFormatOf("datos.csv"), ExportFormat::Csv);
    // A name without a dot gets Unknown, not some default format.
    EXPECT_EQ(exportFormatOf("sin_extension"), ExportFormat::Unknown);
    // The only dot belongs to the folder, so the file itself has no extension. The
    // ExportToAFolderWithADot row expects such a name to be refused on the command line too.
    EXPECT_EQ(exportFormatOf("dir.png/figura"), ExportFormat::Unknown);
}
