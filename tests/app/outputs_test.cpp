// Every file the program writes goes through the one writer: the same Spanish words for the
// same fault in every format, a full disk that changes nothing and exits 1, an output that
// would overwrite the pair it is made from, names that are bytes.
#include "main_fixture.h"

#include "app/dataexport.h"
#include "app/export.h"
#include "app/picturesave.h"
#include "common/private_tmpfs.h"
#include "files/files.h"
#include "files/files_fixture.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class Outputs : public WithTempFolder<MainDialogFixture> {
  protected:
    Outputs() : WithTempFolder("trazola-outputs") {}
};

// One way out of the program: the name it writes for a base name, and the message it gives.
struct Output {
    const char* what;
    std::function<std::string(const std::string& base)> file;
    std::function<std::string(const std::string& base, std::vector<platform::MessageBoxCall>&)>
        write;
};

std::string printed(const std::string& file) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    return printPicture(printer);
}

const Output kOutputs[] = {
    {"PNG", [](const std::string& b) { return b + ".png"; },
     [](const std::string& b, auto&) { return writePicture(b + ".png"); }},
    {"SVG", [](const std::string& b) { return b + ".svg"; },
     [](const std::string& b, auto&) { return writePicture(b + ".svg"); }},
    {"PDF", [](const std::string& b) { return b + ".pdf"; },
     [](const std::string& b, auto&) { return writePicture(b + ".pdf"); }},
    {"CSV", [](const std::string& b) { return b + ".csv"; },
     [](const std::string& b, auto&) { return writeCurveSamples(b + ".csv"); }},
    {"printed to a file", [](const std::string& b) { return b + ".impreso.pdf"; },
     [](const std::string& b, auto&) { return printed(b + ".impreso.pdf"); }},
    {"the pair", [](const std::string& b) { return b + ".tzl"; },
     [](const std::string& b, std::vector<platform::MessageBoxCall>& boxes) {
         boxes.clear();
         saveCurve(b);
         return boxes.empty() ? std::string() : boxes.back().text.toStdString();
     }},
};

struct Fault {
    const char* what;
    std::function<void(const fs::path& file)> make;
    const char* reason;
};

const Fault kFaults[] = {
    {"a missing folder", [](const fs::path&) {}, "No existe el fichero o el directorio"},
    {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "Es un directorio"},
    {"a read-only file",
     [](const fs::path& f) {
         filetest::writeBytes(f, "viejo");
         ::chmod(f.c_str(), 0444);
     },
     "Es un fichero de solo lectura"},
    {"a pipe", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); },
     "Es una tubería, no un fichero"},
};

TEST_F(Outputs, EveryFormatGivesTheSameWordsForTheSameFault) {
    filetest::computeCurveOfKind(kPlaneParametric);
    for (const Fault& f : kFaults)
        for (const Output& o : kOutputs) {
            SCOPED_TRACE(std::string(f.what) + ", " + o.what);
            const bool missing = std::string(f.what) == "a missing folder";
            const std::string base = (dir / "caso" / (missing ? "no-hay/x" : "x")).string();
            fs::remove_all(dir / "caso");
            fs::create_directory(dir / "caso");
            const std::string file = o.file(base);
            f.make(file);
            const std::string why = o.write(base, boxes);
            EXPECT_NE(why.find(file + ": " + f.reason), std::string::npos) << why;
        }
    boxes.clear();
}

// A full disk: every format exits 1 with the reason, and the file it would replace keeps its
// bytes, with no temporary left.
TEST_F(Outputs, ExportOnAFullDiskExitsOneAndKeepsTheOldFile) {
    filetest::computeCurveOfKind(kPlaneParametric);
    const std::string pair = (dir / "curva").string();
    ASSERT_TRUE(saveCurve(pair));
    main.reset();
    EXPECT_IN_PRIVATE_TMPFS(256, [&](const fs::path& disk) -> std::string {
        std::string found;
        for (const char* name : {"keep.png", "keep.svg", "keep.pdf", "keep.csv"})
            filetest::writeBytes(disk / name, std::string(2000, 'k'));
        testfs::fillUp(disk);
        const std::set<std::string> names = namesIn(disk);
        for (const char* name : {"keep.png", "keep.svg", "keep.pdf", "keep.csv"}) {
            std::ostringstream err;
            const int code = exportCurve(pair + ".tzl", (disk / name).string(), err);
            if (code != 1) found += std::string(name) + " exits " + std::to_string(code) + "\n";
            if (err.str().find((disk / name).string() + ": No queda espacio en el dispositivo") ==
                std::string::npos)
                found += std::string(name) + ": " + err.str();
            if (filetest::readBytes(disk / name) != std::string(2000, 'k'))
                found += std::string(name) + " changed\n";
        }
        if (namesIn(disk) != names) found += "a temporary was left\n";
        return found;
    });
    platform::setMessageBoxRecorder(
        [this](const platform::MessageBoxCall& c) { boxes.push_back(c); });
}

// The same full disk for every way out of the window: the pictures, the data, the printout to
// a file and the pair, each with the reason, the old file whole and no temporary.
TEST_F(Outputs, EveryFormatOnAFullDiskKeepsTheOldFile) {
    filetest::computeCurveOfKind(kPlaneParametric);
    EXPECT_IN_PRIVATE_TMPFS(256, [&](const fs::path& disk) -> std::string {
        std::string found;
        for (const Output& o : kOutputs)
            filetest::writeBytes(o.file((disk / "x").string()), std::string(2000, 'k'));
        testfs::fillUp(disk);
        const std::set<std::string> names = namesIn(disk);
        for (const Output& o : kOutputs) {
            const std::string file = o.file((disk / "x").string());
            const std::string why = o.write((disk / "x").string(), boxes);
            if (why.find(file + ": No queda espacio en el dispositivo") == std::string::npos)
                found += std::string(o.what) + ": " + why + "\n";
            if (filetest::readBytes(file) != std::string(2000, 'k'))
                found += std::string(o.what) + " changed the old file\n";
        }
        if (namesIn(disk) != names) found += "a temporary was left\n";
        return found;
    });
    boxes.clear();
}

// "--exportar d.png d.png": the output would be the description it reads; refused, also
// through a link, and the pair stays as it was.
TEST_F(Outputs, AnExportNeverOverwritesThePairItReads) {
    filetest::computeCurveOfKind(kPlaneParametric);
    const std::string pair = (dir / "d.png").string();
    ASSERT_TRUE(saveCurve(pair));
    ASSERT_TRUE(fs::exists(dir / "d.~ng"));
    fs::create_symlink("d.png", dir / "enlace.svg");
    const std::string description = filetest::readBytes(dir / "d.png");
    const std::string companion = filetest::readBytes(dir / "d.~ng");
    main.reset();
    for (const std::string& output : {pair, (dir / "enlace.svg").string()}) {
        std::ostringstream err;
        EXPECT_EQ(exportCurve(pair, output, err), 1);
        EXPECT_NE(err.str().find(output + ": Es uno de los ficheros que se leen"),
                  std::string::npos)
            << err.str();
    }
    EXPECT_EQ(filetest::readBytes(dir / "d.png"), description);
    EXPECT_EQ(filetest::readBytes(dir / "d.~ng"), companion);
    EXPECT_TRUE(fs::is_symlink(dir / "enlace.svg"));
    platform::setMessageBoxRecorder(
        [this](const platform::MessageBoxCall& c) { boxes.push_back(c); });
}

// A name that is not UTF-8 is the name written, byte for byte.
TEST_F(Outputs, AnExportNamedWithBytesThatAreNotUtf8WritesThatName) {
    filetest::computeCurveOfKind(kPlaneParametric);
    const std::string pair = (dir / "curva").string();
    ASSERT_TRUE(saveCurve(pair));
    main.reset();
    std::ostringstream err;
    EXPECT_EQ(exportCurve(pair + ".tzl", (dir / "\xff.svg").string(), err), 0) << err.str();
    EXPECT_TRUE(namesIn(dir).contains("\xff.svg"));
    EXPECT_EQ(exportCurve(pair + ".tzl", (dir / "no\xff/x.csv").string(), err), 1);
    EXPECT_NE(err.str().find("no\\xFF/x.csv: No existe el fichero o el directorio"),
              std::string::npos)
        << err.str();
    platform::setMessageBoxRecorder(
        [this](const platform::MessageBoxCall& c) { boxes.push_back(c); });
}

// The program itself: "--exportar" draws at scale 1 whatever the environment says of the
// screen and its fonts, and Qt's options that need a display (-platform xcb, -display) do not
// end it. The picture is the one of a plain run, pixel for pixel.
TEST_F(Outputs, TheProgramExportsAtScaleOneWhateverTheScreenSays) {
    filetest::computeCurveOfKind(kPlaneParametric);
    const std::string pair = (dir / "curva").string();
    ASSERT_TRUE(saveCurve(pair));
    auto run = [&](const QStringList& env, const QStringList& options, const char* out) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove("DISPLAY");
        e.remove("WAYLAND_DISPLAY");
        for (const QString& v : env)
            e.insert(v.section('=', 0, 0), v.section('=', 1));
        p.setProcessEnvironment(e);
        p.start(TRAZOLA_PROGRAM,
                options + QStringList{"--exportar", QString::fromStdString(pair + ".tzl"),
                                      QString::fromStdString((dir / out).string())});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QImage(QString::fromStdString((dir / out).string()));
    };
    const QImage plain = run({"QT_QPA_PLATFORM=xcb"}, {}, "plain.png");
    ASSERT_FALSE(plain.isNull());
    const QImage scaled =
        run({"QT_QPA_PLATFORM=xcb", "QT_FONT_DPI=200", "QT_SCALE_FACTOR=2",
             "QT_SCREEN_SCALE_FACTORS=3", "QT_ENABLE_HIGHDPI_SCALING=1", "QT_USE_PHYSICAL_DPI=1"},
            {"-platform", "xcb", "-display", ":97", "-reverse"}, "scaled.png");
    EXPECT_EQ(scaled.size(), plain.size());
    EXPECT_TRUE(scaled == plain);
}

} // namespace
