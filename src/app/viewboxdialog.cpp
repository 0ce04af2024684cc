/*
 * Turns four typed numbers into the scale and offsets of the plane view. openViewBoxDialog runs
 * the dialog modally, init fills the fields by mapping the corners of AppState.viewRect to the
 * plane, and command goes the opposite way. Nothing is written to the view's scale and offsets
 * until every check has passed, so a refusal or a cancel leaves the view as it was.
 */
#include "app/viewboxdialog.h"

#include "app/maindialog.h"
#include "app/notify.h"
#include "formula/formula.h"
#include "platform/messages.h"
#include "state/state.h"
#include "view/fit/navigate.h"
#include "view/planeview.h"

#include <cmath>
#include <cstdio>

namespace {

namespace Id = ViewBoxId;

constexpr int kFieldLimit = 90;

struct Field {
    int id;
    const char* name; // UTF-8
};
// The order matters: command takes entries 0 and 1, then 2 and 3, as a lower and an upper end, and
// the template lays out its rows in the same order.
constexpr Field kFields[] = {
    {Id::kXMin, "x mín"}, {Id::kXMax, "x máx"}, {Id::kYMin, "y mín"}, {Id::kYMax, "y máx"}};

std::string shortest(Extended v) {
    char text[64];
    // Twelve digits tell the rectangle's ends apart far beyond a pixel at any zoom that shows
    // them; a text read back gives the same rectangle to the pixel.
    std::snprintf(text, sizeof text, "%.12Lg", v);
    return text;
}

} // namespace

const platform::DialogTemplate& viewBoxTemplate() {
    static const platform::DialogTemplate tpl = [] {
        using platform::ControlKind;
        platform::DialogTemplate t;
        t.name = QStringLiteral("Ventana");
        t.caption = QStringLiteral("Ventana");
        t.font = QStringLiteral("Times New Roman");
        t.pointSize = 10;
        t.x = 108;
        t.y = 63;
        t.w = 122;
        t.h = 82;
        t.controls.push_back({101, ControlKind::Panel, {}, 0, 0, 122, 82});
        int y = 5;
        for (const Field& f : kFields) {
            // A label's id is its field's id plus 10 (121 to 124), so new controls must keep clear
            // of both ranges.
            t.controls.push_back({f.id + 10, ControlKind::Static,
                                  QString::fromUtf8(f.name) + QStringLiteral(" :"), 7, y, 30, 8});
            t.controls.push_back(
                {f.id, ControlKind::Edit, {}, 38, y - 2, 76, 12, platform::Align::Left, true});
            y += 14;
        }
        // After four rows of 14 from 5, y is 61, so the buttons start at 63 and end at 77, inside
        // the height of 82.
        t.controls.push_back(
            {Id::kAccept, ControlKind::Button, QStringLiteral("Aceptar"), 13, y + 2, 44, 14});
        t.controls.push_back(
            {Id::kCancel, ControlKind::Button, QStringLiteral("Cancelar"), 65, y + 2, 44, 14});
        return t;
    }();
    return tpl;
}

bool planeTransformAllowed(Extended s, Extended x0, Extended y0) {
    return std::isfinite(s) && s >= kMinPlaneScale && s <= kMaxPlaneScale && std::isfinite(x0) &&
           std::isfinite(y0);
}

void showFieldRefusal(const QString& text) {
    platform::playSound(platform::Sound::Stop);
    platform::showMessageBox(static_cast<QWidget*>(AppState.activeDialog), text,
                             QString::fromUtf8("¡¡¡ ERROR !!!"), platform::MessageIcon::Stop);
    platform::playSound(platform::Sound::Beep);
}

bool ViewBoxDialog::init() {
    AppState.activeDialog = dialog;
    const Rect32& v = AppState.viewRect;
    const Vec2 topLeft = planeWorldPoint(v.left, v.top);
    const Vec2 bottomRight = planeWorldPoint(v.right, v.bottom);
    // Screen y grows downwards and plane y upwards, so the top left corner holds the largest y and
    // the bottom right one the smallest.
    dialog->setControlText(Id::kXMin, shortest(topLeft.x));
    dialog->setControlText(Id::kXMax, shortest(bottomRight.x));
    dialog->setControlText(Id::kYMin, shortest(bottomRight.y));
    dialog->setControlText(Id::kYMax, shortest(topLeft.y));
    dialog->focusAndSelect(Id::kXMin);
    return false;
}

void ViewBoxDialog::command(int id) {
    platform::Dialog& d = *dialog;
    if (id == Id::kCancel) {
        d.end(0);
        return;
    }
    if (id != Id::kAccept) return;
    Extended value[4];
    for (int i = 0; i < 4; ++i) {
        const NumberResult r =
            readFieldNumber(d.controlText(kFields[i].id, kFieldLimit), kFields[i].name);
        if (!r.ok) {
            d.focusAndSelect(kFields[i].id);
            return;
        }
        value[i] = r.value;
    }
    // Written as a negation so that equal ends and a NaN are refused too; the divisions below then
    // have positive divisors.
    for (int i : {0, 2})
        if (!(value[i] < value[i + 1])) {
            showFieldRefusal(QStringLiteral("%1 debe ser menor que %2.")
                                 .arg(QString::fromUtf8(kFields[i].name),
                                      QString::fromUtf8(kFields[i + 1].name)));
            d.focusAndSelect(kFields[i].id);
            return;
        }
    // The fit of the plane view to a box: the smaller of the two scales, the box centred.
    const Rect32& v = AppState.viewRect;
    const Extended w = static_cast<Extended>(v.right) - v.left;
    const Extended h = static_cast<Extended>(v.bottom) - v.top;
    // The offsets put the box's centre on the area's centre, with pixel x = x0 + s * x and pixel y
    // = y0 - s * y. For an area 0..800 by 0..600 and a box 0..10 by 0..10, sx is 80 and sy 60, so
    // s is 60, x0 100 and y0 600: the box spans pixels 100 to 700 across and the full height.
    const Extended sx = w / (value[1] - value[0]), sy = h / (value[3] - value[2]);
    const Extended s = sx > sy ? sy : sx;
    const Extended x0 = ((static_cast<Extended>(v.right) + v.left) - (value[1] + value[0]) * s) / 2;
    const Extended y0 = ((static_cast<Extended>(v.bottom) + v.top) + (value[3] + value[2]) * s) / 2;
    // Tested before the dialog ends, so that a refusal leaves it open with the typed texts.
    if (!planeTransformAllowed(s, x0, y0)) {
        showFieldRefusal(QString::fromUtf8("x mín: una ventana tan grande o tan pequeña dejaría "
                                           "la escala fuera de la que admite el dibujo."));
        d.focusAndSelect(Id::kXMin);
        return;
    }
    d.end(1);
    if (!AppState.curveDrawn || !isPlaneKind(AppState.shownKind)) return;
    AppState.planeScale = s;
    AppState.planeOffsetX = x0;
    AppState.planeOffsetY = y0;
    drawPlaneView();
    notifyChange(Change::View);
}

void openViewBoxDialog() {
    ViewBoxDialog proc;
    platform::Dialog d(viewBoxTemplate(), AppState.mainDialog);
    d.run(&proc);
    // init pointed activeDialog at the local d, which is destroyed on return; without this line
    // the pointer would dangle.
    AppState.activeDialog = AppState.mainDialog;
    applyFocusRule();
}
