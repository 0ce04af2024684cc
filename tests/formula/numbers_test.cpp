#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "formula/formula.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"

namespace {

using NumberReader = TrazolaTest;

struct NumberCase {
    std::string text;
    bool ok;
    // Compared even when ok is false, so refused texts must list 0.
    long double value;
};

TEST_F(NumberReader, ReadsWhatAFieldHolds) {
    // A blank after a digit ends the number, so "12 abc" gives 12 where "1a" fails; "5. 1" fails
    // because no digit directly follows the point.
    const std::vector<NumberCase> cases = {
        {"  -3.25", true, -3.25L},
        {"+4", true, 4},
        {"-+4", true, -4},
        {"+-4", true, -4},
        {"_4", true, -4},
        {".5", true, 0.5L},
        {"-.5", true, -0.5L},
        {"- 5", true, -5},
        {"1 2", true, 1},
        {"12 abc", true, 12},
        {"0", true, 0},
        {"007.50", true, 7.5L},
        {"0.1", true, 0.1L},
        {"3.14159265358979323846", true, 3.14159265358979323846L},
        {"1a", false, 0},
        {"5+", false, 0},
        {"1.2.3", false, 0},
        {"5.", false, 0},
        {"5. 1", false, 0},
        {". 5", false, 0},
        {"1e5", false, 0},
        {"1,5", false, 0},
        {"5-", false, 0},
        // Kept texts that are no well-formed number.
        {"--5", false, 0},
        {"-_5", false, 0},
        {"-", false, 0},
        {"- ", false, 0},
        {"-.", false, 0},
        {".-5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: " + c.text);
        const NumberResult r = readNumber(c.text);
        EXPECT_EQ(r.ok, c.ok);
        // Exact comparison, with no tolerance: 0.1 must come out as the very long double of the
        // literal 0.1L.
        EXPECT_EQ(r.value, c.value);
    }
    EXPECT_TRUE(boxes.empty()); // none of these shows a message
}

TEST_F(NumberReader, NothingNumericShowsError20) {
    for (const std::string text : {"", "   ", "+", "abc", ".", "+ +a", "x5"}) {
        SCOPED_TRACE("text: " + text);
        // Without this, messages from earlier texts would add to the count of one expected below.
        boxes.clear();
        const NumberResult r = readNumber(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value, 0.0L);
        // ASSERT rather than EXPECT, since boxes[0] is read next.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(20)));
    }
}

TEST_F(NumberReader, ReadsOnlyTheFirst31Characters) {
    const std::string digits40 = "1234567890123456789012345678901234567890";
    const NumberResult r = readNumber(digits40);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 1234567890123456789012345678901.0L);
    // The 31st character is the last one read: a point there ends no number.
    EXPECT_FALSE(readNumber(std::string(30, '1') + ".5").ok);
    // Here the 31st character is the 5 and the x is the 32nd, so it goes unread and cannot spoil
    // the number as in "1a".
    EXPECT_TRUE(readNumber(std::string(30, '1') + "5x").ok);
}

// A number field takes what the reader takes, with the same value, and else any formula
// without variables, evaluated once. The values of the formulas are computed here apart.
TEST_F(NumberReader, AFieldTakesAFormulaWithoutVariablesAsItsNumber) {
    const long double pi = 3.141592653589793238462643383279502884L;
    const std::vector<NumberCase> cases = {
        {"2pi", true, 2 * pi},
        {"pi/2", true, pi / 2},
        {"-pi", true, -pi},
        {"sqrt(2)", true, 1.414213562373095048801688724209698079L},
        {"1/3", true, 1.0L / 3},
        {"(1+2)*4", true, 12},
        {"2^10", true, 1024},
        // What the reader takes stays as it was: the blank ends the number.
        {"1 2", true, 1},
        {"12 abc", true, 12},
        {"-3.25", true, -3.25L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: " + c.text);
        const NumberResult r = readFieldNumber(c.text, "t0");
        EXPECT_TRUE(r.ok);
        EXPECT_NEAR(static_cast<double>(r.value), static_cast<double>(c.value),
                    1e-15 * std::fabs(static_cast<double>(c.value)));
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(AppState.overflowCount, (std::array<std::int32_t, 6>{}));
}

// A field still refused always says so: the field's name and the text in message 130, or
// error 20 when the field holds only blanks.
TEST_F(NumberReader, AFieldStillRefusedAlwaysGetsABox) {
    struct Refused {
        std::string text;
        const char* shown; // the box's text, UTF-8
    };
    const Refused cases[] = {
        {"2p", "Factor: «2p» no es un número."},     {"1..2", "Factor: «1..2» no es un número."},
        {"-a", "Factor: «-a» no es un número."},     {"abc", "Factor: «abc» no es un número."},
        {"1e5", "Factor: «1e5» no es un número."},   {"t+1", "Factor: «t+1» no es un número."},
        {"sin(", "Factor: «sin(» no es un número."}, {"+", "Factor: «+» no es un número."},
        {"", "Falta rellenar algún parámetro."},     {"   ", "Falta rellenar algún parámetro."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE("text: " + c.text);
        boxes.clear();
        const NumberResult r = readFieldNumber(c.text, "Factor");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value, 0.0L);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.shown));
    }
    // The text is shown as typed (Windows-1252), cut when long.
    boxes.clear();
    readFieldNumber("\xf1" + std::string(70, 'x'), "Límite inferior de t");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("Límite inferior de t: «ñ") + QString(59, 'x') +
                                 QString::fromUtf8("…» no es un número."));
}

} // namespace
