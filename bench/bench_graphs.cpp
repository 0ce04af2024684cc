// The window "Curvatura y torsión" over the helix x = cos t, y = sin t, z = t/4 with the store
// full (3001 samples, two graphs): one step of the point (the sample found, the line moved,
// the data written, and the strip of the line painted again) against drawing the graphs
// again, as a new curve does. At the screen scale Qt is given (QT_SCALE_FACTOR=2 for 2).
#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

#include "app/graphswindow.h"
#include "app/maindialog.h"
#include "state/state.h"
#include "store/store.h"
#include "view/space_samples.h"

namespace {

struct GraphsScene {
    std::unique_ptr<MainDialog> main;
    GraphsWindow* window = nullptr;
    GraphsScene() {
        resetAppState();
        main = std::make_unique<MainDialog>();
        main->start();
        spacetest::fillHelix(kMaxSampleIndex);
        spacetest::fitToSamples();
        AppState.shownKind = kSpaceParametric;
        AppState.spaceImplicit = false;
        AppState.curveDrawn = true;
        window = showGraphsWindow(*main);
        QApplication::processEvents();
    }
    ~GraphsScene() { delete window; }
};

// One step of the point: the scrollbar moved on and the window following it.
void stepPoint(GraphsScene& scene, int& pos) {
    pos = (pos + 7) % 256;
    AppState.scrollPos = static_cast<std::int16_t>(pos);
    scene.window->followPoint();
}

void BM_GraphsPointStep(benchmark::State& state) {
    GraphsScene scene;
    int pos = 0;
    for (auto _ : state) {
        stepPoint(scene, pos);
        // The two strips of the old and the new line painted.
        QApplication::processEvents();
    }
    state.counters["samples"] = SampleStore.spaceCount + 1;
}
BENCHMARK(BM_GraphsPointStep)->Unit(benchmark::kMicrosecond);

// The step's own work, without the painting that follows it.
void BM_GraphsPointStepUnpainted(benchmark::State& state) {
    GraphsScene scene;
    int pos = 0;
    for (auto _ : state)
        stepPoint(scene, pos);
    QApplication::processEvents();
}
BENCHMARK(BM_GraphsPointStepUnpainted)->Unit(benchmark::kMicrosecond);

void BM_GraphsRedraw(benchmark::State& state) {
    GraphsScene scene;
    for (auto _ : state) {
        scene.window->followCurve();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GraphsRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
