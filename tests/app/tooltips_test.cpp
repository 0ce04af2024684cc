#include "main_fixture.h"

#include <QLabel>

namespace {

namespace Id = ControlId::Main;

class ToolTipTest : public MainDialogFixture {};

} // namespace

// Every readout, the dial, the construction and kind radios and "Ver Funciones" say in Spanish
// what they are; a label and its value say the same.
TEST_F(ToolTipTest, MainDialogExplainsItsReadoutsRadiosAndDial) {
    const platform::Dialog& d = main->window();
    struct Case {
        int id;
        const char* fragment;
    };
    const Case cases[] = {
        {Id::kHLabel, "número de vueltas que ha dado la tangente"},
        {Id::kHValue, "θ / 2π"},
        {Id::kTLabel, "valor del parámetro"},
        {Id::kTValue, "valor del parámetro"},
        {Id::kCurLabel, "curvatura"},
        {Id::kCurValue, "curvatura"},
        {Id::kTorLabel, "torsión"},
        {Id::kTorValue, "torsión"},
        {Id::kDial, "la tangente (verde) y la normal (roja)"},
        {Id::kFrenetFrame, "binormal"},
        {Id::kInvolute, "hilo tenso"},
        {Id::kEvolute, "círculo osculador"},
        {Id::kSphereCentres, "esfera osculadora"},
        {Id::kShowFormulas, "fórmulas"},
        {Id::kPlaneParametric, "x(t) e y(t)"},
        {Id::kPlaneImplicit, "f(x,y)"},
        {Id::kPlaneCurvature, "Cur(t)"},
        {Id::kPlaneField, "punto de partida"},
        {Id::kSpaceParametric, "z(t)"},
        {Id::kSpaceImplicit, "g(x,y,z) = 0"},
        {Id::kSpaceCurvatureTorsion, "Tor(t)"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(d.control(c.id), nullptr) << c.id;
        EXPECT_TRUE(d.control(c.id)->toolTip().contains(QString::fromUtf8(c.fragment)))
            << c.id << ": " << d.control(c.id)->toolTip().toStdString();
    }
    EXPECT_EQ(d.control(Id::kHLabel)->toolTip(), d.control(Id::kHValue)->toolTip());
    // "Reloj", the dial's title, shares the dial's id and its tooltip.
    int titles = 0;
    for (const QLabel* l : d.findChildren<QLabel*>())
        if (l->text() == "Reloj") {
            ++titles;
            EXPECT_EQ(l->toolTip(), d.control(Id::kDial)->toolTip());
        }
    EXPECT_EQ(titles, 1);
}
