// The checks that the curve file fuzzer and the replay of its seed corpus run on one input:
// the input split into a description and a companion, loaded as "Cargar" loads a pair and, when
// it is accepted, drawn and followed by every construction that serves its kind.
#pragma once

#include <QRect>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/store_reset.h"
#include "files/curvefile.h"
#include "files/files.h"
#include "platform/surface.h"
#include "state/state.h"
#include "store/store.h"
#include "view/constructions.h"
#include "view/drawing.h"
#include "view/planeview.h"
#include "view/spaceview.h"

namespace fuzzcheck {

// An input is two bytes (little-endian) with the length of the description, the description,
// then the companion. A length beyond the input takes what there is.
struct PairInput {
    std::string_view description, companion;
};

inline PairInput splitPairInput(std::string_view data) {
    if (data.size() < 2) return {data.substr(0, 0), data.substr(0, 0)};
    const std::size_t n = static_cast<unsigned char>(data[0]) |
                          static_cast<std::size_t>(static_cast<unsigned char>(data[1])) << 8;
    data.remove_prefix(2);
    const std::size_t d = n < data.size() ? n : data.size();
    return {data.substr(0, d), data.substr(d)};
}

inline std::string joinPairInput(const std::string& description, const std::string& companion) {
    std::string out;
    out += static_cast<char>(description.size() & 0xff);
    out += static_cast<char>((description.size() >> 8) & 0xff);
    return out + description + companion;
}

// A fresh state and store with two drawing surfaces wired in, as the main dialog wires them.
inline void resetForPair() {
    static std::unique_ptr<platform::Surface> draw, dial;
    if (!draw) {
        draw = std::make_unique<platform::Surface>(504, 591);
        dial = std::make_unique<platform::Surface>(44, 51);
    }
    resetAppState();
    clearSampleStore();
    AppState.drawDC = draw.get();
    AppState.dialDC = dial.get();
    AppState.drawRect = {0, 0, 504, 591};
    AppState.dialRect = {0, 0, 44, 51};
    AppState.dialWindowRect = {700, 300, 744, 351};
    draw->setClip(QRect(0, 0, 504, 591));
    AppState.dialCentre = {26, 26};
    initDrawing();
}

// Loads the input; returns an empty text when every check holds, else what failed.
inline std::string checkCurvePair(std::string_view data) {
    resetForPair();
    const PairInput in = splitPairInput(data);
    const bool valid = decodeCurvePair(in.description, in.companion).has_value();
    const std::array<std::string, 4> texts = AppState.formulaText;
    const CurveKind shown = AppState.shownKind;
    const std::int32_t planeCount = SampleStore.planeCount, spaceCount = SampleStore.spaceCount;
    const bool accepted = loadCurvePair(in.description, in.companion);
    if (accepted) {
        // Drawn as the program's load draws it (app/curveload.h).
        if (isPlaneKind(AppState.shownKind))
            drawPlaneView();
        else
            drawSpaceView();
    }
    if (accepted != valid) return "the load and the check of the pair disagree";
    if (!accepted) {
        if (AppState.formulaText != texts || AppState.shownKind != shown ||
            SampleStore.planeCount != planeCount || SampleStore.spaceCount != spaceCount ||
            AppState.curveDrawn)
            return "a refused pair changed the state";
        return {};
    }
    const bool plane = isPlaneKind(AppState.shownKind);
    const std::int32_t count = plane ? SampleStore.planeCount : SampleStore.spaceCount;
    if (count < 0 || count > kMaxSampleIndex) return "a count beyond the store";
    if (AppState.selectedKind != AppState.shownKind) return "the selected kind is not the shown";
    if (AppState.construction != kFrenetFrame) return "the construction is not the Frenet frame";
    // Every construction over the curve, a few steps each, then its erase.
    if (!AppState.curveDrawn) return {}; // the view refused the figure (128)
    for (const ConstructionRow& row : kConstructions) {
        if (!row.serves(AppState.selectedKind)) continue;
        AppState.construction = row.id;
        for (int pos : {255, 254, 200, 128, 127, 3, 1, 0}) {
            AppState.prevScrollPos = AppState.scrollPos;
            AppState.scrollPos = static_cast<std::int16_t>(pos);
            row.step();
        }
        row.erase();
    }
    return {};
}

} // namespace fuzzcheck
