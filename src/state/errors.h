// The numbered error messages: the program's complete vocabulary of user-visible errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The numbered messages. Each value is the message's number; codes 13, 15..18 and 33..127 have
// no text, and 0 means "no error".
enum ErrorCode : std::int16_t {
    kNoError = 0,
    kMissingFunction = 1,
    kMisusedPoint = 2,
    kBadNumber = 3,
    kForbiddenCharacter = 4,
    kBadFunction = 5,
    kParentheses = 6,
    kTooManyConstants = 7,
    kSyntaxFault = 8,
    kErrorAfter = 9,
    kNotUnderstood = 10, // the compiler's syntax check failed
    kMissingData = 11,
    kRangeNotPositive = 12,
    kMistypedNumber = 14,
    kNothingMeaningful = 19,
    kMissingParameter = 20,
    kNoCurveToSave = 21,
    kNoCurveToRescale = 22,
    kNoSuchCurve = 23,
    kInvalidVariable = 24,
    kLimitsNotOrdered = 25,
    kFactorNotPositive = 26,
    kWrongFile = 27,
    kCannotAnalyse = 28,
    kFormulaTooLong = 29,
    kOutOfMemory = 30,
    kIndexOutOfRange = 31,
    kFileToLoadMissing = 32,
    kDisproportionate = 128,
    kTooManyOverflows = 129,
    kNotANumber = 130, // a number field refuses its text: showNotANumber fills in both
};

// The fixed text of an error code in Windows-1252, or an empty text for a code without one.
std::string errorText(int code);

// Shows the text of `code` in a modal box captioned "¡¡¡ ERROR !!!" with the stop icon, owned
// by AppState.activeDialog: a stop sound before the box, a beep after it. A code without
// text (0, 13, 15..18, 33..127, ...) does nothing at all. Never decides what happens next.
void showError(std::int16_t code);

// Message 130 for a number field that refuses its text: "%1: «%2» no es un número." with %1
// the field's name (UTF-8) and %2 the text it holds (Windows-1252; a long text is cut to its
// first 60 characters and "…"). Shown like showError.
void showNotANumber(std::string_view field, std::string_view text);

// While one lives, showError shows no box and makes no sound: the codes of the messages it
// would have shown are kept instead, the first in firstCode(), so that a computation can be
// refused quietly and its reason shown elsewhere (the parameter window's status line). The
// innermost of nested guards keeps the codes. Error 30 (the program ends) is always shown.
class QuietErrors {
  public:
    QuietErrors();
    ~QuietErrors();
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
    // The first code with a text that showError was given, or 0.
    std::int16_t firstCode() const { return first_; }

  private:
    friend void showError(std::int16_t code);
    QuietErrors* outer_;
    std::int16_t first_ = 0;
};

// Zero-filled memory for `count` records of `size` bytes each, given back with releaseZeroed.
// When it cannot be had, error 30 is shown and the program ends with exit code 0: this is the
// one place where the program asks for such memory (the sample store's blocks, the tracers'
// visit grids).
void* allocateZeroed(std::size_t count, std::size_t size);
// Gives back what allocateZeroed gave; a null pointer is ignored.
void releaseZeroed(void* p);

// Shows a message of the system's own (`text` in UTF-8, for example a file name and the
// system's reason for a failed write) in a box captioned and sounded like the numbered errors.
void showFileError(const std::string& text);
