// The plane view and its constructions with the store full (3001 samples), drawn into the
// drawing controls of the main dialog's size (504 x 591 and the 44 x 51 dial) shown on the
// offscreen platform: a full redraw of the view, and one scrollbar step of the dihedron, the
// evolute and the involute, each followed by the repaint of the controls it drew on.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWindow>
#include <memory>
#include <numbers>

#include "platform/dialog.h"
#include "platform/surface.h"
#include "state/state.h"
#include "store/store.h"
#include "view/constructions.h"
#include "view/drawing.h"
#include "view/plane_samples.h"
#include "view/planeconstructions.h"
#include "view/planeview.h"

namespace {

enum class Curve { Ellipse, Parabola };

bool exposed(const QWidget& w) {
    return w.windowHandle() && w.windowHandle()->isExposed();
}

struct PlaneScene {
    std::unique_ptr<platform::SurfaceControl> draw, dial;
    explicit PlaneScene(Curve curve) {
        resetAppState();
        draw = std::make_unique<platform::SurfaceControl>(nullptr);
        dial = std::make_unique<platform::SurfaceControl>(nullptr);
        draw->resize(504, 591);
        dial->resize(44, 51);
        draw->show();
        dial->show();
        // Until the windows are exposed a repaint paints nothing.
        while (!exposed(*draw) || !exposed(*dial))
            QCoreApplication::processEvents();
        draw->resetSurface();
        dial->resetSurface();
        AppState.drawArea = draw.get();
        AppState.drawDC = &draw->surface();
        AppState.dialDC = &dial->surface();
        AppState.drawRect = {0, 0, 504, 591};
        AppState.dialRect = {0, 0, 44, 51};
        AppState.dialWindowRect = {0, 0, 44, 51};
        AppState.dialCentre = {26, 26};
        initDrawing();
        if (curve == Curve::Ellipse)
            planetest::fillStore(
                kMaxSampleIndex, 0, 2 * std::numbers::pi_v<Extended>, [](Extended t) {
                    return planetest::sampleFrom(t, 1.5L * std::cos(t), std::sin(t),
                                                 -1.5L * std::sin(t), std::cos(t),
                                                 -1.5L * std::cos(t), -std::sin(t), 0, t);
                });
        else // nearly straight at its ends: osculating circles thousands of pixels wide
            planetest::fillParabola(kMaxSampleIndex, -4, 4);
        // Arc length along the samples, for the involute.
        float s = 0;
        for (int i = 1; i <= kMaxSampleIndex; ++i) {
            const PlaneSample &p = planeSampleAt(i - 1), &q = planeSampleAt(i);
            s += std::hypot(q.x - p.x, q.y - p.y);
            planeSampleAt(i).s = s;
        }
        planetest::fitStore();
        AppState.t0 = planeSampleAt(0).t;
        AppState.t1 = planeSampleAt(kMaxSampleIndex).t;
        drawPlaneView();
        AppState.curveDrawn = true;
        repaint();
    }
    ~PlaneScene() {
        AppState.drawArea = nullptr;
        AppState.drawDC = nullptr;
        AppState.dialDC = nullptr;
    }
    void repaint() {
        draw->repaint();
        dial->repaint();
    }
};

void BM_PlaneViewRedraw(benchmark::State& state) {
    PlaneScene scene(Curve::Ellipse);
    for (auto _ : state) {
        drawPlaneView();
        scene.draw->repaint();
    }
    state.counters["samples"] = SampleStore.planeCount + 1;
}
BENCHMARK(BM_PlaneViewRedraw)->Unit(benchmark::kMicrosecond);

// The same redraw with the numbered axes and the grid: the labels laid out and written.
void BM_PlaneViewRedrawNumberedWithGrid(benchmark::State& state) {
    PlaneScene scene(Curve::Ellipse);
    AppState.viewOptions.axisNumbers = AppState.viewOptions.grid = true;
    for (auto _ : state) {
        drawPlaneView();
        scene.draw->repaint();
    }
    AppState.viewOptions = {};
    state.counters["samples"] = SampleStore.planeCount + 1;
}
BENCHMARK(BM_PlaneViewRedrawNumberedWithGrid)->Unit(benchmark::kMicrosecond);

// One step of construction c by one scrollbar position, the previous marks erased, the new
// ones drawn (traces extended by the dozen samples between two positions) and the controls
// repainted. At either end of the scrollbar the action ends and a new one starts, outside
// the timing.
void constructionStep(benchmark::State& state, ConstructionKind c, Curve curve) {
    PlaneScene scene(curve);
    AppState.construction = c;
    int pos = 0;
    for (auto _ : state) {
        AppState.scrollPos = static_cast<std::int16_t>(pos);
        if (c == kFrenetFrame)
            drawDihedron();
        else if (c == kEvolute)
            drawEvoluteStep();
        else
            drawInvoluteStep(AppState.t0 + (AppState.t1 - AppState.t0) / 256 * pos);
        scene.repaint();
        if (++pos > 254) {
            state.PauseTiming();
            erasePlaneConstruction();
            pos = 0;
            state.ResumeTiming();
        }
    }
    erasePlaneConstruction();
}

void BM_DihedronStep(benchmark::State& s) {
    constructionStep(s, kFrenetFrame, Curve::Ellipse);
}
void BM_EvoluteStep(benchmark::State& s) {
    constructionStep(s, kEvolute, Curve::Ellipse);
}
void BM_InvoluteStep(benchmark::State& s) {
    constructionStep(s, kInvolute, Curve::Ellipse);
}
void BM_EvoluteStepFlatParabola(benchmark::State& s) {
    constructionStep(s, kEvolute, Curve::Parabola);
}
BENCHMARK(BM_DihedronStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvoluteStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InvoluteStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvoluteStepFlatParabola)->Unit(benchmark::kMicrosecond);

} // namespace
