// Reading a number typed in a field, and the numbers inside a formula.
#include <charconv>
#include <string>

#include "formula/formula.h"
#include "state/errors.h"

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

} // namespace

NumberResult readNumber(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kFieldMax));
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
    if (kept.empty()) {
        showError(kMissingParameter);
        return {0, false};
    }
    // Several minus signs, or a minus sign without digits, make no number either.
    if (!isNumber || !wellFormed(kept)) return {0, false};
    // from_chars reads the decimal text exactly rounded and ignores the locale.
    const bool negative = kept.front() == '-';
    std::string digits = kept.substr(negative ? 1 : 0);
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    Extended value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return {0, false};
    return {negative ? -value : value, true};
}
