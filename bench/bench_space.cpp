// The space view and its constructions on the helix x = cos t, y = sin t, z = t/4 over
// 0 < t < 12.6 with the store full (3001 samples), on a drawing area of the main dialog's size
// (504 x 591): a full redraw of the stereo view (also at scales 1 and 2, and after each step of a
// turning drag, also in a window's drawing control), one trihedron step and one sphere-centre
// step.
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/dialog.h"
#include "platform/surface.h"
#include "state/state.h"
#include "store/store.h"
#include "view/constructions.h"
#include "view/drawing.h"
#include "view/fit/navigate.h"
#include "view/space_samples.h"
#include "view/spaceconstructions.h"
#include "view/spaceview.h"

namespace {

struct SpaceScene {
    std::unique_ptr<platform::Surface> draw, dial;
    // `ratio` device pixels per logical pixel: 2 on a screen scaled by two.
    explicit SpaceScene(double ratio = 1) {
        resetAppState();
        draw = std::make_unique<platform::Surface>(504, 591, ratio);
        dial = std::make_unique<platform::Surface>(44, 51);
        AppState.drawDC = draw.get();
        AppState.dialDC = dial.get();
        AppState.drawRect = {0, 0, 504, 591};
        AppState.dialRect = {0, 0, 44, 51};
        initDrawing();
        spacetest::fillHelix(kMaxSampleIndex);
        spacetest::fitToSamples();
        AppState.curveDrawn = true;
        drawSpaceView();
    }
    ~SpaceScene() {
        AppState.drawDC = nullptr;
        AppState.dialDC = nullptr;
    }
};

void BM_SpaceViewRedraw(benchmark::State& state) {
    SpaceScene scene;
    for (auto _ : state) {
        drawSpaceView();
        benchmark::DoNotOptimize(scene.draw->image().constBits());
    }
    state.counters["samples"] = SampleStore.spaceCount + 1;
}
BENCHMARK(BM_SpaceViewRedraw)->Unit(benchmark::kMicrosecond);

// Without glasses: one image of the curve from the central eye, the axes named, the legend.
void BM_SpaceViewRedrawWithoutGlasses(benchmark::State& state) {
    SpaceScene scene;
    AppState.viewOptions.noGlasses = true;
    for (auto _ : state) {
        drawSpaceView();
        benchmark::DoNotOptimize(scene.draw->image().constBits());
    }
    AppState.viewOptions = {};
    state.counters["samples"] = SampleStore.spaceCount + 1;
}
BENCHMARK(BM_SpaceViewRedrawWithoutGlasses)->Unit(benchmark::kMicrosecond);

// The same redraw on a surface of 1 and of 2 device pixels per logical pixel.
void BM_SpaceViewRedrawAtScale(benchmark::State& state) {
    SpaceScene scene(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        drawSpaceView();
        benchmark::DoNotOptimize(scene.draw->image().constBits());
    }
    state.counters["samples"] = SampleStore.spaceCount + 1;
}
BENCHMARK(BM_SpaceViewRedrawAtScale)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One step of a drag that turns the picture: the projection turned by a few pixels' worth
// across and down, then the whole view redrawn, at scales 1 and 2. The drag goes back and
// forth so that the view stays near the fitted one.
void BM_SpaceTurnStep(benchmark::State& state) {
    SpaceScene scene(static_cast<double>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        const Extended dir = (step++ / 40) % 2 ? -1 : 1;
        turnSpaceView(dir * 3 * kTurnPerPixel, dir * kTurnPerPixel);
        drawSpaceView();
        benchmark::DoNotOptimize(scene.draw->image().constBits());
    }
}
BENCHMARK(BM_SpaceTurnStep)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The turning drag in a window: each step redraws the view on a shown drawing control, whose
// repaints are asked for and painted (offscreen) before the next step, as the event loop does
// between two moves of the pointer.
void BM_SpaceTurnStepInWindow(benchmark::State& state) {
    SpaceScene scene;
    QWidget window;
    platform::SurfaceControl area(&window);
    area.setGeometry(0, 0, 504, 591);
    window.resize(504, 591);
    window.show();
    AppState.drawDC = &area.surface();
    initDrawing();
    drawSpaceView();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const Extended dir = (step++ / 40) % 2 ? -1 : 1;
        turnSpaceView(dir * 3 * kTurnPerPixel, dir * kTurnPerPixel);
        drawSpaceView();
        QApplication::processEvents();
    }
    AppState.drawDC = scene.draw.get();
}
BENCHMARK(BM_SpaceTurnStepInWindow)->Unit(benchmark::kMicrosecond);

// One step of the trihedron: the previous one erased, the new one drawn, the readouts written
// (no main dialog here). The position walks up and down the scrollbar.
void BM_TrihedronStep(benchmark::State& state) {
    SpaceScene scene;
    AppState.construction = kFrenetFrame;
    int pos = 0, dir = 1;
    for (auto _ : state) {
        AppState.scrollPos = static_cast<std::int16_t>(pos);
        drawTrihedron();
        if (pos + dir < 0 || pos + dir > 254) dir = -dir;
        pos += dir;
    }
    eraseSpaceConstruction();
}
BENCHMARK(BM_TrihedronStep)->Unit(benchmark::kMicrosecond);

// One step of the sphere centres by one scrollbar position: the previous segment erased, the
// new one drawn and the trace extended by the samples between the two positions (about 12 of
// the 3001). At either end of the scrollbar the action ends and a new one starts, outside the
// timing.
void BM_SphereCentreStep(benchmark::State& state) {
    SpaceScene scene;
    AppState.construction = kSphereCentres;
    int pos = 0;
    for (auto _ : state) {
        AppState.scrollPos = static_cast<std::int16_t>(pos);
        drawSphereCentresStep();
        if (++pos > 254) {
            state.PauseTiming();
            eraseSpaceConstruction();
            pos = 0;
            state.ResumeTiming();
        }
    }
    eraseSpaceConstruction();
}
BENCHMARK(BM_SphereCentreStep)->Unit(benchmark::kMicrosecond);

} // namespace
