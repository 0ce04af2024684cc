// The reasons every message of a failed read or write gives, from the faults themselves: a real
// folder in the way, a file that is missing, a file nobody may write, a folder the user may not
// write, a full disk (a tmpfs of our own), a pipe. The same Spanish words under the C locale,
// where the system's own texts are English, and under es_ES.UTF-8, where they are Spanish.
#include "files/fileio.h"
#include "files/reasons.h"

#include "common/private_tmpfs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs `write` as the user nobody when run as root (root writes into any folder), in a child
// process; the text it returns.
std::string asAUser(const std::function<std::string()>& write) {
    if (::geteuid() != 0) return write();
    int pipe[2];
    if (::pipe(pipe) != 0) return "pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string text = ::setgid(65534) == 0 && ::setuid(65534) == 0 ? write() : "no user";
        if (::write(pipe[1], text.data(), text.size()) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string text;
    char block[256];
    for (ssize_t n; (n = ::read(pipe[0], block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

class Reasons : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        previous = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, GetParam()))
            GTEST_SKIP() << "the locale " << GetParam()
                         << " is not generated on this machine (scripts/setup generates it)";
        if (std::string(GetParam()) != "C" &&
            std::string(std::strerror(ENOENT)) != "No existe el fichero o el directorio")
            GTEST_SKIP() << "the system's texts are not Spanish under " << GetParam()
                         << " (Debian's package locales holds them)";
        std::string tmpl = (fs::temp_directory_path() / "trazola-reasons-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        ::chmod(dir.c_str(), 0755);
    }
    void TearDown() override {
        std::setlocale(LC_ALL, previous.c_str());
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    std::string previous;
    fs::path dir;
};

TEST_P(Reasons, EachFaultHasItsSpanishWords) {
    fs::create_directory(dir / "carpeta");
    EXPECT_EQ(writeFiles({{at("carpeta"), "x"}}), at("carpeta") + ": Es un directorio");

    std::string bytes;
    EXPECT_EQ(systemReason(readFileBytes(at("no-hay"), 10, bytes)),
              "No existe el fichero o el directorio");
    EXPECT_EQ(writeFiles({{at("no-hay/x.png"), "x"}}),
              at("no-hay/x.png") + ": No existe el fichero o el directorio");
    std::ofstream(dir / "fichero") << "f";
    EXPECT_EQ(writeFiles({{at("fichero/x.png"), "x"}}),
              at("fichero/x.png") + ": No es un directorio");

    std::ofstream(dir / "solo-lectura") << "viejo";
    ::chmod(at("solo-lectura").c_str(), 0444);
    EXPECT_EQ(writeFiles({{at("solo-lectura"), "x"}}),
              at("solo-lectura") + ": Es un fichero de solo lectura");

    fs::create_directory(dir / "cerrada");
    ::chmod(at("cerrada").c_str(), 0555);
    EXPECT_EQ(asAUser([&] {
                  return writeFiles({{at("cerrada/x.csv"), "x"}});
              }),
              at("cerrada/x.csv") + ": Permiso denegado");

    ::mkfifo(at("tubo").c_str(), 0644);
    EXPECT_EQ(systemReason(readFileBytes(at("tubo"), 10, bytes)), "Es una tubería, no un fichero");

    EXPECT_EQ(writeFiles({{at(std::string(300, 'n')), "x"}}),
              at(std::string(300, 'n')) + ": Nombre de fichero demasiado largo");
}

TEST_P(Reasons, AFullDiskIsToldInSpanish) {
    EXPECT_IN_PRIVATE_TMPFS(64, [](const fs::path& disk) -> std::string {
        testfs::fillUp(disk);
        const std::string why = writeFiles({{(disk / "x.pdf").string(), std::string(9000, 'x')}});
        const std::string want = (disk / "x.pdf").string() + ": No queda espacio en el dispositivo";
        return why == want ? "" : why;
    });
}

// The rest keep the system's own text, in its language.
TEST_P(Reasons, OtherFaultsKeepTheSystemsText) {
    for (int error : {EBUSY, EIO, EMFILE, ELOOP, ETXTBSY})
        EXPECT_EQ(systemReason(error), std::strerror(error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Locales, Reasons, ::testing::Values("C", "es_ES.UTF-8"),
                         [](const auto& info) {
                             return std::string(info.param) == "C" ? "C" : "es_ES";
                         });

} // namespace
