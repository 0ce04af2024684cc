// Saving and loading through the state: the round trip of every kind, the pairs a load
// refuses without changing anything, saves that fail without destroying the old pair, and
// loaded samples that are not finite.
#include "files_fixture.h"

#include "common/store_reset.h"

#include "files/curvefile.h"
#include "files/fileio.h"
#include "files/files.h"
#include "files/reasons.h"
#include "platform/text.h"
#include "state/errors.h"
#include "view/constructions.h"
#include "view/spaceconstructions.h"

#include <QImage>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace filetest;
namespace fs = std::filesystem;

namespace {

// Everything a load may change, to compare before and after.
struct Snapshot {
    std::array<std::string, 4> texts;
    CurveKind shown = 0, selected = 0;
    ConstructionKind construction = 0;
    Extended t0 = 0, t1 = 0, xFrom = 0, xTo = 0, yFrom = 0, yTo = 0, zFrom = 0, zTo = 0;
    bool curveDrawn = false, planeImplicit = false, spaceImplicit = false;
    std::int32_t planeCount = 0, spaceCount = 0;
    std::string planeBytes, spaceBytes, bounds;
    QImage picture;

    static Snapshot take() {
        Snapshot s;
        s.texts = AppState.formulaText;
        s.shown = AppState.shownKind, s.selected = AppState.selectedKind;
        s.construction = AppState.construction;
        s.t0 = AppState.t0, s.t1 = AppState.t1;
        s.xFrom = AppState.xFrom, s.xTo = AppState.xTo, s.yFrom = AppState.yFrom;
        s.yTo = AppState.yTo, s.zFrom = AppState.zFrom, s.zTo = AppState.zTo;
        s.curveDrawn = AppState.curveDrawn;
        s.planeImplicit = AppState.planeImplicit, s.spaceImplicit = AppState.spaceImplicit;
        s.planeCount = SampleStore.planeCount, s.spaceCount = SampleStore.spaceCount;
        for (int i = 0; i <= kMaxSampleIndex; ++i) {
            s.planeBytes.append(reinterpret_cast<const char*>(&planeSampleAt(i)), 32);
            s.spaceBytes.append(reinterpret_cast<const char*>(&spaceSampleAt(i)), 52);
        }
        s.bounds.append(reinterpret_cast<const char*>(&AppState.planeBounds), 16);
        s.bounds.append(reinterpret_cast<const char*>(&AppState.spaceBounds), 24);
        s.picture = AppState.drawDC->image().copy();
        return s;
    }
    bool operator==(const Snapshot& o) const {
        return texts == o.texts && shown == o.shown && selected == o.selected &&
               construction == o.construction && t0 == o.t0 && t1 == o.t1 && xFrom == o.xFrom &&
               xTo == o.xTo && yFrom == o.yFrom && yTo == o.yTo && zFrom == o.zFrom &&
               zTo == o.zTo && curveDrawn == o.curveDrawn && planeImplicit == o.planeImplicit &&
               spaceImplicit == o.spaceImplicit && planeCount == o.planeCount &&
               spaceCount == o.spaceCount && planeBytes == o.planeBytes &&
               spaceBytes == o.spaceBytes && bounds == o.bounds && picture == o.picture;
    }
};

QString errorBoxText(ErrorCode code) {
    return platform::fromWin1252(errorText(code));
}

// Forgets the curve: the store zeroed, texts, limits, kinds, flags and picture changed.
void forgetCurve() {
    clearSampleStore();
    AppState.formulaText = {"", "", "", ""};
    AppState.shownKind = AppState.selectedKind = 113;
    AppState.construction = 129;
    AppState.t0 = AppState.t1 = 0;
    AppState.xFrom = AppState.xTo = AppState.yFrom = AppState.yTo = 0;
    AppState.zFrom = AppState.zTo = 0;
    AppState.planeImplicit = AppState.spaceImplicit = false;
    AppState.planeBounds = {};
    AppState.spaceBounds = {};
    AppState.curveDrawn = false;
    AppState.drawDC->image().fill(Qt::white);
}

// A kind, and whether its curve comes from the program's generator or is written into the
// store directly (the files do not depend on where the samples came from); an implicit kind
// also traced in a domain away from the origin, which a load must not widen.
struct RoundTripCase {
    CurveKind kind;
    bool generated;
    bool awayFromOrigin = false;
};

class RoundTrip : public FilesTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, SaveForgetLoadGivesTheSameCurveAndPicture) {
    const CurveKind kind = GetParam().kind;
    if (GetParam().generated)
        computeCurveOfKind(kind, GetParam().awayFromOrigin);
    else
        showCurveOfKind(kind);
    ASSERT_TRUE(AppState.curveDrawn);
    ASSERT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    const Snapshot saved = Snapshot::take();
    const bool plane = isPlaneKind(kind);
    const int count = plane ? SampleStore.planeCount : SampleStore.spaceCount;
    ASSERT_GT(count, 10);
    saveCurve(path("curva"));
    ASSERT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_EQ(fs::file_size(path("curva.tzl")), 1280u);
    EXPECT_EQ(fs::file_size(path("curva.~zl")), (count + 2u) * (plane ? 32u : 52u));

    forgetCurve();
    ASSERT_TRUE(loadAndDraw(path("curva.tzl")));
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    const Snapshot loaded = Snapshot::take();
    EXPECT_EQ(loaded.texts, saved.texts);
    EXPECT_EQ(loaded.shown, kind);
    EXPECT_EQ(loaded.selected, kind);
    EXPECT_EQ(loaded.construction, kFrenetFrame);
    EXPECT_TRUE(loaded.curveDrawn);
    if (plane) {
        EXPECT_EQ(loaded.planeCount, count);
        EXPECT_EQ(loaded.planeBytes.substr(0, (count + 1) * 32u),
                  saved.planeBytes.substr(0, (count + 1) * 32u));
        EXPECT_EQ(loaded.planeImplicit, kind == kPlaneImplicit);
    } else {
        EXPECT_EQ(loaded.spaceCount, count);
        EXPECT_EQ(loaded.spaceBytes.substr(0, (count + 1) * 52u),
                  saved.spaceBytes.substr(0, (count + 1) * 52u));
        EXPECT_EQ(loaded.spaceImplicit, kind == kSpaceImplicit);
    }
    if (kind == kPlaneImplicit || kind == kSpaceImplicit) {
        EXPECT_EQ(loaded.xFrom, saved.xFrom);
        EXPECT_EQ(loaded.xTo, saved.xTo);
        EXPECT_EQ(loaded.yFrom, saved.yFrom);
        EXPECT_EQ(loaded.yTo, saved.yTo);
        if (kind == kSpaceImplicit) {
            EXPECT_EQ(loaded.zFrom, saved.zFrom);
            EXPECT_EQ(loaded.zTo, saved.zTo);
        }
    } else {
        EXPECT_EQ(loaded.t0, static_cast<Extended>(static_cast<float>(saved.t0)));
        EXPECT_EQ(loaded.t1, static_cast<Extended>(static_cast<float>(saved.t1)));
    }
    EXPECT_EQ(loaded.bounds, saved.bounds);
    EXPECT_TRUE(loaded.picture == saved.picture) << "the loaded curve is drawn differently";

    // The loaded curve saves again to the same bytes.
    const std::string description = readBytes(path("curva.tzl"));
    const std::string companion = readBytes(path("curva.~zl"));
    saveCurve(path("otra"));
    EXPECT_EQ(readBytes(path("otra.tzl")), description);
    EXPECT_EQ(readBytes(path("otra.~zl")), companion);
}

std::vector<RoundTripCase> roundTripCases() {
    std::vector<RoundTripCase> cases;
    for (CurveKind k : kAllKinds)
        for (bool generated : {true, false})
            cases.push_back({k, generated});
    cases.push_back({kPlaneImplicit, true, true});
    cases.push_back({kSpaceImplicit, true, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) {
                             return std::to_string(info.param.kind) +
                                    (info.param.generated ? "Generated" : "Written") +
                                    (info.param.awayFromOrigin ? "AwayFromOrigin" : "");
                         });

// A load touches only the sequence of its own dimension.
TEST_F(FilesTest, LoadingAPlaneCurveKeepsTheSpaceSequence) {
    showCurveOfKind(112);
    const std::string space = Snapshot::take().spaceBytes;
    const std::int32_t spaceCount = SampleStore.spaceCount;
    showCurveOfKind(108);
    saveCurve(path("plana"));
    showCurveOfKind(105);
    ASSERT_TRUE(loadAndDraw(path("plana")));
    EXPECT_EQ(AppState.shownKind, 108);
    EXPECT_EQ(SampleStore.spaceCount, spaceCount);
    EXPECT_EQ(Snapshot::take().spaceBytes, space);
}

// A stale overflow count of an earlier computation does not refuse a loaded curve.
TEST_F(FilesTest, LoadedCurveIsNotRefusedForAnEarlierOverflow) {
    showCurveOfKind(105);
    saveCurve(path("buena"));
    AppState.overflowCount[1] = 6;
    ASSERT_TRUE(loadAndDraw(path("buena")));
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_TRUE(AppState.curveDrawn);
}

// One way to spoil a valid pair, and the error that a load of the spoilt pair shows.
struct Spoil {
    const char* what;
    ErrorCode error;
    std::function<void(std::string& description, std::string& companion)> apply;
    bool dropDescription = false, dropCompanion = false;
};

void setSingle(std::string& bytes, std::size_t offset, float v) {
    std::memcpy(&bytes[offset], &v, 4);
}

// The header's count plus a half: it truncates to the count the companion's size announces.
void addHalfToCount(std::string& c, std::size_t offset) {
    float count;
    std::memcpy(&count, &c[offset], 4);
    setSingle(c, offset, count + 0.5f);
}

void setKindRecord(std::string& d, const std::string& text) {
    std::string r = static_cast<char>(text.size()) + text;
    r.resize(256, '\0');
    d.replace(1024, 256, r);
}

const Spoil kPlaneSpoils[] = {
    {"description missing", kFileToLoadMissing, {}, true, false},
    {"companion missing", kFileToLoadMissing, {}, false, true},
    {"wrong signature", kWrongFile, [](std::string& d, std::string&) { d[1] = 'P'; }},
    {"signature of another length", kWrongFile, [](std::string& d, std::string&) { d[0] = 8; }},
    {"kind out of range", kWrongFile,
     [](std::string& d, std::string&) { setKindRecord(d, "110"); }},
    {"kind 104", kWrongFile, [](std::string& d, std::string&) { setKindRecord(d, "104"); }},
    {"kind 115", kWrongFile, [](std::string& d, std::string&) { setKindRecord(d, "115"); }},
    {"kind not a number", kWrongFile,
     [](std::string& d, std::string&) { setKindRecord(d, "1o5"); }},
    {"kind empty", kWrongFile, [](std::string& d, std::string&) { setKindRecord(d, ""); }},
    {"kinds differ", kWrongFile, [](std::string&, std::string& c) { setSingle(c, 8, 107); }},
    {"description says space", kWrongFile,
     [](std::string& d, std::string&) { setKindRecord(d, "112"); }},
    {"count 3001", kWrongFile,
     [](std::string&, std::string& c) {
         setSingle(c, 24, 3001);
         c.resize(3003 * 32, '\0');
     }},
    {"count -1", kWrongFile,
     [](std::string&, std::string& c) {
         setSingle(c, 24, -1);
         c.resize(32);
     }},
    {"count 2.5", kWrongFile, [](std::string&, std::string& c) { setSingle(c, 24, 2.5f); }},
    {"count not whole, size of its whole part", kWrongFile,
     [](std::string&, std::string& c) { addHalfToCount(c, 24); }},
    {"count not a number", kWrongFile,
     [](std::string&, std::string& c) {
         setSingle(c, 24, std::numeric_limits<float>::quiet_NaN());
     }},
    {"short companion", kWrongFile, [](std::string&, std::string& c) { c.resize(c.size() - 32); }},
    {"long companion", kWrongFile, [](std::string&, std::string& c) { c.append(32, '\0'); }},
    {"companion not whole records", kWrongFile,
     [](std::string&, std::string& c) { c.append(5, '\0'); }},
    {"companion empty", kWrongFile, [](std::string&, std::string& c) { c.clear(); }},
    {"description short", kWrongFile, [](std::string& d, std::string&) { d.pop_back(); }},
    {"description long", kWrongFile, [](std::string& d, std::string&) { d.push_back('\0'); }},
};

const Spoil kSpaceSpoils[] = {
    {"kinds differ", kWrongFile, [](std::string&, std::string& c) { setSingle(c, 28, 114); }},
    {"description says plane", kWrongFile,
     [](std::string& d, std::string&) { setKindRecord(d, "105"); }},
    {"count 3001", kWrongFile,
     [](std::string&, std::string& c) {
         setSingle(c, 36, 3001);
         c.resize(3003 * 52, '\0');
     }},
    {"count -1", kWrongFile, [](std::string&, std::string& c) { setSingle(c, 36, -1); }},
    {"count 2.5", kWrongFile, [](std::string&, std::string& c) { setSingle(c, 36, 2.5f); }},
    {"count not whole, size of its whole part", kWrongFile,
     [](std::string&, std::string& c) { addHalfToCount(c, 36); }},
    {"short companion", kWrongFile, [](std::string&, std::string& c) { c.resize(c.size() - 52); }},
    {"long companion", kWrongFile, [](std::string&, std::string& c) { c.append(52, '\0'); }},
};

class RejectedPairs : public FilesTest {
  protected:
    // Saves a pair of `kind` to "buena", then shows other curves of both dimensions, so that
    // a load that changed anything would show.
    void prepare(CurveKind kind) {
        showCurveOfKind(kind, 20);
        saveCurve(path("buena"));
        description = readBytes(path("buena.tzl"));
        companion = readBytes(path("buena.~zl"));
        showCurveOfKind(isPlaneKind(kind) ? 112 : 105);
        showCurveOfKind(isPlaneKind(kind) ? 108 : 114);
        AppState.construction = 127;
        AppState.selectedKind = 113; // a kind clicked but not computed
        ASSERT_TRUE(boxes.empty());
    }
    void check(const Spoil& s) {
        SCOPED_TRACE(s.what);
        std::string d = description, c = companion;
        if (s.apply) s.apply(d, c);
        fs::remove(path("mala.tzl"));
        fs::remove(path("mala.~zl"));
        if (!s.dropDescription) writeBytes(path("mala.tzl"), d);
        if (!s.dropCompanion) writeBytes(path("mala.~zl"), c);
        const Snapshot before = Snapshot::take();
        boxes.clear();
        EXPECT_FALSE(loadAndDraw(path("mala")));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, errorBoxText(s.error));
        EXPECT_TRUE(Snapshot::take() == before) << "the state changed";
    }
    std::string description, companion;
};

TEST_F(RejectedPairs, PlanePairsLeaveEverythingAsItWas) {
    prepare(105);
    for (const Spoil& s : kPlaneSpoils)
        check(s);
    // The untouched pair loads.
    boxes.clear();
    EXPECT_TRUE(loadAndDraw(path("buena")));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RejectedPairs, SpacePairsLeaveEverythingAsItWas) {
    prepare(112);
    for (const Spoil& s : kSpaceSpoils)
        check(s);
}

// The three ways a save can fail checked below: each keeps the old pair and leaves no
// temporary file behind.
class FailedSave : public FilesTest {
  protected:
    // Saves a curve as "vieja" in `folder` and keeps its bytes.
    void saveOld(const fs::path& folder) {
        showCurveOfKind(105, 20);
        saveCurve((folder / "vieja").string());
        ASSERT_TRUE(boxes.empty());
        oldDescription = readBytes(folder / "vieja.tzl");
        oldCompanion = readBytes(folder / "vieja.~zl");
        showCurveOfKind(112, 20);
    }
    void expectOldPairIn(const fs::path& folder) {
        EXPECT_EQ(readBytes(folder / "vieja.tzl"), oldDescription);
        EXPECT_EQ(readBytes(folder / "vieja.~zl"), oldCompanion);
        int files = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, 2) << "a temporary file was left behind";
    }
    std::string oldDescription, oldCompanion;
};

TEST_F(FailedSave, ReadOnlyDirectory) {
    const fs::path folder = dir / "solo-lectura";
    fs::create_directory(folder);
    saveOld(folder);
    ::chmod(folder.c_str(), 0555);
    ::chmod(dir.c_str(), 0755);
    const std::string target = (folder / "vieja").string();
    const std::string reason = "Permiso denegado";
    // Root writes into any directory, so under root the save runs as an unprivileged user in
    // a child process, which reports through its exit status.
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            boxes.clear();
            saveCurve(target);
            const bool told = boxes.size() == 1 && boxes[0].text.contains(reason.c_str()) &&
                              boxes[0].caption == QString::fromUtf8("¡¡¡ ERROR !!!");
            ::_exit(told ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no box with the system's reason; 3: no user";
    } else {
        boxes.clear();
        saveCurve(target);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(reason.c_str())) << boxes[0].text.toStdString();
    }
    ::chmod(folder.c_str(), 0755);
    expectOldPairIn(folder);
}

TEST_F(FailedSave, CompanionNameTakenByADirectory) {
    saveOld(dir);
    fs::remove(dir / "vieja.~zl");
    fs::create_directory(dir / "vieja.~zl");
    oldCompanion.clear(); // a directory reads as nothing
    boxes.clear();
    saveCurve(path("vieja"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("Es un directorio")) << boxes[0].text.toStdString();
    EXPECT_TRUE(fs::is_directory(dir / "vieja.~zl"));
    expectOldPairIn(dir);
}

TEST_F(FailedSave, DirectoryThatDoesNotExist) {
    showCurveOfKind(105, 20);
    saveCurve(path("no-existe/curva"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("No existe el fichero o el directorio"))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("no-existe/curva.tzl"));
    EXPECT_FALSE(fs::exists(dir / "no-existe"));
}

TEST_F(FailedSave, NameWhoseTwoFilesWouldBeOne) {
    showCurveOfKind(105, 20);
    saveCurve(path("curva.~zl"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FilesTest, UnreadableFileIsReportedWithTheSystemsReason) {
    showCurveOfKind(105, 20);
    saveCurve(path("curva"));
    fs::remove(path("curva.~zl"));
    fs::create_directory(path("curva.~zl"));
    const Snapshot before = Snapshot::take();
    EXPECT_FALSE(loadAndDraw(path("curva")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("Es un directorio")) << boxes[0].text.toStdString();
    EXPECT_TRUE(Snapshot::take() == before);
}

// A pipe named like the two files (a user's mkfifo, say) is refused without being opened, so
// without waiting for a writer, with its reason.
TEST_F(FilesTest, PipesNamedLikeTheFilesAreRefusedWithoutWaiting) {
    showCurveOfKind(105, 20);
    ASSERT_EQ(::mkfifo(path("tubo.tzl").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(path("tubo.~zl").c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        std::string bytes;
        return std::pair{readFileBytes(path("tubo.tzl"), kDescriptionSize, bytes), bytes};
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Give the waiting reader its writer, so that the case ends.
        ::close(::open(path("tubo.tzl").c_str(), O_WRONLY | O_NONBLOCK));
        FAIL() << "the read waits for a writer of the pipe";
    }
    EXPECT_EQ(read.get(), std::pair(static_cast<int>(kFaultFifo), std::string()));
    const Snapshot before = Snapshot::take();
    EXPECT_FALSE(loadAndDraw(path("tubo")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(
        boxes[0].text.contains(QString::fromUtf8("tubo.tzl: Es una tubería, no un fichero")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(Snapshot::take() == before);
}

// Black pixels of `a` that are not black in `b`.
int blackOnlyIn(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffff) == 0 && (b.pixel(x, y) & 0xffffff) != 0) ++n;
    return n;
}

// Non-white pixels of `a` that are white in `b`.
int inkOnlyIn(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != 0xffffff && (b.pixel(x, y) & 0xffffff) == 0xffffff)
                ++n;
    return n;
}

class NonFiniteSamples : public FilesTest {
  protected:
    static constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    static constexpr float inf = std::numeric_limits<float>::infinity();
    // Shows a curve of `kind` (samples up to `last`) and saves it as "sana"; returns the bytes of
    // its companion file.
    std::string savedCompanion(CurveKind kind, int last) {
        showCurveOfKind(kind, last);
        saveCurve(path("sana"));
        return readBytes(path("sana.~zl"));
    }
    // Loads "sana" with the companion bytes `c`.
    bool loadWithCompanion(const std::string& c) {
        return drawnWhenLoaded(loadCurvePair(readBytes(path("sana.tzl")), c));
    }
    // Steps construction `row` from the last scroll position down to the first, calling `each`
    // after every step.
    static void scrollDown(
        const ConstructionRow& row, const std::function<void()>& each = [] {}) {
        AppState.construction = row.id;
        for (int pos = 255; pos >= 0; --pos) {
            AppState.prevScrollPos = AppState.scrollPos;
            AppState.scrollPos = static_cast<std::int16_t>(pos);
            row.step();
            each();
        }
    }
};

// Not-a-number and infinite values in a loaded file are far points: nothing is drawn to them,
// and every construction runs over them.
TEST_F(NonFiniteSamples, PlaneCurveIsDrawnWithoutStrayLinesAndConstructionsRun) {
    std::string c = savedCompanion(108, 100);
    const QImage whole = AppState.drawDC->image().copy();
    setSingle(c, 32 * (1 + 30) + 16, nan); // x of sample 30
    setSingle(c, 32 * (1 + 60) + 24, inf); // tx of sample 60
    setSingle(c, 32 * (1 + 61) + 8, -inf); // k of sample 61
    setSingle(c, 32 * (1 + 70) + 8, nan);  // k of sample 70
    setSingle(c, 32 * (1 + 80) + 0, nan);  // t of sample 80
    setSingle(c, 32 * (1 + 90) + 4, inf);  // s of sample 90
    ASSERT_TRUE(loadWithCompanion(c));
    ASSERT_TRUE(AppState.curveDrawn) << lastBoxText().toStdString();
    const QImage loaded = AppState.drawDC->image().copy();
    EXPECT_EQ(blackOnlyIn(loaded, whole), 0) << "a stray line";
    EXPECT_GT(blackOnlyIn(whole, loaded), 0) << "the segments to sample 30 were drawn";

    // Every construction runs over the curve; the dihedron's marks are erased exactly.
    int rows = 0;
    for (const ConstructionRow& row : kConstructions) {
        if (!row.serves(AppState.selectedKind)) continue;
        ++rows;
        scrollDown(row);
        row.erase();
        if (row.id == kFrenetFrame) {
            EXPECT_TRUE(AppState.drawDC->image() == loaded) << "the dihedron was not erased";
        }
    }
    EXPECT_EQ(rows, 3);
}

TEST_F(NonFiniteSamples, SpaceCurveIsDrawnWithoutStrayLinesAndConstructionsRun) {
    std::string c = savedCompanion(114, 100);
    const QImage whole = AppState.drawDC->image().copy();
    setSingle(c, 52 * (1 + 30) + 24, nan); // z of sample 30
    setSingle(c, 52 * (1 + 50) + 4, inf);  // kappa of sample 50
    setSingle(c, 52 * (1 + 51) + 8, nan);  // tau of sample 51
    setSingle(c, 52 * (1 + 60) + 40, inf); // nx of sample 60
    setSingle(c, 52 * (1 + 70) + 28, nan); // tx of sample 70
    setSingle(c, 52 * (1 + 75) + 4, 0);    // kappa 0 at sample 75
    ASSERT_TRUE(loadWithCompanion(c));
    ASSERT_TRUE(AppState.curveDrawn) << lastBoxText().toStdString();
    const QImage loaded = AppState.drawDC->image().copy();
    EXPECT_EQ(inkOnlyIn(loaded, whole), 0) << "a stray line";
    EXPECT_GT(inkOnlyIn(whole, loaded), 0) << "the segments to sample 30 were drawn";
    int farSteps = 0, rows = 0;
    for (const ConstructionRow& row : kConstructions) {
        if (!row.serves(AppState.selectedKind)) continue;
        ++rows;
        scrollDown(row, [&] {
            // At the sample without a position the trihedron draws nothing (the last marks
            // are erased first).
            if (row.id == kFrenetFrame && spaceIndexAtScrollPos() == 30) {
                ++farSteps;
                EXPECT_TRUE(AppState.drawDC->image() == loaded) << "a mark from a far point";
            }
        });
        row.erase();
        if (row.id == kFrenetFrame) {
            EXPECT_TRUE(AppState.drawDC->image() == loaded) << "the trihedron was not erased";
        }
    }
    EXPECT_EQ(rows, 2);
    EXPECT_GT(farSteps, 0);
}

// An infinite position is a far point like a NaN one: it stays out of the box, so the rest of
// the curve is drawn as before, without the two segments that meet at it.
TEST_F(NonFiniteSamples, InfinitePositionIsAFarPointOutOfTheBox) {
    std::string c = savedCompanion(105, 40);
    const QImage whole = AppState.drawDC->image().copy();
    const PlaneBounds box = AppState.planeBounds;
    setSingle(c, 32 * (1 + 10) + 20, inf); // y of sample 10
    boxes.clear();
    ASSERT_TRUE(loadWithCompanion(c));
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.planeBounds.yMax, box.yMax);
    EXPECT_EQ(AppState.planeBounds.xMax, box.xMax);
    const QImage loaded = AppState.drawDC->image().copy();
    EXPECT_EQ(blackOnlyIn(loaded, whole), 0) << "a stray line";
    EXPECT_GT(blackOnlyIn(whole, loaded), 0) << "the segments at sample 10 were drawn";
}

} // namespace
