/*
 * Gives the controls of the main dialog their hover texts from one constant table. Each row ties
 * one or two control ids to a text, and setMainToolTips goes through the rows, turns each text
 * into a paragraph and sets it on the row's controls. No state is kept, so another tooltip takes
 * just another row.
 */
#include "app/tooltips.h"

#include "platform/dialog.h"
#include "state/controls.h"

#include <QString>

namespace {

namespace Id = ControlId::Main;

// Plain integers and pointers to literals, so that the whole table can be constexpr; the QString
// is made only when the tooltips are set.
struct ToolTip {
    int ids[2]; // a label and its value share a text; 0: none
    // Plain text, not markup: it is escaped before use, so a tag written here would be shown
    // letter by letter.
    const char* text;
};

// UTF-8.
constexpr ToolTip kToolTips[] = {
    {{Id::kHLabel, Id::kHValue},
     "h: número de vueltas que ha dado la tangente desde el comienzo de la curva hasta el punto "
     "señalado, θ / 2π (θ es el ángulo que ha girado la tangente). Curvas planas."},
    {{Id::kTLabel, Id::kTValue},
     "t: valor del parámetro en el punto señalado de la curva (la longitud de arco en las "
     "curvas dadas por su curvatura)."},
    {{Id::kCurLabel, Id::kCurValue}, "Cur: curvatura de la curva en el punto señalado."},
    {{Id::kTorLabel, Id::kTorValue},
     "Tor: torsión de la curva en el punto señalado. Solo curvas alabeadas."},
    {{Id::kDial, 0},
     "Reloj: la tangente (verde) y la normal (roja) en el punto señalado, como las agujas de "
     "un reloj. Curvas planas."},
    {{Id::kFrenetFrame, 0},
     "Dibuja en el punto señalado la tangente y la normal (diedro de Frenet, curvas planas) o "
     "la tangente, la normal y la binormal (triedro de Frenet, curvas alabeadas)."},
    {{Id::kInvolute, 0},
     "Envolvente: el hilo tenso (verde) que se desenrolla de la curva desde el punto en que "
     "empieza a mover la barra; su extremo traza la envolvente (magenta). Curvas planas."},
    {{Id::kEvolute, 0},
     "Evoluta: el círculo osculador (verde) y el radio de curvatura (rojo) en el punto "
     "señalado; su centro, el centro de curvatura, traza la evoluta (verde oscuro). Curvas "
     "planas."},
    {{Id::kSphereCentres, 0},
     "Centros de las esferas osculadoras: el segmento hasta el centro de la esfera osculadora "
     "en el punto señalado y la traza de esos centros. Curvas alabeadas."},
    {{Id::kShowFormulas, 0},
     "Abre el diálogo en que se escriben las fórmulas y los límites de la clase de curva "
     "elegida, y dibuja la curva."},
    {{Id::kPlaneParametric, 0},
     "Curva plana paramétrica: escriba x(t) e y(t) como fórmulas de t y los límites de t."},
    {{Id::kPlaneImplicit, 0},
     "Curva plana implícita f(x,y) = 0: escriba f(x,y) y los límites de x y de y del "
     "rectángulo en que se busca."},
    {{Id::kPlaneCurvature, 0},
     "Curva plana dada por su curvatura: escriba Cur(t) como fórmula de la longitud de arco t "
     "y la longitud de la curva."},
    {{Id::kPlaneField, 0},
     "Curva plana en un campo de curvatura: escriba Cur(x,y) y la longitud de la curva; luego "
     "elija con el ratón el punto de partida y la dirección."},
    {{Id::kSpaceParametric, 0},
     "Curva alabeada paramétrica: escriba x(t), y(t) y z(t) como fórmulas de t y los límites "
     "de t."},
    {{Id::kSpaceImplicit, 0},
     "Curva alabeada implícita, la intersección de f(x,y,z) = 0 y g(x,y,z) = 0: escriba f, g y "
     "los límites de x, y y z de la caja en que se busca."},
    {{Id::kSpaceCurvatureTorsion, 0},
     "Curva alabeada dada por su curvatura y su torsión: escriba Cur(t) y Tor(t) como fórmulas "
     "de la longitud de arco t y la longitud de la curva."},
};

} // namespace

// As a rich-text paragraph, so that Qt wraps a long text into a few short lines.
void setMainToolTips(platform::Dialog& d) {
    for (const ToolTip& tip : kToolTips) {
        // Only the text is escaped, not the paragraph tags around it. A character such as "<" or
        // "&" in a tooltip therefore shows as itself, while Qt still sees rich text and wraps it.
        const QString text =
            QStringLiteral("<p>") + QString::fromUtf8(tip.text).toHtmlEscaped() + "</p>";
        // The row of kHLabel and kHValue sets its text twice, once on each control; the row of
        // kDial has 0 in second place and sets it once.
        for (int id : tip.ids)
            if (id) d.setControlToolTip(id, text);
    }
}
