// The fixture of the curve file tests: surfaces and compiler tables ready, a fresh directory
// for the files of each case, and one shown curve of every kind, computed by its generator
// where the program has one, otherwise written into the store as a generator would.
#pragma once

#include "common/fixture.h"

#include "curves/curvature.h"
#include "curves/implicit.h"
#include "curves/parametric.h"
#include "files/files.h"
#include "formula/formula.h"
#include "store/finish.h"
#include "store/store.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

namespace filetest {

// The bytes of a regular file; nothing for anything else.
inline std::string readBytes(const std::filesystem::path& p) {
    if (!std::filesystem::is_regular_file(p)) return {};
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes from a text of hexadecimal pairs separated by blanks ("00 00 80 3f").
inline std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return bytes;
}

// The plane and space kinds, in the order of their radio buttons.
constexpr CurveKind kAllKinds[] = {105, 107, 108, 109, 112, 113, 114};

// Sets AppState.curveDrawn and draws the view of `kind` over the store.
inline void markDrawnAndShow(CurveKind kind) {
    AppState.curveDrawn = true;
    if (isPlaneKind(kind))
        drawPlaneView();
    else
        drawSpaceView();
}

// A pair loaded and drawn as the program's load does it (app/curveload.h): loadCurve or
// loadCurvePair, then the view of the kind loaded.
inline bool drawnWhenLoaded(bool loaded) {
    if (loaded) markDrawnAndShow(AppState.shownKind);
    return loaded;
}
inline bool loadAndDraw(const std::string& name) {
    return drawnWhenLoaded(loadCurve(name));
}

// Shows a curve of `kind` as the end of its entry dialog does: texts and limits set, the store
// filled (by the generator for the parametric kinds, else directly with `last` + 1 samples),
// finished, AppState.curveDrawn set, the view drawn, the kind recorded as shown and selected.
inline void showCurveOfKind(CurveKind kind, int last = 200) {
    AppState.selectedKind = AppState.shownKind = kind;
    resetOverflowCounters();
    auto compiled = [](int i) {
        CompileResult r = compileFormula(AppState.formulaText[i], AppState.compiledFormula[i]);
        checkVariables(AppState.compiledFormula[i], "t");
        return r.code == 0;
    };
    auto plane = [](int i) -> PlaneSample& { return planeSampleAt(i); };
    auto space = [](int i) -> SpaceSample& { return spaceSampleAt(i); };
    switch (kind) {
    case 105:
        AppState.formulaText = {"", "cos(t)", "sin(2*t)", ""};
        AppState.t0 = 0, AppState.t1 = 2 * std::numbers::pi_v<Extended>;
        AppState.planeImplicit = false;
        if (compiled(1) && compiled(2))
            sampleParametricPlane(AppState.compiledFormula[1], AppState.compiledFormula[2],
                                  AppState.t0, AppState.t1);
        break;
    case 112:
        AppState.formulaText = {"", "cos(t)", "sin(t)", "t/5"};
        AppState.t0 = 0, AppState.t1 = 12;
        AppState.spaceImplicit = false;
        if (compiled(1) && compiled(2) && compiled(3))
            sampleParametricSpace(AppState.compiledFormula[1], AppState.compiledFormula[2],
                                  AppState.compiledFormula[3], AppState.t0, AppState.t1);
        break;
    case 107: // the unit circle as two branches, in the rectangle -2 < x < 2.5, -1.5 < y < 3
        AppState.formulaText = {"", "x^2+y^2-1", "", ""};
        AppState.xFrom = -2, AppState.xTo = 2.5, AppState.yFrom = -1.5, AppState.yTo = 3;
        AppState.planeImplicit = true;
        resetPlaneStore();
        SampleStore.planeCount = last;
        for (int i = 0; i <= last; ++i) {
            const Extended a = 2 * std::numbers::pi_v<Extended> * i / last;
            plane(i).t = (i == 0 || i == last / 2) ? 0.0f : 1.0f;
            plane(i).x = static_cast<float>(std::cos(a));
            plane(i).y = static_cast<float>(std::sin(a));
        }
        AppState.planeBounds = {-2, -1.5f, 2.5f, 3};
        finishPlaneCurve(false);
        break;
    case 108:   // Cur(t) = 1/2: a circle of radius 2 from the origin
    case 109: { // Cur(x,y) = x: any curve by arc length will do for the files
        AppState.formulaText = {"", kind == 108 ? "1/2" : "x", "", ""};
        AppState.t0 = 0, AppState.t1 = 4 * std::numbers::pi_v<Extended>;
        AppState.planeImplicit = false;
        resetPlaneStore();
        SampleStore.planeCount = last;
        for (int i = 0; i <= last; ++i) {
            const Extended s = 4 * std::numbers::pi_v<Extended> * i / last, th = s / 2;
            plane(i) = {static_cast<float>(s),
                        static_cast<float>(s),
                        0.5f,
                        static_cast<float>(th),
                        static_cast<float>(2 * std::sin(th)),
                        static_cast<float>(2 - 2 * std::cos(th)),
                        static_cast<float>(std::cos(th)),
                        static_cast<float>(std::sin(th))};
        }
        finishPlaneCurve(true);
        break;
    }
    case 113: // the circle x^2 + y^2 = 1 at z = 1, in the box -1.5..2.5 on every axis
        AppState.formulaText = {"", "x^2+y^2-1", "z-1", ""};
        AppState.xFrom = AppState.yFrom = AppState.zFrom = -1.5;
        AppState.xTo = AppState.yTo = AppState.zTo = 2.5;
        AppState.spaceImplicit = true;
        resetSpaceStore();
        SampleStore.spaceCount = last;
        for (int i = 0; i <= last; ++i) {
            const Extended a = 2 * std::numbers::pi_v<Extended> * i / last;
            space(i).t = i == 0 ? 0.0f : 1.0f;
            space(i).x = static_cast<float>(std::cos(a));
            space(i).y = static_cast<float>(std::sin(a));
            space(i).z = 1;
        }
        AppState.spaceBounds = {-1.5f, -1.5f, -1.5f, 2.5f, 2.5f, 2.5f};
        finishSpaceCurve(false);
        break;
    case 114: { // Cur(t) = 0.5, Tor(t) = 0.5: a helix by arc length
        AppState.formulaText = {"", "0.5", "0.5", ""};
        AppState.t0 = 0, AppState.t1 = 20;
        AppState.spaceImplicit = false;
        resetSpaceStore();
        SampleStore.spaceCount = last;
        const Extended r = 1, c = 1, w = 1 / std::sqrt(r * r + c * c);
        for (int i = 0; i <= last; ++i) {
            const Extended s = 20 * static_cast<Extended>(i) / last, a = s * w;
            SpaceSample& p = space(i);
            p = {static_cast<float>(s),
                 0.5f,
                 0.5f,
                 1,
                 static_cast<float>(r * std::cos(a)),
                 static_cast<float>(r * std::sin(a)),
                 static_cast<float>(c * a),
                 static_cast<float>(-r * w * std::sin(a)),
                 static_cast<float>(r * w * std::cos(a)),
                 static_cast<float>(c * w),
                 static_cast<float>(-std::cos(a)),
                 static_cast<float>(-std::sin(a)),
                 0};
        }
        finishSpaceCurve(true);
        break;
    }
    default:
        break;
    }
    markDrawnAndShow(kind);
}

// Computes a curve of `kind` with the program's own generator, as its entry dialog does, and
// draws it: the same texts and limits as showCurveOfKind (the field curve from (0.5, 0) along
// +y, where the picker would have put it). With `awayFromOrigin` an implicit kind traces the
// circle of radius 4 in a domain that holds neither the origin nor the standard square.
inline void computeCurveOfKind(CurveKind kind, bool awayFromOrigin = false) {
    struct Texts {
        CurveKind kind;
        const char *f1, *f2, *f3, *letters;
        Extended t0, t1;
    };
    static const Texts kTexts[] = {
        {105, "cos(t)", "sin(2*t)", "", "t", 0, 2 * std::numbers::pi_v<Extended>},
        {107, "x^2+y^2-1", "", "", "xy", 0, 0},
        {108, "1/2+t/10", "", "", "t", 0, 12},
        {109, "x", "", "", "xy", 0, 6},
        {112, "cos(t)", "sin(t)", "t/5", "t", 0, 12},
        {113, "x^2+y^2-1", "z-1", "", "xyz", 0, 0},
        {114, "0.5", "0.2", "", "t", 0, 20},
    };
    const Texts* row = nullptr;
    for (const Texts& t : kTexts)
        if (t.kind == kind) row = &t;
    ASSERT_NE(row, nullptr);
    AppState.selectedKind = AppState.shownKind = kind;
    AppState.formulaText = {"", row->f1, row->f2, row->f3};
    AppState.t0 = row->t0, AppState.t1 = row->t1;
    AppState.xFrom = -2, AppState.xTo = 2.5, AppState.yFrom = -1.5, AppState.yTo = 3;
    AppState.zFrom = -1.5, AppState.zTo = 2.5;
    if (kind == 113) AppState.xFrom = AppState.yFrom = -1.5, AppState.xTo = AppState.yTo = 2.5;
    if (awayFromOrigin) { // the circle of radius 4 in [1.5, 4]^2 (at z = 2 in space)
        AppState.formulaText = {"", "x^2+y^2-16", kind == 113 ? "z-2" : "", ""};
        AppState.xFrom = AppState.yFrom = 1.5, AppState.xTo = AppState.yTo = 4;
        AppState.zFrom = 1.5, AppState.zTo = 3;
    }
    for (int i = 1; i <= 3; ++i) {
        if (AppState.formulaText[i].empty()) continue;
        ASSERT_EQ(compileFormula(AppState.formulaText[i], AppState.compiledFormula[i]).code, 0);
        ASSERT_TRUE(checkVariables(AppState.compiledFormula[i], row->letters));
    }
    const auto& f = AppState.compiledFormula;
    resetOverflowCounters();
    switch (kind) {
    case 105:
        sampleParametricPlane(f[1], f[2], AppState.t0, AppState.t1);
        break;
    case 107:
        traceImplicitPlane(f[1], AppState.xFrom, AppState.xTo, AppState.yFrom, AppState.yTo);
        break;
    case 108:
        integratePlaneCurvature(f[1], AppState.t1);
        break;
    case 109:
        integrateCurvatureField(f[1], 0.5, 0, 0, 1, AppState.t1);
        break;
    case 112:
        sampleParametricSpace(f[1], f[2], f[3], AppState.t0, AppState.t1);
        break;
    case 113:
        traceImplicitSpace(f[1], f[2], AppState.xFrom, AppState.xTo, AppState.yFrom, AppState.yTo,
                           AppState.zFrom, AppState.zTo);
        break;
    case 114:
        integrateCurvatureTorsion(f[1], f[2], AppState.t1);
        break;
    default:
        break;
    }
    markDrawnAndShow(kind);
}

} // namespace filetest

class FilesTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        initCompilerTables();
        makeSurfaces();
        std::string tmpl = (std::filesystem::temp_directory_path() / "trazola-files-XXXXXX");
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir);
        TrazolaTest::TearDown();
    }
    // A path in this case's directory.
    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};
