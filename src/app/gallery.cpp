/*
 * Holds the table of example curves, turns a row into the texts that describe it, and draws a row
 * by filling in and accepting an entry dialog that is not shown. Formulas and limits are kept as
 * typed text, so drawing goes through the same entry procedures as input by hand. The text
 * functions only read the row they are given, while drawExample writes the kind and the parameters
 * to AppState before it accepts the dialog, and reads the result back from AppState.
 */
#include "app/gallery.h"

#include "app/accept.h"
#include "app/entrydialogs.h"
#include "app/maindialog.h"
#include "platform/dialog.h"

#include <QStringList>
#include <QWidget>
#include <optional>

namespace {

namespace Param = ControlId::Param;
namespace Impl3D = ControlId::Impl3D;

// Shortens a row of the table. Fractions carry an L suffix so that a value such as 0.15 is a long
// double from the start, not a rounded double. A row passes only the letters it uses; the
// remaining slots keep letter 0 and are skipped by exampleParameters and drawExample.
constexpr ExampleParameter P(char letter, Extended value, Extended min, Extended max) {
    return {letter, value, min, max};
}

QString utf8(const char* s) {
    return QString::fromUtf8(s);
}

// A number as the gallery writes it: the shortest form, a true minus sign.
QString shown(Extended v) {
    // Six digits also hide the rounding of narrower types: a start.x of 0.3f is really about
    // 0.300000012 and comes out as 0.3.
    return QString::number(static_cast<double>(v), 'g', 6).replace(QLatin1Char('-'), QChar(0x2212));
}

} // namespace

// Built on the first call and kept for the life of the program, so callers may hold on to
// references to its rows. The rows point at string literals and own no text.
const std::vector<ExampleCurve>& exampleCurves() {
    // Fields are filled by position. A formula that is not needed is an empty string, but limits a
    // row leaves out are null pointers, so readers have to allow for null. The start and direction
    // come after the parameters, so a row without parameters must put {} in between, as "Campo
    // Cur(x,y) = x" does before (0.5, 0) and (0, 1).
    static const std::vector<ExampleCurve> table = {
        // Plane, parametric.
        {"Elipse",
         "Elipse: la curvatura es máxima en los extremos del eje mayor",
         kPlaneParametric,
         {"p cos(t)", "q sin(t)", ""},
         {"0", "6.2832"},
         {P('p', 2, 0.5L, 4), P('q', 1, 0.5L, 4)}},
        {"Cicloide",
         "Cicloide: su evoluta es otra cicloide igual, desplazada",
         kPlaneParametric,
         {"t - sin(t)", "1 - cos(t)", ""},
         {"0", "12.566"}},
        {"Epicicloide",
         "Epicicloide: un punto de un círculo de radio q que rueda por fuera de otro de radio p",
         kPlaneParametric,
         {"(p+q)cos(t) - q cos((p+q)t/q)", "(p+q)sin(t) - q sin((p+q)t/q)", ""},
         {"0", "6.2832"},
         {P('p', 3, 1, 6), P('q', 1, 0.5L, 2)}},
        {"Astroide",
         "Astroide: cuatro cúspides, donde la curvatura crece sin límite",
         kPlaneParametric,
         {"cos(t)^3", "sin(t)^3", ""},
         {"0", "6.2832"}},
        {"Cardioide",
         "Cardioide: una cúspide; la curvatura es mínima en el punto opuesto",
         kPlaneParametric,
         {"2cos(t) - cos(2t)", "2sin(t) - sin(2t)", ""},
         {"0", "6.2832"}},
        {"Rosa",
         "Rosa de p pétalos (p impar): la curvatura es máxima en la punta de cada pétalo",
         kPlaneParametric,
         {"cos(p t)cos(t)", "cos(p t)sin(t)", ""},
         {"0", "6.2832"},
         {P('p', 3, 1, 9)}},
        {"Lemniscata de Bernoulli",
         "Lemniscata de Bernoulli: la curvatura cambia de signo al pasar por el centro",
         kPlaneParametric,
         {"cos(t)/(1+sin(t)^2)", "sin(t)cos(t)/(1+sin(t)^2)", ""},
         {"0", "6.2832"}},
        {"Espiral de Arquímedes",
         "Espiral de Arquímedes: vueltas equidistantes; la curvatura decrece como 1/t",
         kPlaneParametric,
         {"t cos(t)", "t sin(t)", ""},
         {"0", "18.85"}},
        {"Espiral logarítmica",
         "Espiral logarítmica: corta los radios con un ángulo constante; su evoluta es otra "
         "espiral igual",
         kPlaneParametric,
         {"exp(p t)cos(t)", "exp(p t)sin(t)", ""},
         {"-12.566", "12.566"},
         {P('p', 0.15L, 0.02L, 0.5L)}},
        {"Curva de Lissajous",
         "Curva de Lissajous: dos oscilaciones de frecuencias p y q, una en cada eje",
         kPlaneParametric,
         {"sin(p t)", "sin(q t)", ""},
         {"0", "6.2832"},
         {P('p', 3, 1, 6), P('q', 2, 1, 6)}},
        // Plane, implicit.
        {"Folium de Descartes",
         "Folium de Descartes: un lazo y un punto doble en el origen",
         kPlaneImplicit,
         {"x^3 + y^3 - 3x y", "", ""},
         {"-2.5", "2.5", "-2.5", "2.5"}},
        {"Óvalos de Cassini",
         "Óvalos de Cassini: producto de distancias p² a dos focos; dos óvalos si p < 1, uno si "
         "p > 1",
         kPlaneImplicit,
         {"(x^2+y^2)^2 - 2(x^2-y^2) + 1 - p^4", "", ""},
         {"-2.5", "2.5", "-2.5", "2.5"},
         {P('p', 1.1L, 0.5L, 2)}},
        {"Hipérbola",
         "Hipérbola: dos ramas que se acercan a sus asíntotas",
         kPlaneImplicit,
         {"x^2 - y^2 - 1", "", ""},
         {"-3", "3", "-3", "3"}},
        // Plane, from the curvature.
        {"Clotoide",
         "Clotoide: la curvatura crece con el arco, Cur(t) = p·t",
         kPlaneCurvature,
         {"p t", "", ""},
         {"0", "10"},
         {P('p', 1, 0.2L, 3)}},
        {"Curvatura periódica",
         "Curvatura periódica: Cur(t) = p + 2cos(t) se repite y la curva avanza en espiral",
         kPlaneCurvature,
         {"p + 2cos(t)", "", ""},
         {"0", "60"},
         {P('p', 0.3L, 0, 1)}},
        // Plane, in a curvature field.
        {"Campo Cur(x,y) = x",
         "Campo de curvatura x: la curva gira a la izquierda donde x > 0 y a la derecha donde "
         "x < 0",
         kPlaneField,
         {"x", "", ""},
         {"0", "20"},
         {},
         {0.5f, 0},
         {0, 1}},
        {"Campo radial",
         "Campo de curvatura p·(x² + y²): cuanto más lejos del origen, más cerrada la curva",
         kPlaneField,
         {"p(x^2 + y^2)", "", ""},
         {"0", "30"},
         {P('p', 1, 0.2L, 3)},
         {0.3f, 0},
         {0, 1}},
        // Space, parametric.
        {"Hélice circular",
         "Hélice circular de radio p y paso q: curvatura p/(p²+q²) y torsión q/(p²+q²) "
         "constantes",
         kSpaceParametric,
         {"p cos(t)", "p sin(t)", "q t"},
         {"0", "18.85"},
         {P('p', 1, 0.2L, 3), P('q', 0.3L, 0, 1)}},
        {"Hélice cónica",
         "Hélice cónica: sobre un cono; curvatura y torsión decrecen al subir",
         kSpaceParametric,
         {"t cos(t)/6", "t sin(t)/6", "t/6"},
         {"0", "25"}},
        {"Curva de Viviani",
         "Curva de Viviani: la esfera de radio 2 cortada por un cilindro de radio 1",
         kSpaceParametric,
         {"1 + cos(t)", "sin(t)", "2sin(t/2)"},
         {"0", "12.566"}},
        {"Nudo de trébol",
         "Nudo de trébol: el nudo más sencillo; la torsión cambia de signo",
         kSpaceParametric,
         {"sin(t) + 2sin(2t)", "cos(t) - 2cos(2t)", "-sin(3t)"},
         {"0", "6.2832"}},
        {"Nudo tórico",
         "Nudo tórico: p vueltas alrededor del eje del toro y q alrededor de su alma",
         kSpaceParametric,
         {"(2 + cos(q t))cos(p t)", "(2 + cos(q t))sin(p t)", "sin(q t)"},
         {"0", "6.2832"},
         {P('p', 2, 1, 5), P('q', 3, 1, 7)}},
        // Space, implicit.
        {"Viviani (esfera y cilindro)",
         "Viviani como intersección de una esfera y un cilindro tangente a ella por dentro",
         kSpaceImplicit,
         {"x^2 + y^2 + z^2 - 4", "(x-1)^2 + y^2 - 1", ""},
         {"-2.2", "2.2", "-2.2", "2.2", "-2.2", "2.2"}},
        {"Dos cilindros",
         "Dos cilindros de radios 1 y p < 1 que se cortan en ángulo recto: dos lazos",
         kSpaceImplicit,
         {"x^2 + z^2 - 1", "y^2 + z^2 - p^2", ""},
         {"-1.5", "1.5", "-1.5", "1.5", "-1.5", "1.5"},
         {P('p', 0.8L, 0.3L, 0.95L)}},
        // Space, from the curvature and the torsion.
        {"Hélice por curvatura y torsión",
         "Curvatura p y torsión q constantes: una hélice, como dice el teorema fundamental",
         kSpaceCurvatureTorsion,
         {"p", "q", ""},
         {"0", "25"},
         {P('p', 0.5L, 0.1L, 2), P('q', 0.5L, -1, 1)}},
        {"Torsión creciente",
         "Curvatura 1 y torsión p·t: las vueltas se estiran a medida que crece la torsión",
         kSpaceCurvatureTorsion,
         {"1", "p t", ""},
         {"0", "30"},
         {P('p', 0.1L, 0, 0.5L)}},
    };
    return table;
}

QString kindTitle(CurveKind kind) {
    switch (kind) {
    case kPlaneParametric:
        return QStringLiteral("Curvas planas: paramétricas");
    case kPlaneImplicit:
        return QStringLiteral("Curvas planas: implícitas");
    case kPlaneCurvature:
        return QStringLiteral("Curvas planas: Cur(t)");
    case kPlaneField:
        return QStringLiteral("Curvas planas: Cur(x,y)");
    case kSpaceParametric:
        return QStringLiteral("Curvas alabeadas: paramétricas");
    case kSpaceImplicit:
        return QStringLiteral("Curvas alabeadas: implícitas");
    case kSpaceCurvatureTorsion:
        return QStringLiteral("Curvas alabeadas: Cur(t), Tor(t)");
    // A kind other than the seven above gives an empty string.
    default:
        return {};
    }
}

// Pairs each formula with the name of its left-hand side: the ellipse row gives "x(t) = p cos(t);
// y(t) = q sin(t)", the "Clotoide" row "Cur(t) = p t".
QString exampleFormulas(const ExampleCurve& e) {
    static const char* const kNames[][3] = {{"x(t)", "y(t)", "z(t)"},     {"f(x,y)", "", ""},
                                            {"Cur(t)", "", ""},           {"Cur(x,y)", "", ""},
                                            {"f(x,y,z)", "g(x,y,z)", ""}, {"Cur(t)", "Tor(t)", ""}};
    // Both parametric kinds share row 0: a plane curve has an empty third formula, so z(t) drops
    // out in the loop below. Row 5 serves kSpaceCurvatureTorsion, and a kind without a branch of
    // its own here would land there too.
    const int row = e.kind == kPlaneParametric || e.kind == kSpaceParametric ? 0
                    : e.kind == kPlaneImplicit                               ? 1
                    : e.kind == kPlaneCurvature                              ? 2
                    : e.kind == kPlaneField                                  ? 3
                    : e.kind == kSpaceImplicit                               ? 4
                                                                             : 5;
    QStringList parts;
    // The null test has to stay ahead of the dereference. A formula whose name is empty in its row
    // is left out as well.
    for (int i = 0; i < 3; ++i)
        if (e.formulas[static_cast<std::size_t>(i)] && *e.formulas[static_cast<std::size_t>(i)] &&
            *kNames[row][i])
            parts << utf8(kNames[row][i]) + QStringLiteral(" = ") +
                         utf8(e.formulas[static_cast<std::size_t>(i)]);
    return parts.join(QStringLiteral("; "));
}

QString exampleLimits(const ExampleCurve& e) {
    auto l = [&e](int i) {
        const char* s = e.limits[static_cast<std::size_t>(i)];
        // The true minus sign goes only into this copy for display; drawExample types the row's
        // own text, with its ASCII hyphen, into the dialog.
        return QString::fromUtf8(s ? s : "").replace(QLatin1Char('-'), QChar(0x2212));
    };
    if (e.kind == kPlaneImplicit || e.kind == kSpaceImplicit) {
        // The limits stand in pairs in the array: x at 0 and 1, y at 2 and 3, z at 4 and 5. One
        // arg call with all four values replaces the markers in a single pass, so an inserted text
        // is not searched for markers.
        QString text = QStringLiteral("%1 < x < %2, %3 < y < %4").arg(l(0), l(1), l(2), l(3));
        if (e.kind == kSpaceImplicit) text += QStringLiteral(", %1 < z < %2").arg(l(4), l(5));
        return text;
    }
    QString text = QStringLiteral("%1 < t < %2").arg(l(0), l(1));
    // For "Campo radial" the whole text is "0 < t < 30; inicio (0.3, 0), dirección (0, 1)".
    if (e.kind == kPlaneField)
        text += QStringLiteral("; inicio (%1, %2), dirección (%3, %4)")
                    .arg(shown(e.start.x), shown(e.start.y), shown(e.direction.x),
                         shown(e.direction.y));
    return text;
}

// The letter goes in with an arg call of its own, which takes %1, the lowest marker; the second
// call fills %2 to %4 with value, minimum and maximum. "Hélice por curvatura y torsión" gives "p =
// 0.5 (0.1 … 2), q = 0.5 (−1 … 1)"; a row without parameters gives an empty string.
QString exampleParameters(const ExampleCurve& e) {
    QStringList parts;
    for (const ExampleParameter& p : e.parameters)
        if (p.letter)
            parts << QStringLiteral("%1 = %2 (%3 … %4)")
                         .arg(QLatin1Char(p.letter))
                         .arg(shown(p.value), shown(p.min), shown(p.max));
    return parts.join(QStringLiteral(", "));
}

bool drawExample(MainDialog& main, const ExampleCurve& e) {
    // Comes before AppState is touched, while the state still describes the curve the scroll
    // action was started on.
    main.interruptScrollAction();
    AppState.selectedKind = e.kind;
    checkSelectionRadios();
    // The parameters with their values and ranges: Aceptar keeps those marked used.
    for (int i = 0; i < kParameterCount; ++i)
        AppState.parameters[static_cast<std::size_t>(i)] = CurveParameter{};
    // The slots were all reset just above, so no letter stays marked used from the curve before.
    // The letter gives the index, p to 0, q to 1, r to 2; the range test keeps the subtraction
    // within those and passes over unused slots, whose letter is 0.
    for (const ExampleParameter& p : e.parameters)
        if (p.letter >= 'p' && p.letter <= 'r')
            AppState.parameters[static_cast<std::size_t>(p.letter - 'p')] = {true, p.value, p.min,
                                                                             p.max};
    const bool implicit = e.kind == kPlaneImplicit || e.kind == kSpaceImplicit;
    // True only for the implicit space curve: kSpaceParametric and kSpaceCurvatureTorsion leave it
    // false and share the FParam3D template with the plane kinds that are not implicit.
    const bool space = e.kind == kSpaceImplicit;
    platform::Dialog entry(
        platform::dialogTemplate(implicit ? (space ? "FImpl3D" : "FImpl2D") : "FParam3D"),
        &main.window());
    ParamEntryDialog param;
    ImplicitEntryDialog impl(space);
    // The two procedures are of different classes, so one has to be cast to their common base for
    // the conditional to have a type. The steps are those of a dialog used by hand: start, fill in
    // the fields, accept.
    entry.start(implicit ? static_cast<platform::DialogProcedure*>(&impl) : &param);
    // A slot left out of a row is null, and std::string must not be built from a null pointer.
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    if (implicit) {
        entry.setControlText(Impl3D::kFormulaF, text(e.formulas[0]));
        if (space) entry.setControlText(Impl3D::kFormulaG, text(e.formulas[1]));
        // Same order as the limits array, lower before upper; a plane curve uses only the first
        // four.
        const int ids[] = {Impl3D::kXFrom, Impl3D::kXTo,   Impl3D::kYFrom,
                           Impl3D::kYTo,   Impl3D::kZFrom, Impl3D::kZTo};
        for (int i = 0; i < (space ? 6 : 4); ++i)
            entry.setControlText(ids[i], text(e.limits[static_cast<std::size_t>(i)]));
    } else {
        entry.setControlText(Param::kFormula1, text(e.formulas[0]));
        entry.setControlText(Param::kFormula2, text(e.formulas[1]));
        entry.setControlText(Param::kFormula3, text(e.formulas[2]));
        entry.setControlText(Param::kLowerLimit, text(e.limits[0]));
        entry.setControlText(Param::kUpperLimit, text(e.limits[1]));
    }
    {
        // Lives until the closing brace, so the given point is in place for the whole accept
        // command and the object is gone before another curve is drawn. For the other kinds it
        // stays empty.
        std::optional<GivenStartPoint> given;
        if (e.kind == kPlaneField) given.emplace(e.start, e.direction);
        entry.command(ControlId::Param::kAccept);
    }
    // The entry dialog is a local and dies at the return, so activeDialog must not be left
    // pointing at it.
    AppState.activeDialog = AppState.mainDialog;
    // The focus rule, but for the window the example was chosen in: the scrollbar gets the
    // focus of the main window without the main window being made active.
    if (AppState.scrollBar && !AppState.planeImplicit && !AppState.spaceImplicit)
        AppState.scrollBar->setFocus(Qt::OtherFocusReason);
    return AppState.curveDrawn && AppState.shownKind == e.kind;
}
