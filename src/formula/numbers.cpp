// Reading a number typed in a field, and the numbers inside a formula.
#include <charconv>
#include <cmath>
#include <string>

#include "formula/formula.h"
#include "formula/internal.h"
#include "state/errors.h"
#include "state/state.h"

namespace {

// Only this many characters of a field are read.
constexpr std::size_t kFieldMax = 31;

// True when `kept` is an optional minus sign followed by digits with at most one "." among
// them and at least one digit.
bool wellFormed(std::string_view kept) {
    std::size_t i = kept.starts_with('-') ? 1 : 0;
    bool digit = false, point = false;
    for (; i < kept.size(); ++i) {
        if (kept[i] >= '0' && kept[i] <= '9')
            digit = true;
        else if (kept[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// readNumber without its box: `empty` tells that no character was kept.
struct Scan {
    NumberResult number;
    bool empty = false;
};
Scan scanNumber(std::string_view text);

// True when the text holds nothing but blanks.
bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

NumberResult readNumber(std::string_view text) {
    const Scan s = scanNumber(text);
    if (s.empty) showError(kMissingParameter);
    return s.number;
}

NumberResult readFieldNumber(std::string_view text, std::string_view field) {
    const Scan s = scanNumber(text);
    if (s.number.ok) return s.number;
    if (blank(text)) {
        showError(kMissingParameter);
        return {0, false};
    }
    CompiledFormula constant;
    // A field's value is fixed: no variable, and no parameter either.
    if (!formula::compileWithoutBox(text, constant) && checkVariables(constant, "") &&
        formulaParameters(constant) == 0) {
        // Evaluated once, out of the counts of the curve's own evaluations.
        const auto overflows = AppState.overflowCount;
        const Extended value = evaluateFormula(constant, 0, 0, 0, 0, 0, 0);
        AppState.overflowCount = overflows;
        if (std::isfinite(value)) return {value, true};
    }
    showNotANumber(field, text);
    return {0, false};
}

namespace {

// The characters of a field that make its number (digits, one point, minus signs), and
// whether the text read so far can still be one.
struct Kept {
    std::string text;
    bool isNumber = true;
};

Kept keepNumber(std::string_view text) {
    std::string kept;
    bool digitSeen = false, pointKept = false, isNumber = true;
    char prev = 0;
    for (std::size_t i = 0; i < text.size() && isNumber; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            kept.push_back(c);
            digitSeen = true;
        } else if (c == '.') {
            if (pointKept || i + 1 == text.size())
                isNumber = false;
            else {
                kept.push_back('.');
                pointKept = true;
            }
        } else if (c == '+') {
            isNumber = !digitSeen; // skipped before the first digit
        } else if (c == '-' || c == '_') {
            if (digitSeen)
                isNumber = false;
            else
                kept.push_back('-');
        } else if (c == ' ') {
            if (prev == '.')
                isNumber = false;
            else if (digitSeen)
                break; // a blank after a digit ends the number
        } else {
            isNumber = false;
        }
        prev = c;
    }
    return {kept, isNumber};
}

Scan scanNumber(std::string_view text) {
    const auto [kept, isNumber] = keepNumber(text.substr(0, std::min(text.size(), kFieldMax)));
    if (kept.empty()) return {{0, false}, true};
    // Several minus signs, or a minus sign without digits, make no number either.
    if (!isNumber || !wellFormed(kept)) return {};
    // from_chars reads the decimal text exactly rounded and ignores the locale.
    const bool negative = kept.front() == '-';
    std::string digits = kept.substr(negative ? 1 : 0);
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    Extended value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return {};
    return {{negative ? -value : value, true}, false};
}

} // namespace
