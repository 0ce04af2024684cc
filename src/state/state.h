// The one global record of the program's state, the two code sets that run through the whole
// program (curve kinds and constructions, equal to the ids of their radio buttons) and the
// raster codes. Every folder reads and writes these fields directly.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

#include "state/basics.h"
#include "state/compiled.h"
#include "state/controls.h"
#include "state/errors.h"

namespace platform {
class Dialog;
class Surface;
} // namespace platform

class QWidget;

// Curve kind: equal to the id of the kind's radio button in the main dialog.
using CurveKind = std::uint16_t;
constexpr CurveKind kPlaneParametric = ControlId::Main::kPlaneParametric;
constexpr CurveKind kPlaneImplicit = ControlId::Main::kPlaneImplicit;
constexpr CurveKind kPlaneCurvature = ControlId::Main::kPlaneCurvature;
constexpr CurveKind kPlaneField = ControlId::Main::kPlaneField;
constexpr CurveKind kSpaceParametric = ControlId::Main::kSpaceParametric;
constexpr CurveKind kSpaceImplicit = ControlId::Main::kSpaceImplicit;
constexpr CurveKind kSpaceCurvatureTorsion = ControlId::Main::kSpaceCurvatureTorsion;

// Codes 105 to 109 are plane kinds; every plane-or-space decision is this range test.
constexpr bool isPlaneKind(CurveKind k) {
    return k >= kPlaneParametric && k <= kPlaneField;
}
// The scroll dispatch and the construction rules test the space range 112..115 (115 is no kind
// of its own: the range is wider than the kinds).
constexpr CurveKind kSpaceRangeLast = 115;
constexpr bool isSpaceKind(CurveKind k) {
    return k >= kSpaceParametric && k <= kSpaceRangeLast;
}

// Construction kind: equal to the id of the construction's radio button.
using ConstructionKind = std::uint16_t;
constexpr ConstructionKind kFrenetFrame = ControlId::Main::kFrenetFrame;
constexpr ConstructionKind kInvolute = ControlId::Main::kInvolute;
constexpr ConstructionKind kEvolute = ControlId::Main::kEvolute;
constexpr ConstructionKind kSphereCentres = ControlId::Main::kSphereCentres;

// The raster code of both surfaces: copy, or XOR of the pen colour into the pixel. The three
// XOR codes draw alike; the plane constructions use kXorMark, the space view, the space
// constructions and the picker draw with kXorDraw and erase with kXorErase.
enum RasterCode : std::uint8_t { kCopyCode = 0, kXorDraw = 1, kXorErase = 2, kXorMark = 3 };

// A rectangle of four signed 16-bit integers (left, top, right, bottom), as the
// platform reports client and window rectangles.
struct Rect16 {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The inner rectangle used to fit pictures, widened to 32-bit integers.
struct Rect32 {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A screen point. Screen coordinates are kept in 32 bits: nothing is cut to 16 bits, so far
// points never wrap round into stray lines; the surface clips them.
struct ScreenPoint {
    std::int32_t x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A screen point in logical pixels before rounding, as a view computes it. The views draw
// these, and the surface rounds them to its own device pixels: at a scale of 1 they land where
// the rounded ScreenPoint does, at a scale of 2 on the nearer of two device pixels.
struct ScreenPointF {
    Extended x = 0, y = 0;
    constexpr ScreenPointF() = default;
    // Any pair of numbers (integers from a ScreenPoint's fields included, without narrowing).
    template <typename X, typename Y>
    constexpr ScreenPointF(X px, Y py)
        : x(static_cast<Extended>(px)), y(static_cast<Extended>(py)) {}
    constexpr ScreenPointF(ScreenPoint p) : x(p.x), y(p.y) {}
};

struct PlaneBounds {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct SpaceBounds {
    float xMin = 0, yMin = 0, zMin = 0, xMax = 0, yMax = 0, zMax = 0;
};

// The saved screen points of the construction on screen: every moving mark is erased by
// drawing the identical figure again in XOR mode from these points.
template <typename Point> struct MarkPoints {
    // Plane dihedron on DrawArea: P and the ends actually drawn for T and N.
    Point frameBase, tangentEnd, normalEnd;
    // Ends of the two hands on the dial.
    Point dialTangentEnd, dialNormalEnd;
    // P under the evolute's radius or the involute's string.
    Point curvePoint;
    // End of the radius of curvature (centre of the osculating circle as drawn).
    Point centreEnd;
    // End of the involute's string.
    Point involuteEnd;

    // Space trihedron: P per eye, and the ends of T, N and B as drawn per eye.
    Point leftBase, rightBase;
    Point leftEnds[3], rightEnds[3];
    // Osculating-sphere centre segment per eye.
    Point sphereLeftBase, sphereRightBase;
    Point sphereLeftEnd, sphereRightEnd;
};

// The moving marks of the constructions: their points rounded to logical pixels (the
// geometry), and in `drawn` the same points as given to the surface, before rounding, so that
// drawing them again in XOR mode erases the marks exactly at any scale.
struct ConstructionMarksRecord : MarkPoints<ScreenPoint> {
    MarkPoints<ScreenPointF> drawn;
};

// The stereo projection of space pictures (view/fit/spacefit.h): the screen axes and, per eye
// (left, right, central), the terms of the perspective division.
struct SpaceProjectionRecord {
    Vec3 depthAxis; // a: unit vector from the target point toward the central eye
    Vec3 rightAxis; // b: horizontal, to the viewer's right, times the scale S
    Vec3 downAxis;  // c = b x a (before scaling), times S: down the screen
    // Per eye (kLeftEye, kRightEye, kCentralEye), with the scaled b and c:
    Extended eyeNumerator[3] = {}; // a.(target - eye)
    Extended depthOffset[3] = {};  // -a.eye
    Extended rightOffset[3] = {};  // -b.eye
    Extended downOffset[3] = {};   // -c.eye
    Extended screenX0[3] = {};     // screen x added after the perspective division
    Extended screenY0[3] = {};     // screen y added after the perspective division
};

// The work of the last curve traced from its curvature (and torsion): its accepted steps and
// all its attempted steps (each attempt costs three curvature evaluations in the plane, nine
// formula evaluations in space). Read by the tests and the benchmarks.
struct IntegrationCounts {
    long steps = 0, attempts = 0;
};

// The picture a kept construction was drawn on: the curve (its fit), the kind shown, the
// transform or projection and whether without glasses.
struct KeptView {
    std::uint32_t fit = 0;
    CurveKind kind = 0;
    Extended planeScale = 0, planeOffsetX = 0, planeOffsetY = 0;
    SpaceProjectionRecord projection;
    bool noGlasses = false;
};

// The views' options, each a choice of the user remembered across runs. With every option off
// the views draw exactly the specified pictures.
struct ViewOptions {
    bool axisNumbers = false;      // "Números en los ejes": numbers at the ticks, axis names
    bool grid = false;             // "Cuadrícula": light grey lines at every tick, under all
    bool noGlasses = false;        // "Sin gafas": space curves drawn once, T N B in colours
    bool keepConstruction = false; // "Conservar construcción": the last construction stays
};

// One parameter of the formulas (p, q or r): its value and the range of its slider. A new
// parameter starts at 1 in 0..2.
struct CurveParameter {
    bool used = false; // a formula of the curve shown uses it
    Extended value = 1, min = 0, max = 2;
};
constexpr int kParameterCount = 3; // p, q, r

struct AppStateRecord {
    // Curve definition. Index 1..3 as in the documents; index 0 is unused.
    std::array<std::string, 4> formulaText;
    std::string compileMessage;
    std::array<CompiledFormula, 4> compiledFormula;
    Extended t0 = 0, t1 = 0;
    // The formula texts of the last refused "Aceptar", which the entry dialogs show when they
    // open again; never the curve's own texts. `over` is formulaText as it was then: once the
    // curve's texts change (an accepted curve, a load) the draft is forgotten.
    struct {
        bool held = false;
        std::array<std::string, 4> typed, over;
    } formulaDraft;
    Vec2f startPoint, startDirection;
    Extended xFrom = 0, xTo = 0, yFrom = 0, yTo = 0, zFrom = 0, zTo = 0;

    // Selection and status.
    CurveKind selectedKind = kPlaneParametric;
    CurveKind shownKind = kPlaneParametric;
    ConstructionKind construction = kFrenetFrame;
    bool curveDrawn = false;
    bool planeImplicit = false;
    bool spaceImplicit = false;
    bool figureOk = false;
    std::array<std::int32_t, 6> overflowCount{}; // index 1..5
    std::int16_t scrollPos = 255;
    std::int16_t prevScrollPos = 255;
    ViewOptions viewOptions;
    // The parameters p, q, r (index 0, 1, 2); they enter the compiled formulas' slots when a
    // curve is computed.
    std::array<CurveParameter, kParameterCount> parameters{};
    // The program's value of pi for the "h =" readout, which counts the turns of the tangent in
    // units of 2 * halfTurn. It is 2 pi sin(0.025) / 0.05 = pi sin(0.025) / 0.025, about
    // 3.1412654: pi shrunk by the factor sin(x) / x at x = 0.025, with 2 pi written to 16 digits
    // (6.283185307179586). It is not pi, and must not become pi: the readout has always shown
    // turns in this unit, so a tangent that turned 50 times reads 50.01, not 50.00. Set once by
    // initDrawing.
    Extended halfTurn = 0;

    // Windows, surfaces and geometry (set while the main dialog initialises).
    platform::Dialog* mainDialog = nullptr;
    platform::Dialog* activeDialog = nullptr;
    QWidget* drawArea = nullptr;
    QWidget* scrollBar = nullptr;
    platform::Surface* drawDC = nullptr;
    platform::Surface* dialDC = nullptr;
    Rect16 drawRect, dialRect;
    Rect16 dialWindowRect; // the dial on the screen: its width sets the length of the hands
    ScreenPoint dialCentre{26, 26};
    PlaneBounds planeBounds;
    SpaceBounds spaceBounds;

    // Drawing state shared by both surfaces.
    Rect32 viewRect;
    std::uint32_t penColour = 0;
    RasterCode rasterMode = kCopyCode;

    // Plane view transform.
    Extended planeScale = 0, planeOffsetX = 0, planeOffsetY = 0;

    // Construction state shared by the scrollbar handling and the constructions.
    // The moving marks the last step drew in XOR are on the screen (the dihedron and the dial's
    // hands, the evolute's radius and osculating circle, the involute's string, the
    // trihedron): the next step, or the end of the action, draws them again to take them away.
    bool movingMarksShown = false;
    // The last step found a centre and drew its mark: the evolute's centre of curvature (its
    // radius and circle, shown with movingMarksShown) or the osculating sphere's centre (the
    // segment to it, which only this flag tells is on the screen).
    bool centreMarkShown = false;
    bool freshStart = true;
    std::int32_t traceHigh = 0, traceLow = 0;
    float anchorArc = 0;
    // The construction whose marks the open scroll action has drawn, and whether over space
    // curves; 0 when no step has run since the last end of a scroll.
    ConstructionKind actionConstruction = 0;
    bool actionSpace = false;
    // The sample where the trace of the last scroll action started: it grew upward from here
    // and downward from here.
    std::int32_t traceStart = 0;
    // "Conservar construcción": the construction of the last scroll action stays on the
    // picture (actionConstruction, with its marks and trace) and the views draw it again, as
    // long as the picture is the one it was drawn on (keptView).
    bool constructionKept = false;
    // The space marks on the screen were drawn from the central eye, without glasses.
    bool marksWithoutGlasses = false;
    KeptView keptView;
    // How many times a view was fitted to a curve: every new curve counts one.
    std::uint32_t viewFits = 0;

    // Start-point picker.
    ScreenPoint pickerCentre, pickerStart;
    Extended pickerUnit = 0;

    // The marks of the construction on screen and the stereo projection.
    ConstructionMarksRecord constructionMarks;
    SpaceProjectionRecord spaceProjection;

    // The integrators' work on the last curve.
    IntegrationCounts integrationCounts;
    // The formula evaluations of the last implicit curve (f and g counted one each). Read by
    // the tests and the benchmarks.
    std::int64_t implicitEvaluations = 0;
};

// The one global record. Tests reset it with resetAppState().
extern AppStateRecord AppState;

// Puts every field back to its start value (the compiled formulas are emptied too).
void resetAppState();

// Sets the five overflow counters to 0; called just before every generation.
void resetOverflowCounters();
