// One step of a parameter (the curve computed again with a new value of its first parameter
// and drawn in the view in force, with the construction at the scrollbar's position, as the
// window "Parámetros" does it while its slider moves) for every curve of the gallery, on a
// drawing surface of the main dialog's size at scales 1 and 2. The frame budget is 16 ms.
#include <benchmark/benchmark.h>

#include <QString>
#include <memory>
#include <string>

#include "app/gallery.h"
#include "app/parameters.h"
#include "formula/formula.h"
#include "platform/surface.h"
#include "state/state.h"
#include "store/store.h"
#include "view/drawing.h"

namespace {

// A name a benchmark can carry: the example's name without blanks or accents.
std::string benchmarkName(const char* utf8) {
    std::string out;
    for (const QChar c : QString::fromUtf8(utf8).normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128) out += static_cast<char>(c.unicode());
    return out;
}

// The value of a limit as the gallery types it.
Extended limitValue(const char* text) {
    return text && *text ? readFieldNumber(text, "límite").value : 0;
}

struct Scene {
    std::unique_ptr<platform::Surface> draw, dial;
    // The example drawn as its entry dialog computes it, with its parameters and ranges; the
    // steps go across the range of its first parameter (none: the curve computed again).
    int stepped = -1;
    Scene(const ExampleCurve& e, double ratio) {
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
        AppState.shownKind = AppState.selectedKind = e.kind;
        for (std::size_t i = 0; i < 3; ++i)
            AppState.formulaText[i + 1] = e.formulas[i] ? e.formulas[i] : "";
        const bool implicit = e.kind == kPlaneImplicit || e.kind == kSpaceImplicit;
        if (implicit) {
            AppState.xFrom = limitValue(e.limits[0]), AppState.xTo = limitValue(e.limits[1]);
            AppState.yFrom = limitValue(e.limits[2]), AppState.yTo = limitValue(e.limits[3]);
            AppState.zFrom = limitValue(e.limits[4]), AppState.zTo = limitValue(e.limits[5]);
        } else {
            AppState.t0 = limitValue(e.limits[0]);
            AppState.t1 = limitValue(e.limits[1]);
        }
        AppState.startPoint = e.start;
        AppState.startDirection = e.direction;
        AppState.construction = isPlaneKind(e.kind) ? kEvolute : kFrenetFrame;
        AppState.scrollPos = 128;
        for (const ExampleParameter& p : e.parameters) {
            if (!p.letter) continue;
            const int i = p.letter - 'p';
            AppState.parameters[static_cast<std::size_t>(i)] = {true, p.value, p.min, p.max};
            if (stepped < 0) stepped = i;
        }
        AppState.curveDrawn = true;
    }
    ~Scene() {
        AppState.drawDC = nullptr;
        AppState.dialDC = nullptr;
    }
};

void parameterStep(benchmark::State& state, const ExampleCurve& e, double ratio) {
    Scene scene(e, ratio);
    if (stepParameters() != kNoError) {
        state.SkipWithError("the curve is refused");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // Across the range and back in 20 steps, as a drag goes.
        if (scene.stepped >= 0) {
            CurveParameter& p = AppState.parameters[static_cast<std::size_t>(scene.stepped)];
            const int k = i++ % 40, s = k < 20 ? k : 40 - k;
            p.value = p.min + (p.max - p.min) * s / 20;
        }
        benchmark::DoNotOptimize(stepParameters());
    }
    endParameterSteps();
    state.counters["samples"] =
        isPlaneKind(e.kind) ? SampleStore.planeCount + 1 : SampleStore.spaceCount + 1;
}

[[maybe_unused]] const bool registered = [] {
    for (const ExampleCurve& e : exampleCurves())
        for (double ratio : {1.0, 2.0})
            benchmark::RegisterBenchmark(
                (std::string("ParameterStep/") + benchmarkName(e.name) + "/scale" +
                 (ratio > 1 ? "2" : "1"))
                    .c_str(),
                [&e, ratio](benchmark::State& s) { parameterStep(s, e, ratio); })
                ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
