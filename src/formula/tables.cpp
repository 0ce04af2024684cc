// The compiler's tables: function names, compiler messages and character classes. They are
// built once and only read afterwards.
#include <array>

#include "formula/internal.h"
#include "state/errors.h"

namespace formula {

namespace {

// Turns function names, error codes and single characters into what the formula compiler works
// with. Names are searched directly in a constant array, while messages and character classes come
// from one object that makeTables fills on first use through tables(). Calling initCompilerTables
// early only moves that work forward; the lookups give the same answers without it.
constexpr Keyword kKeywords[] = {
    {"COS", 'A'},     {"SIN", 'B'},     {"SEN", 'B'},     {"EXP", 'C'},     {"SQR", 'D'},
    {"SQRT", 'E'},    {"LN", 'F'},      {"LOG", 'F'},     {"TG", 'G'},      {"TAN", 'G'},
    {"SH", 'H'},      {"SINH", 'H'},    {"CH", 'I'},      {"COSH", 'I'},    {"TH", 'J'},
    {"TANH", 'J'},    {"ARCSEN", 'K'},  {"ASEN", 'K'},    {"ARCSIN", 'K'},  {"ASIN", 'K'},
    {"ARCCOS", 'L'},  {"ACOS", 'L'},    {"ARCOS", 'L'},   {"ARCTG", 'M'},   {"ARCTAN", 'M'},
    {"ATAN", 'M'},    {"ABS", 'N'},     {"COTG", 'O'},    {"COTAN", 'O'},   {"COT", 'O'},
    {"ARGCH", 'P'},   {"ACOSH", 'P'},   {"ARCCOSH", 'P'}, {"ARCTANH", 'Q'}, {"ARGTANH", 'Q'},
    {"ARGTH", 'Q'},   {"ATANH", 'Q'},   {"ARCSINH", 'R'}, {"ASINH", 'R'},   {"ARGSH", 'R'},
    {"ARGSINH", 'R'}, {"ARGCOSH", 'P'},
};
// Adding or removing a spelling means changing this count too, or the build stops.
static_assert(std::size(kKeywords) == 42);

struct Message {
    ErrorCode code;
    const char* text; // Windows-1252
};

// The accented letters are written as separate hex escapes so that no escape swallows the
// letters that follow it: \xe1 a-acute, \xe9 e-acute, \xf3 o-acute, \xfa u-acute.
constexpr Message kMessages[] = {
    {kBadNumber, "Hay un n\xfa"
                 "mero mal escrito o es demasiado largo."},
    {kForbiddenCharacter, "Ha usado alg\xfa"
                          "n car\xe1"
                          "cter no permitido."},
    {kBadFunction, "Ha escrito mal alguna funci\xf3"
                   "n o variable."},
    {kParentheses, "Repase, por favor, los par\xe9"
                   "ntesis."},
    {kTooManyConstants, "No puedo digerir tantas constantes."},
    {kNotUnderstood, "Hay un defecto de sintaxis en la f\xf3"
                     "rmula."},
    {kCannotAnalyse, "Lo siento: no entiendo la f\xf3"
                     "rmula."},
    {kFormulaTooLong, "Es una expresi\xf3"
                      "n demasiado larga."},
    {kNothingMeaningful, "No ha escrito nada significativo."},
};

// The message table is indexed by the error code; every code of kMessages fits in it.
constexpr std::size_t kMessageSlots = 30;
// Evaluated at compile time, so a code outside 1 to 29 stops the build. Slot 0 stays empty because
// compilerMessage treats 0 as having no message.
constexpr bool messageCodesFit() {
    for (const auto& m : kMessages)
        if (m.code <= 0 || static_cast<std::size_t>(m.code) >= kMessageSlots) return false;
    return true;
}
static_assert(messageCodesFit());

struct Tables {
    std::array<CharClass, 256> classes{};
    std::array<std::string_view, kMessageSlots> messages{}; // indexed by error code
};

// Later assignments win: a function code that coincided with a character set earlier would end up
// as Function. Message slots without an entry keep an empty view.
Tables makeTables() {
    Tables t;
    // Filled explicitly, so the default does not depend on which enumerator of CharClass has the
    // value zero.
    for (auto& c : t.classes)
        c = CharClass::Invalid;
    t.classes[static_cast<unsigned char>('(')] = CharClass::Open;
    t.classes[static_cast<unsigned char>(')')] = CharClass::Close;
    for (char c : {'+', '-', '*', '/', '^'})
        t.classes[static_cast<unsigned char>(c)] = CharClass::Operator;
    // '#' has a class of its own, apart from the '-' set as Operator above.
    t.classes[static_cast<unsigned char>('#')] = CharClass::Minus;
    for (char c = 'a'; c <= 'z'; ++c)
        t.classes[static_cast<unsigned char>(c)] = CharClass::Operand;
    for (const auto& f : kFunctions)
        t.classes[static_cast<unsigned char>(f.code)] = CharClass::Function;
    for (const auto& m : kMessages)
        t.messages.at(static_cast<std::size_t>(m.code)) = m.text;
    return t;
}

const Tables& tables() {
    static const Tables t = makeTables();
    return t;
}

} // namespace

std::span<const Keyword> keywordTable() {
    return kKeywords;
}

// The whole name must match, case included: "SEN" and "SIN" both give 'B', while "sin" or "ARC"
// gives 0, the result for an unknown name.
char lookupFunction(std::string_view name) {
    for (const auto& k : kKeywords)
        if (name == k.name) return k.code;
    return 0;
}

// Codes that are zero, negative or 30 and above give an empty view, as do unused slots. The text
// is Windows-1252 and lives as long as the program.
std::string_view compilerMessage(ErrorCode code) {
    const auto& m = tables().messages;
    if (code <= 0 || static_cast<std::size_t>(code) >= m.size()) return {};
    return m[static_cast<std::size_t>(code)];
}

CharClass charClass(char c) {
    // Without the cast, a byte such as 0xE9 would be -23 where char is signed and index outside
    // the array; with it, the index is 233.
    return tables().classes[static_cast<unsigned char>(c)];
}

} // namespace formula

void initCompilerTables() {
    (void)formula::tables();
}
