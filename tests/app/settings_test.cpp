// What is remembered between runs can never block the program: a pipe in place of the
// settings file, a folder in place of its lock, a lock another run keeps; then the program
// goes on without them and says so once. Recent curves that are pipes, devices or gone are
// refused with their reason, never opened; a settings file with more than 8 recent curves
// shows 8.
#include "main_fixture.h"

#include "app/desktop.h"
#include "app/filechooser.h"
#include "app/settings.h"
#include "files/files.h"
#include "files/files_fixture.h"
#include "platform/text.h"
#include "state/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The text the program writes to standard error while it lives.
class StandardError {
  public:
    StandardError() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        std::FILE* f = std::tmpfile();
        file_ = f;
        ::dup2(::fileno(f), 2);
    }
    ~StandardError() { stop(); }
    std::string stop() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
            std::rewind(file_);
            char block[512];
            for (std::size_t n; (n = std::fread(block, 1, sizeof block, file_)) > 0;)
                text_.append(block, n);
            std::fclose(file_);
        }
        return text_;
    }

  private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
    std::string text_;
};

int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class Settings : public MainDialogFixture {
  protected:
    void SetUp() override {
        MainDialogFixture::SetUp();
        // Found while it is still an ordinary file (the lookup reads it).
        file = QSettings(QSettings::IniFormat, QSettings::UserScope, "trazola", "trazola")
                   .fileName()
                   .toStdString();
        fs::create_directories(fs::path(file).parent_path());
        fs::remove_all(file);
        fs::remove_all(file + ".lock");
        std::string tmpl = (fs::temp_directory_path() / "trazola-settings-XXXXXX");
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        fs::remove_all(file);
        fs::remove_all(file + ".lock");
        (void)recentCurves(); // usable again
        MainDialogFixture::TearDown();
        fs::remove_all(dir);
    }
    // Runs `use` on another thread; if it has not ended after a long while, `release` is called
    // (again and again) to let it end, and the case fails.
    void withoutWaiting(const std::function<void()>& use, const std::function<void()>& release) {
        auto done = std::async(std::launch::async, use);
        if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return;
        do
            release();
        while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
        FAIL() << "the settings blocked the program";
    }
    // Every use of the settings the program makes, with what it gives while they are refused.
    void useEverything() {
        EXPECT_EQ(rememberedFolder(Folder::Curves), QString());
        rememberFolder(Folder::Curves, QString::fromStdString((dir / "x.tzl").string()));
        addRecentCurve((dir / "x").string());
        removeRecentCurve(QString::fromStdString((dir / "x.tzl").string()));
        ViewOptions on;
        on.grid = true;
        saveViewOptions(on);
        EXPECT_FALSE(savedViewOptions().grid);
    }
    std::string file;
    fs::path dir;
};

TEST_F(Settings, APipeInPlaceOfTheFileBlocksNothingAndIsToldOnce) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    StandardError err;
    withoutWaiting(
        [&] {
            useEverything();
            EXPECT_TRUE(recentCurves().isEmpty());
        },
        [&] { ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK)); });
    const std::string told = err.stop();
    EXPECT_EQ(lines(told), 1) << told;
    EXPECT_NE(told.find("trazola.ini: Es una tubería, no un fichero"), std::string::npos) << told;
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A folder where the lock goes, and a lock another run keeps: the reading still works, the
// writing gives up after a short wait and changes nothing.
TEST_F(Settings, ALockThatCannotBeTakenStopsNoWriteForLong) {
    addRecentCurve((dir / "vieja").string());
    const QStringList before = recentCurves();
    ASSERT_EQ(before.size(), 1);
    fs::create_directory(file + ".lock");
    {
        StandardError err;
        withoutWaiting([&] { addRecentCurve((dir / "nueva").string()); },
                       [&] { fs::remove_all(file + ".lock"); });
        const std::string told = err.stop();
        EXPECT_EQ(lines(told), 1) << told;
        EXPECT_NE(told.find("trazola.ini.lock: Es un directorio"), std::string::npos) << told;
        EXPECT_EQ(recentCurves(), before);
    }
    fs::remove_all(file + ".lock");
    QLockFile other(QString::fromStdString(file + ".lock"));
    ASSERT_TRUE(other.tryLock(0));
    {
        StandardError err;
        withoutWaiting([&] { addRecentCurve((dir / "nueva").string()); }, [&] { other.unlock(); });
        const std::string told = err.stop();
        EXPECT_NE(told.find("otro programa no suelta los ajustes"), std::string::npos) << told;
        EXPECT_EQ(recentCurves(), before);
    }
    other.unlock();
    addRecentCurve((dir / "nueva").string());
    EXPECT_EQ(recentCurves().size(), 2);
}

// A recent curve that is now a pipe or a device is refused with its reason, without being
// opened; one that is gone gives error 32 and leaves the list.
TEST_F(Settings, ARecentCurveThatIsNoFileIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"tubo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
         "Es una tubería, no un fichero"},
        {"dispositivo",
         [](const std::string& p) {
             return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; // a null device
         },
         "Es un dispositivo, no un fichero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = (dir / c.name).string();
        if (!c.make(base + ".tzl") || !c.make(base + ".~zl")) {
            EXPECT_NE(::geteuid(), 0u);
            continue;
        }
        addRecentCurve(base);
        const QString entry = recentCurves().value(0);
        boxes.clear();
        withoutWaiting([&] { openRecentCurve(*main, entry); },
                       [&] { ::close(::open((base + ".tzl").c_str(), O_WRONLY | O_NONBLOCK)); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(base + ".tzl: " + c.reason)))
            << boxes[0].text.toStdString();
        EXPECT_FALSE(AppState.curveDrawn);
    }
    addRecentCurve((dir / "ida").string());
    boxes.clear();
    openRecentCurve(*main, recentCurves().value(0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(kFileToLoadMissing)));
    EXPECT_FALSE(recentCurves().contains(QString::fromStdString((dir / "ida.tzl").string())));
}

// A settings file written by hand (or by another version) with more entries than the menu
// holds: the 8 first, in their order.
TEST_F(Settings, MoreThanEightRecentCurvesInTheFileGiveTheFirstEight) {
    QStringList written;
    for (int i = 0; i < 12; ++i)
        written << QString::fromStdString((dir / ("c" + std::to_string(i) + ".tzl")).string());
    QSettings(QString::fromStdString(file), QSettings::IniFormat)
        .setValue("curvas/recientes", written);
    EXPECT_EQ(recentCurves(), written.mid(0, kRecentCurveCount));
    EXPECT_EQ(kRecentCurveCount, 8);
    addRecentCurve((dir / "c11").string());
    EXPECT_EQ(recentCurves(), QStringList{written[11]} + written.mid(0, 7));
}

// A name that is not UTF-8, saved and put in the list, opens again from the list, and the
// chooser's answer for it is the file's own bytes.
TEST_F(Settings, ARecentCurveNamedWithBytesThatAreNotUtf8Opens) {
    filetest::showCurveOfKind(kSpaceParametric, 40);
    const std::string base = (dir / "\xff\xfe").string();
    ASSERT_TRUE(saveCurve(base));
    EXPECT_EQ(chosenFileName(QFile::decodeName(QByteArray::fromStdString(base + ".tzl"))),
              base + ".tzl");
    addRecentCurve(base);
    filetest::showCurveOfKind(kPlaneParametric, 40);
    boxes.clear();
    openRecentCurve(*main, recentCurves().value(0));
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_EQ(AppState.shownKind, kSpaceParametric);
}

} // namespace
