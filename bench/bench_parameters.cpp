// One step of a parameter (the curve computed again with a new value of p and drawn in the
// view in force, with the construction at the scrollbar's position, as the window
// "Parámetros" does it while its slider moves) for a set of curves of all seven kinds, on a
// drawing surface of the main dialog's size at scales 1 and 2. The frame budget is 16 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/parameters.h"
#include "formula/formula.h"
#include "platform/surface.h"
#include "state/state.h"
#include "store/store.h"
#include "view/drawing.h"

namespace {

struct ParameterCurve {
    const char* name;
    CurveKind kind;
    const char *f1, *f2, *f3;
    Extended limits[6]; // t0, t1, or the box xFrom, xTo, yFrom, yTo, zFrom, zTo
    Extended from, to;  // the values of p the steps go between
};

// Curves of every kind with a parameter, as an example gallery holds them.
const ParameterCurve kCurves[] = {
    {"Elipse", kPlaneParametric, "p*cos(t)", "sin(t)", "", {0, 6.2832L}, 1, 2},
    {"Epicicloide",
     kPlaneParametric,
     "(p+1)*cos(t)-cos((p+1)*t)",
     "(p+1)*sin(t)-sin((p+1)*t)",
     "",
     {0, 6.2832L},
     3,
     4},
    {"Rosa", kPlaneParametric, "cos(p*t)*cos(t)", "cos(p*t)*sin(t)", "", {0, 6.2832L}, 3, 5},
    {"Lissajous", kPlaneParametric, "sin(p*t)", "sin(3*t)", "", {0, 6.2832L}, 2, 4},
    {"Cassini",
     kPlaneImplicit,
     "(x^2+y^2)^2-2*(x^2-y^2)+1-p^4",
     "",
     "",
     {-2, 2, -1.5L, 1.5L},
     1.05L,
     1.2L},
    {"Folium", kPlaneImplicit, "x^3+y^3-3*p*x*y", "", "", {-3, 3, -3, 3}, 1, 1.5L},
    {"Clotoide", kPlaneCurvature, "p*t", "", "", {0, 10}, 0.5L, 1},
    {"Campo", kPlaneField, "p/(1+x^2+y^2)", "", "", {0, 20}, 1, 2},
    {"Helice", kSpaceParametric, "cos(t)", "sin(t)", "p*t", {0, 18.85L}, 0.1L, 0.3L},
    {"NudoTorico",
     kSpaceParametric,
     "(2+cos(3*t))*cos(p*t)",
     "(2+cos(3*t))*sin(p*t)",
     "sin(3*t)",
     {0, 6.2832L},
     2,
     4},
    {"Viviani",
     kSpaceImplicit,
     "x^2+y^2+z^2-4*p^2",
     "(x-p)^2+y^2-p^2",
     "",
     {-2.5L, 2.5L, -2.5L, 2.5L, -2.5L, 2.5L},
     0.9L,
     1},
    {"HeliceCurTor", kSpaceCurvatureTorsion, "p", "0.5", "", {0, 30}, 0.5L, 1},
    {"TorsionCreciente", kSpaceCurvatureTorsion, "1", "p*t", "", {0, 20}, 0.1L, 0.2L},
};

struct Scene {
    std::unique_ptr<platform::Surface> draw, dial;
    Scene(const ParameterCurve& c, double ratio) {
        resetAppState();
        initCompilerTables();
        draw = std::make_unique<platform::Surface>(504, 591, ratio);
        dial = std::make_unique<platform::Surface>(44, 51, ratio);
        AppState.drawDC = draw.get();
        AppState.dialDC = dial.get();
        AppState.drawRect = {0, 0, 504, 591};
        AppState.dialRect = {0, 0, 44, 51};
        AppState.dialWindowRect = {0, 0, 44, 51};
        AppState.dialCentre = {26, 26};
        initDrawing();
        AppState.shownKind = AppState.selectedKind = c.kind;
        AppState.formulaText = {"", c.f1, c.f2, c.f3};
        AppState.t0 = c.limits[0];
        AppState.t1 = c.limits[1];
        AppState.xFrom = c.limits[0], AppState.xTo = c.limits[1];
        AppState.yFrom = c.limits[2], AppState.yTo = c.limits[3];
        AppState.zFrom = c.limits[4], AppState.zTo = c.limits[5];
        AppState.startPoint = {0.5f, 0};
        AppState.startDirection = {0, 1};
        AppState.construction = isPlaneKind(c.kind) ? kEvolute : kFrenetFrame;
        AppState.scrollPos = 128;
        AppState.parameters[0] = {true, c.from, c.from, c.to};
        AppState.curveDrawn = true;
    }
    ~Scene() {
        AppState.drawDC = nullptr;
        AppState.dialDC = nullptr;
    }
};

void parameterStep(benchmark::State& state, const ParameterCurve& c, double ratio) {
    Scene scene(c, ratio);
    if (stepParameters() != kNoError) {
        state.SkipWithError("the curve is refused");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // Across the range and back in 20 steps, as a drag goes.
        const int k = i++ % 40, s = k < 20 ? k : 40 - k;
        AppState.parameters[0].value = c.from + (c.to - c.from) * s / 20;
        benchmark::DoNotOptimize(stepParameters());
    }
    endParameterSteps();
    state.counters["samples"] =
        isPlaneKind(c.kind) ? SampleStore.planeCount + 1 : SampleStore.spaceCount + 1;
}

[[maybe_unused]] const bool registered = [] {
    for (const ParameterCurve& c : kCurves)
        for (double ratio : {1.0, 2.0})
            benchmark::RegisterBenchmark(
                (std::string("ParameterStep/") + c.name + "/scale" + (ratio > 1 ? "2" : "1"))
                    .c_str(),
                [&c, ratio](benchmark::State& s) { parameterStep(s, c, ratio); })
                ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
