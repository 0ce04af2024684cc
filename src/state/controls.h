// The identifiers of the dialog controls, one group per dialog template, with the values the
// templates give them (resources/dialogs.json). A dialog's commands are the ids of its buttons.
#pragma once

namespace ControlId {

// The main dialog, template "principal".
namespace Main {
enum : int {
    kQuit = 1, // "Terminar"
    kScrollBar = 101,
    kDrawArea = 102,
    kPlaneTitle = 103,
    kBackground = 104,
    // The kind radios: each id is the CurveKind it selects.
    kPlaneParametric = 105,
    kHLabel = 106,
    kPlaneImplicit = 107,
    kPlaneCurvature = 108,
    kPlaneField = 109,
    kSpaceTitle = 110,
    kSpaceFrame = 111,
    kSpaceParametric = 112,
    kSpaceImplicit = 113,
    kSpaceCurvatureTorsion = 114,
    // The readouts: the values after "h =", "t =", "Cur =" and "Tor =".
    kHValue = 115,
    kReadoutPanel = 116,
    kTLabel = 117,
    kCurLabel = 118,
    kTorLabel = 119,
    kTValue = 120,
    kCurValue = 121,
    kTorValue = 122,
    kAbout = 123,        // "About..."
    kShowFormulas = 124, // "Ver Funciones"
    kConstructionFrame = 125,
    // The construction radios: each id is the ConstructionKind it selects.
    kFrenetFrame = 126,
    kInvolute = 127,
    kEvolute = 128,
    kSphereCentres = 129,
    kSave = 130,    // "Grabar"
    kDial = 131,    // the dial frame (the "Reloj" title after it has the same id)
    kLoad = 132,    // "Cargar"
    kRescale = 140, // "Reescala"
};
// The id ranges of the two radio groups: checking one button unchecks the others in its range.
constexpr int kKindGroupFirst = 105, kKindGroupLast = 114;
constexpr int kConstructionGroupFirst = 126, kConstructionGroupLast = 129;
} // namespace Main

// The credits dialog, template "About".
namespace About {
enum : int {
    kContinue = 1, // "Continuar"
    kBackground = 101,
};
} // namespace About

// The entry dialog of the parametric and intrinsic kinds, template "FParam3D".
namespace Param {
enum : int {
    kCancel = 0, // "Cancelar"
    kAccept = 1, // "Aceptar"
    kBackground = 101,
    kFormula1 = 103, // x(t), Cur(t) or Cur(x,y)
    kFormula2 = 104, // y(t) or Tor(t)
    kFormula3 = 105, // z(t)
    kBetweenLimits = 110,
    kUpperLimit = 111, // t1
    kLowerLimit = 112, // t0
    kLabel1 = 120,     // the labels of the three formula fields
    kLabel2 = 121,
    kLabel3 = 122,
};
} // namespace Param

// The entry dialog of the implicit plane kind, template "FImpl2D".
namespace Impl2D {
enum : int {
    kCancel = 0,
    kAccept = 1,
    kBackground = 101,
    kFormula = 103, // f(x,y)
    kWidthText = 105,
    kXFrom = 110, // the "< Altura <" text after it has the same id
    kXTo = 111,
    kYFrom = 112,
    kYTo = 113,
    kLabel = 120,
};
} // namespace Impl2D

// The entry dialog of the implicit space kind, template "FImpl3D".
namespace Impl3D {
enum : int {
    kCancel = 0,
    kAccept = 1,
    kBackground = 101,
    kFormulaF = 103, // f(x,y,z)
    kFormulaG = 104, // g(x,y,z)
    kXFrom = 110,
    kXTo = 111,
    kYFrom = 112,
    kYTo = 113,
    kZFrom = 114,
    kZTo = 115,
    kWidthText = 120,
    kHeightText = 121,
    kDepthText = 122,
    kLabelF = 123,
    kLabelG = 124,
};
} // namespace Impl3D

// The rescale dialog, template "Reescala".
namespace Rescale {
enum : int {
    kCancel = 0,
    kAccept = 1,
    kBackground = 101,
    kLabel = 102,
    kFactor = 103,
};
} // namespace Rescale

} // namespace ControlId
