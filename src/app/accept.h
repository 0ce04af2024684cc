// The end of every entry dialog's "Aceptar", once the dialog has stored the texts and read and
// checked its numbers. One table row per kind says what differs: how many formulas are
// compiled and which variables they may use, the generator and when the curve is marked drawn.
// The rest is one tail shared by all kinds:
//
//   close the dialog; reset the overflow counters; generate; mark the curve drawn; draw the
//   plane or the space view; record the kind shown; apply the construction rules.
//
// A kind's generator is the `generate` of its row in kAcceptRows (accept.cpp): a function
// without arguments that reads the compiled slots and the limits from AppState and fills the
// store, ending with its finishing pass.
#pragma once

#include "state/state.h"

#include <array>
#include <functional>
#include <string>

namespace platform {
class Dialog;
}

// When the tail sets AppState.curveDrawn.
enum class MarkDrawn {
    AfterGenerating,          // once the store holds the curve (most kinds)
    BeforeGenerating,         // before the counters are reset: kind 109, whose picker runs first
    AfterGeneratingIfSamples, // likewise, but only when the curve has more than one sample
                              // (114, whose first step can fail): a single point is no curve
};

struct AcceptRow {
    CurveKind kind;
    int formulas;          // slots 1..formulas are compiled and checked, in that order
    const char* variables; // the letters those formulas may use
    void (*generate)();    // fills the store from AppState
    MarkDrawn drawn;
};

extern const std::array<AcceptRow, 7> kAcceptRows;

// The row of kind k, or null for a code that is no kind.
const AcceptRow* acceptRow(CurveKind k);

// The formula texts typed in an entry dialog, index 1..3 as AppState.formulaText.
using TypedFormulas = std::array<std::string, 4>;

// Compiles each formula of the row apart and checks its variables, stopping at the first
// failure (the compiler's own message, or error 24). Only when every formula passes does the
// curve's definition change: the texts, the compiled slots, then `commit` (the dialog's
// limits); then the tail runs. A refusal changes nothing of the curve shown and keeps the
// texts as the draft the next entry dialog shows (keepFormulaDraft). Returns whether the
// curve was generated (the dialog `d` is then closed).
bool acceptCurve(platform::Dialog& d, const AcceptRow& row, const TypedFormulas& typed,
                 const std::function<void()>& commit = {});

// Keeps `typed` as the draft of a refused "Aceptar" (AppState.formulaDraft).
void keepFormulaDraft(const TypedFormulas& typed);
// The formula texts an entry dialog opens with: the draft while the curve's texts are those it
// was typed over, else AppState.formulaText.
const TypedFormulas& formulasToShow();

// While one lives, a curve in a curvature field is traced from the start point and direction
// it was given (an example's), with no pick; the pick comes back when it is gone, whether the
// curve was accepted or refused.
class GivenStartPoint {
  public:
    GivenStartPoint(Vec2f start, Vec2f direction);
    ~GivenStartPoint();
    GivenStartPoint(const GivenStartPoint&) = delete;
    GivenStartPoint& operator=(const GivenStartPoint&) = delete;

  private:
    bool before_; // whether one lived already
};

// Generates the row's curve with the parameters in force, AppState.curveDrawn set as the row
// says; nothing is drawn.
void generateCurve(const AcceptRow& row);

// The tail alone: closes `d` and generates, marks, draws, records and applies the rules as the
// row says.
void runAcceptTail(platform::Dialog& d, const AcceptRow& row);
