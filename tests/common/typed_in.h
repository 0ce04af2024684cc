// The text a formula with parameters has once their values are typed in its place.
#pragma once

#include <array>
#include <cctype>
#include <cstddef>
#include <string>

// The text with each of the letters p, q, r that stands alone (not inside a function's name)
// replaced by the text of its value.
inline std::string typedIn(const std::string& text, const std::array<std::string, 3>& values) {
    auto letter = [&](std::size_t i) { return i < text.size() && std::isalpha(text[i]); };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'p' && c <= 'r' && !letter(i + 1) && !(i > 0 && letter(i - 1)))
            out += values[static_cast<std::size_t>(c - 'p')];
        else
            out += c;
    }
    return out;
}
