// The formula compiler: normalisation, tokenisation, syntax check and tree building. Each
// stage returns an ErrorCode (kNoError: go on); compileFormula shows the error once, at its end.
#include <algorithm>
#include <numbers>
#include <string>

#include "formula/internal.h"
#include "state/errors.h"

namespace formula {

namespace {

using NodePtr = std::unique_ptr<FormulaNode>;

// A normalised text holds at most this many characters.
constexpr std::size_t kNormalisedMax = 253;
// A tokenised text holds at most this many characters.
constexpr std::size_t kTokenisedMax = 255;
// A number of a formula has at most this many characters.
constexpr std::size_t kNumberMax = 31;
// Slots b..o hold the numbers of a formula.
constexpr int kFirstConstant = 1, kLastConstant = 14;

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The signs a text may hold, each with its normalised form: "." as the decimal point, one
// kind of bracket, "/" for either slash, and the blank (removed).
struct Spelling {
    std::string_view raw;
    char normalised;
};
constexpr Spelling kSpellings[] = {
    {" ", ' '}, {"^", '^'}, {",.'", '.'}, {"([{", '('}, {")]}", ')'},
    {"*", '*'}, {"+", '+'}, {"-", '-'},   {"/\\", '/'},
};

// The normalised form of each sign, indexed by its character; 0 for a character not allowed.
struct SpellingIndex {
    char normalised[256];
};
constexpr SpellingIndex makeSpellingIndex() {
    SpellingIndex index{};
    for (const Spelling& s : kSpellings)
        for (char c : s.raw)
            index.normalised[static_cast<unsigned char>(c)] = s.normalised;
    return index;
}
constexpr SpellingIndex kSpellingIndex = makeSpellingIndex();

// The normalisation of one text, character by character.
struct Normaliser {
    std::string& out;
    char last = '(';    // the last character written
    char prevRaw = '('; // the character read before this one (upper case)
    int depth = 0;      // of the brackets

    void put(char c) {
        out.push_back(c);
        last = c;
    }
    // A letter or a digit, with the product it implies after a bracket, a digit (before a
    // letter), a letter (before a digit) or a blank between two of a kind.
    void word(char c, bool (*sameKind)(char)) {
        const bool otherKind = sameKind == isUpper ? isDigit(last) : isUpper(last);
        if (last == ')' || otherKind || (sameKind(last) && prevRaw == ' ')) put('*');
        put(c);
    }
    // A sign in its normalised form.
    void sign(char c) {
        switch (c) {
        case ' ':
            return;
        case '(':
            if (last == ')' || isDigit(last)) put('*');
            put('(');
            ++depth;
            return;
        case ')':
            put(')');
            --depth;
            return;
        case '*':
            if (last == '*') { // "**" is a power
                out.back() = '^';
                last = '^';
            } else {
                put('*');
            }
            return;
        case '+':
            if (last != '(') put('+'); // a unary plus is dropped
            return;
        case '-':
            put(last == '(' ? '#' : '-');
            return;
        default:
            put(c);
        }
    }
    // One character of the text; false for one not allowed.
    bool take(char raw) {
        const char c = (raw >= 'a' && raw <= 'z') ? static_cast<char>(raw - 'a' + 'A') : raw;
        if (isUpper(c)) {
            word(c, isUpper);
        } else if (isDigit(c)) {
            word(c, isDigit);
        } else {
            const char normalised = kSpellingIndex.normalised[static_cast<unsigned char>(c)];
            if (!normalised) return false;
            sign(normalised);
        }
        prevRaw = c;
        return true;
    }
};

// Normalisation: upper case, implicit "*", one kind of bracket, "." as the decimal point,
// "**" as "^", "#" for a unary minus, unary plus dropped, blanks removed.
// Faults: nothing to compile, a character not allowed, brackets, too long.
ErrorCode normalise(std::string_view text, std::string& out) {
    if (text.empty()) return kNothingMeaningful;
    Normaliser n{out};
    for (char raw : text) {
        if (!n.take(raw)) return kForbiddenCharacter;
        if (n.depth < 0 || out.size() > kNormalisedMax) break;
    }
    if (n.depth != 0) return kParentheses;
    if (out.size() > kNormalisedMax) return kFormulaTooLong;
    if (out.empty()) return kNothingMeaningful;
    return kNoError;
}

// The tokeniser's output: slot letters, function codes, operators, "#" and brackets.
class Tokeniser {
  public:
    Tokeniser(std::string& out, std::array<Extended, 26>& slots) : out_(out), slots_(slots) {}

    // Tokenisation: names become products of variables and function codes, numbers become
    // constant slots. Faults: a bad number, an unknown letter, too many numbers, too long.
    ErrorCode run(std::string_view in) {
        std::size_t i = 0;
        while (i < in.size()) {
            const char c = in[i];
            ErrorCode code = kNoError;
            if (isUpper(c)) {
                std::size_t j = i;
                while (j < in.size() && isUpper(in[j]))
                    ++j;
                code = name(in.substr(i, j - i), j < in.size() && in[j] == '(');
                i = j;
            } else if (isDigit(c) || c == '.') {
                std::size_t j = i;
                while (j < in.size() && (isDigit(in[j]) || in[j] == '.'))
                    ++j;
                code = number(in.substr(i, j - i));
                i = j;
            } else {
                code = put(c);
                ++i;
            }
            if (code) return code;
        }
        return kNoError;
    }

  private:
    ErrorCode put(char c) {
        if (out_.size() >= kTokenisedMax) return kFormulaTooLong;
        out_.push_back(c);
        return kNoError;
    }

    // name := [variables] [function code] ; a function name is sought at the end of a name
    // that is followed by "(", longest suffix first. The whole run of letters is used, however
    // long: cutting it would compile a formula other than the one typed (a run too long for
    // the tokenised text is refused with code 29 instead).
    ErrorCode name(std::string_view n, bool bracketFollows) {
        if (bracketFollows && n.size() >= 2) {
            for (std::size_t len = std::min<std::size_t>(n.size(), 7); len >= 2; --len) {
                const char fn = lookupFunction(n.substr(n.size() - len));
                if (!fn) continue;
                const std::string_view prefix = n.substr(0, n.size() - len);
                if (!prefix.empty()) {
                    if (ErrorCode code = product(prefix)) return code;
                    if (ErrorCode code = put('*')) return code;
                }
                return put(fn);
            }
        }
        if (ErrorCode code = product(n)) return code;
        return bracketFollows ? put('*') : kNoError;
    }

    // product := variable { "*" variable } ; variable := P..Z | "PI"
    ErrorCode product(std::string_view n) {
        for (std::size_t i = 0; i < n.size(); ++i) {
            char slot;
            if (n[i] == 'P' && i + 1 < n.size() && n[i + 1] == 'I')
                slot = 'a';
            else if (n[i] >= 'P' && n[i] <= 'Z')
                slot = static_cast<char>(n[i] - 'A' + 'a');
            else
                return kBadFunction;
            if (i > 0)
                if (ErrorCode code = put('*')) return code;
            if (ErrorCode code = put(slot)) return code;
            if (slot == 'a') ++i; // the "I" of "PI"
        }
        return kNoError;
    }

    // number := digit { digit } [ "." digit { digit } ], at most 31 characters
    ErrorCode number(std::string_view n) {
        if (n.front() == '.' || n.back() == '.' || n.size() > kNumberMax ||
            std::count(n.begin(), n.end(), '.') > 1)
            return kBadNumber;
        if (nextSlot_ > kLastConstant) return kTooManyConstants;
        slots_[nextSlot_] = readNumber(n).value;
        return put(static_cast<char>('a' + nextSlot_++));
    }

    std::string& out_;
    std::array<Extended, 26>& slots_;
    int nextSlot_ = kFirstConstant;
};

// Syntax check: each pair of neighbours, with "(" before the text and ")" after it, must be
// one the grammar allows; kNotUnderstood otherwise.
ErrorCode checkSyntax(std::string_view s) {
    auto allowed = [](CharClass prev, CharClass next) {
        switch (prev) {
        case CharClass::Open:
            return next == CharClass::Operand || next == CharClass::Function ||
                   next == CharClass::Open || next == CharClass::Minus;
        case CharClass::Minus:
        case CharClass::Operator:
            return next == CharClass::Operand || next == CharClass::Function ||
                   next == CharClass::Open;
        case CharClass::Operand:
        case CharClass::Close:
            return next == CharClass::Operator || next == CharClass::Close;
        case CharClass::Function:
            return next == CharClass::Open;
        case CharClass::Invalid:
            return false;
        }
        return false;
    };
    CharClass prev = CharClass::Open;
    for (char c : s) {
        const CharClass next = charClass(c);
        if (!allowed(prev, next)) return kNotUnderstood;
        prev = next;
    }
    return allowed(prev, CharClass::Close) ? kNoError : kNotUnderstood;
}

NodePtr makeNode(char op, NodePtr left = nullptr, NodePtr right = nullptr) {
    auto n = std::make_unique<FormulaNode>();
    n->op = op;
    n->left = std::move(left);
    n->right = std::move(right);
    return n;
}

// The positions of the operators `ops` outside every bracket, left to right.
std::vector<std::size_t> splitPoints(std::string_view s, std::string_view ops) {
    std::vector<std::size_t> at;
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(')
            ++depth;
        else if (s[i] == ')')
            --depth;
        else if (depth == 0 && ops.find(s[i]) != std::string_view::npos)
            at.push_back(i);
    }
    return at;
}

NodePtr parseSum(std::string_view s);

// factor := "(" sum ")" | function "(" sum ")" | slot
NodePtr parseFactor(std::string_view s) {
    if (s.empty()) return nullptr;
    const bool isFunction = isFunctionCode(s[0]);
    const std::size_t open = isFunction ? 1 : 0;
    if (s.size() > open && s[open] == '(') {
        // The bracket that opens at `open` must close at the end.
        int depth = 0;
        for (std::size_t i = open; i < s.size(); ++i) {
            depth += s[i] == '(' ? 1 : s[i] == ')' ? -1 : 0;
            if (depth == 0 && i + 1 != s.size()) return nullptr;
        }
        if (depth != 0 || s.back() != ')') return nullptr;
        NodePtr inner = parseSum(s.substr(open + 1, s.size() - open - 2));
        if (!inner) return nullptr;
        return isFunction ? makeNode(s[0], std::move(inner)) : std::move(inner);
    }
    if (s.size() == 1 && s[0] >= 'a' && s[0] <= 'z') return makeNode(s[0]);
    return nullptr;
}

// A left-associative chain of `ops` over parts read by `part`. `leadingMinus` (sums only)
// applies a "#" at the start to the first part alone.
template <typename Part>
NodePtr parseChain(std::string_view s, std::string_view ops, Part part, bool leadingMinus) {
    const std::vector<std::size_t> at = splitPoints(s, ops);
    const bool negated = leadingMinus && !s.empty() && s[0] == '#';
    const std::size_t start = negated ? 1 : 0;
    const std::size_t firstEnd = at.empty() ? s.size() : at[0];
    if (firstEnd < start) return nullptr;
    NodePtr node = part(s.substr(start, firstEnd - start));
    if (!node) return nullptr;
    if (at.empty()) return negated ? makeNode('#', std::move(node)) : std::move(node);
    for (std::size_t k = 0; k < at.size(); ++k) {
        const std::size_t from = at[k] + 1;
        const std::size_t to = k + 1 < at.size() ? at[k + 1] : s.size();
        NodePtr right = part(s.substr(from, to - from));
        if (!right) return nullptr;
        char op = s[at[k]];
        if (k == 0 && negated) op = op == '+' ? '>' : '<';
        node = makeNode(op, std::move(node), std::move(right));
    }
    return node;
}

// power := factor { "^" factor }
NodePtr parsePower(std::string_view s) {
    return parseChain(s, "^", parseFactor, false);
}
// term := power { ("*" | "/") power }
NodePtr parseTerm(std::string_view s) {
    return parseChain(s, "*/", parsePower, false);
}
// sum := ["#"] term { ("+" | "-") term }
NodePtr parseSum(std::string_view s) {
    return parseChain(s, "+-", parseTerm, true);
}

} // namespace

} // namespace formula

ErrorCode formula::compileWithoutBox(std::string_view text, CompiledFormula& formula) {
    Access::clear(formula);

    std::array<Extended, 26> slots{};
    slots[0] = std::numbers::pi_v<Extended>;
    std::string normalised, tokenised;
    NodePtr root;
    ErrorCode code = normalise(text, normalised);
    if (!code) code = Tokeniser(tokenised, slots).run(normalised);
    if (!code) code = checkSyntax(tokenised);
    if (!code) {
        root = parseSum(tokenised);
        if (!root) code = kCannotAnalyse;
    }
    if (!code) {
        Access::assign(formula, slots, std::move(root));
    }
    return code;
}

CompileResult compileFormula(std::string_view text, CompiledFormula& formula) {
    const ErrorCode code = formula::compileWithoutBox(text, formula);
    if (code) showError(code);
    return {code, std::string(formula::compilerMessage(code))};
}
