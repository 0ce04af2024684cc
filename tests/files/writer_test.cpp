// The one writer of every file: what it refuses before anything is written, what a failure
// leaves (nothing new, the old files byte for byte, no temporary), links written through,
// permission bits kept, the pair changed as a whole, the order of syncs and renames.
#include "files/fileio.h"
#include "files/reasons.h"

#include "common/private_tmpfs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& p, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(p, std::ios::binary) << bytes;
    ::chmod(p.c_str(), mode);
}

// The names in `folder`, so that a temporary left behind shows.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class Writer : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "trazola-writer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        writerCalls = kSystemWriterCalls;
        fs::remove_all(dir);
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

// What is in the way of a write: a node of each kind, directly or through a link, and the
// reason the write gives for it.
struct InTheWay {
    const char* what;
    std::function<bool(const std::string& path)> make; // false: cannot be made here
    const char* reason;
};

bool makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof a.sun_path) return false;
    path.copy(a.sun_path, path.size());
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return made;
}

const InTheWay kInTheWay[] = {
    {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; },
     "Es un directorio"},
    {"a pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
     "Es una tubería, no un fichero"},
    {"a socket", makeSocket, "Es un socket, no un fichero"},
    {"a character device (root)",
     [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
     "Es un dispositivo, no un fichero"},
    {"a block device (root)",
     [](const std::string& p) { return ::mknod(p.c_str(), S_IFBLK | 0666, makedev(7, 0)) == 0; },
     "Es un dispositivo, no un fichero"},
    {"a file nobody may write",
     [](const std::string& p) {
         put(p, "viejo", 0444);
         return true;
     },
     "Es un fichero de solo lectura"},
};

// Each is refused before anything is written, whether named directly, through a link, or as
// the second file of a pair whose first would be replaced; the node stays what it was.
TEST_F(Writer, WhatIsInTheWayIsRefusedBeforeAnythingIsWritten) {
    for (const InTheWay& c : kInTheWay) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        if (!c.make(at("nodo"))) {
            EXPECT_NE(::geteuid(), 0u) << "root could not make " << c.what;
            continue;
        }
        ASSERT_EQ(::symlink("nodo", at("enlace").c_str()), 0);
        put(dir / "primero", "primero viejo");
        struct stat before;
        ASSERT_EQ(::lstat(at("nodo").c_str(), &before), 0);
        const std::set<std::string> names = namesIn(dir);
        for (const char* target : {"nodo", "enlace"}) {
            EXPECT_EQ(writeFiles({{at(target), "nuevo"}}), at(target) + ": " + c.reason);
            EXPECT_EQ(writeFiles({{at("primero"), "primero nuevo"}, {at(target), "nuevo"}}),
                      at(target) + ": " + c.reason);
        }
        struct stat after;
        ASSERT_EQ(::lstat(at("nodo").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "the node became another kind of file";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(bytesOf(dir / "primero"), "primero viejo");
        EXPECT_EQ(namesIn(dir), names);
    }
}

// A link is written through: the link stays, its target gets the bytes and keeps its
// permission bits (not the umask's), also through a chain of links and a dangling one.
TEST_F(Writer, ALinkIsWrittenThroughAndTheTargetKeepsItsPermissions) {
    fs::create_directory(dir / "otra");
    put(dir / "otra/destino", "viejo", 0604);
    ASSERT_EQ(::symlink("otra/destino", at("enlace").c_str()), 0);
    ASSERT_EQ(::symlink(at("enlace").c_str(), at("enlace2").c_str()), 0);
    const mode_t mask = ::umask(077);
    EXPECT_EQ(writeFiles({{at("enlace2"), "nuevo"}}), "");
    EXPECT_EQ(writeFiles({{at("enlace"), "nuevo"}, {at("lejos"), "otro"}}), "");
    ::umask(mask);
    EXPECT_TRUE(fs::is_symlink(dir / "enlace"));
    EXPECT_TRUE(fs::is_symlink(dir / "enlace2"));
    EXPECT_EQ(bytesOf(dir / "otra/destino"), "nuevo");
    struct stat st;
    ASSERT_EQ(::stat(at("otra/destino").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(namesIn(dir / "otra"), std::set<std::string>{"destino"});

    ASSERT_EQ(::symlink("otra/nueva", at("colgante").c_str()), 0);
    EXPECT_EQ(writeFiles({{at("colgante"), "hecha"}}), "");
    EXPECT_TRUE(fs::is_symlink(dir / "colgante"));
    EXPECT_EQ(bytesOf(dir / "otra/nueva"), "hecha");
}

// Root replacing a user's file leaves it the user's.
TEST_F(Writer, RootKeepsTheOwnerOfTheFileItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    put(dir / "suyo", "viejo", 0640);
    ASSERT_EQ(::chown(at("suyo").c_str(), 65534, 65534), 0);
    EXPECT_EQ(writeFiles({{at("suyo"), "nuevo"}}), "");
    struct stat st;
    ASSERT_EQ(::stat(at("suyo").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(bytesOf(dir / "suyo"), "nuevo");
}

// A new file gets what the umask allows, as any program's new file.
TEST_F(Writer, ANewFileHasTheUmasksPermissions) {
    const mode_t mask = ::umask(027);
    EXPECT_EQ(writeFiles({{at("nuevo"), "x"}}), "");
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(at("nuevo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// An output that is one of the files it is made from, by its name or through a link, and two
// outputs that are one file.
TEST_F(Writer, AnOutputThatIsAnInputIsRefused) {
    put(dir / "c.tzl", "descripcion");
    put(dir / "c.~zl", "datos");
    ASSERT_EQ(::symlink("c.~zl", at("d.png").c_str()), 0);
    const std::vector<std::string> inputs = {at("c.tzl"), at("c.~zl")};
    EXPECT_EQ(writeFiles({{at("c.tzl"), "png"}}, inputs),
              at("c.tzl") + ": Es uno de los ficheros que se leen");
    EXPECT_EQ(writeFiles({{at("d.png"), "png"}}, inputs),
              at("d.png") + ": Es uno de los ficheros que se leen");
    EXPECT_EQ(writeFiles({{at("c.tzl"), "a"}, {at("d.png"), "b"}, {at("c.~zl"), "c"}}),
              at("c.~zl") + ": Los dos ficheros serían uno solo");
    EXPECT_EQ(bytesOf(dir / "c.tzl"), "descripcion");
    EXPECT_EQ(bytesOf(dir / "c.~zl"), "datos");
    EXPECT_EQ(writeFiles({{at("e.png"), "png"}}, inputs), "");
}

// Every failure of the system in the data, the sync and the close, produced by the calls the
// writer makes: the reason, no temporary, the old file whole.
struct Fault {
    const char* what;
    WriterCalls calls;
    const char* reason;
};

ssize_t fullAfterThreeBytes(int fd, const void* data, std::size_t size) {
    if (::lseek(fd, 0, SEEK_CUR) >= 3) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 3));
}
ssize_t overQuota(int, const void*, std::size_t) {
    errno = EDQUOT;
    return -1;
}
ssize_t noProgress(int, const void*, std::size_t) {
    return 0;
}
int syncFails(int) {
    errno = EIO;
    return -1;
}
int closeOverQuota(int fd) {
    ::close(fd);
    errno = EDQUOT;
    return -1;
}

WriterCalls with(auto change) {
    WriterCalls c = kSystemWriterCalls;
    change(c);
    return c;
}

const Fault kFaults[] = {
    {"a full disk in the data", with([](WriterCalls& c) { c.write = fullAfterThreeBytes; }),
     "No queda espacio en el dispositivo"},
    {"a quota in the data", with([](WriterCalls& c) { c.write = overQuota; }),
     "Se ha excedido la cuota de disco"},
    {"a write that makes no progress", with([](WriterCalls& c) { c.write = noProgress; }),
     "No queda espacio en el dispositivo"},
    {"the sync", with([](WriterCalls& c) { c.fsync = syncFails; }), nullptr},
    {"a quota at the close", with([](WriterCalls& c) { c.close = closeOverQuota; }),
     "Se ha excedido la cuota de disco"},
};

TEST_F(Writer, EveryFailureOfTheDiskLeavesTheOldFilesAndNoTemporary) {
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.what);
        put(dir / "uno", "uno viejo");
        put(dir / "dos", "dos viejo");
        const std::string reason = f.reason ? f.reason : std::strerror(EIO);
        writerCalls = f.calls;
        EXPECT_EQ(writeFiles({{at("uno"), "uno nuevo, más largo"}}), at("uno") + ": " + reason);
        EXPECT_EQ(writeFiles({{at("uno"), "uno nuevo"}, {at("dos"), "dos nuevo"}}),
                  at("uno") + ": " + reason);
        EXPECT_EQ(writeFiles({{at("nuevo"), "nuevo"}}), at("nuevo") + ": " + reason);
        writerCalls = kSystemWriterCalls;
        EXPECT_EQ(bytesOf(dir / "uno"), "uno viejo");
        EXPECT_EQ(bytesOf(dir / "dos"), "dos viejo");
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"dos", "uno"}));
    }
}

// The second place of a pair fails after the first has been taken: the first is put back, so
// both old files stay byte for byte, with the exchange and without it (a file system that
// cannot exchange names, where the old file waits under a hard link).
int failingRenames = 0;
int exchangeFailsTheSecondTime(const char* from, const char* to) {
    if (++failingRenames == 2) {
        errno = EIO;
        return -1;
    }
    return kSystemWriterCalls.exchange(from, to);
}
int noExchange(const char*, const char*) {
    errno = EINVAL;
    return -1;
}
int renameFailsTheSecondTime(const char* from, const char* to) {
    if (++failingRenames == 2) {
        errno = EIO;
        return -1;
    }
    return ::rename(from, to);
}

TEST_F(Writer, APairChangesAsAWholeOrNotAtAll) {
    const WriterCalls ways[] = {
        with([](WriterCalls& c) {
            c.exchange = exchangeFailsTheSecondTime;
            c.rename = renameFailsTheSecondTime;
        }),
        with([](WriterCalls& c) {
            c.exchange = noExchange;
            c.rename = renameFailsTheSecondTime;
        }),
    };
    for (const WriterCalls& way : ways)
        for (const auto& [description, companion] :
             {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
            SCOPED_TRACE(std::string(description ? "" : "no ") + "description, " +
                         (companion ? "" : "no ") + "companion");
            fs::remove_all(dir);
            fs::create_directory(dir);
            if (description) put(dir / "c.tzl", "descripcion vieja");
            if (companion) put(dir / "c.~zl", "datos viejos");
            const std::set<std::string> names = namesIn(dir);
            failingRenames = 0;
            writerCalls = way;
            // Given last, the description takes its place first; the companion's place fails
            // after it.
            EXPECT_EQ(writeFiles({{at("c.~zl"), "datos nuevos"}, {at("c.tzl"), "nueva"}}),
                      at("c.~zl") + ": " + std::strerror(EIO));
            writerCalls = kSystemWriterCalls;
            if (description) {
                EXPECT_EQ(bytesOf(dir / "c.tzl"), "descripcion vieja");
            }
            if (companion) {
                EXPECT_EQ(bytesOf(dir / "c.~zl"), "datos viejos");
            }
            EXPECT_EQ(namesIn(dir), names);
        }
    // Without the exchange a write that works still replaces both, and leaves no old file.
    writerCalls = ways[1];
    failingRenames = -100;
    EXPECT_EQ(writeFiles({{at("c.tzl"), "nueva"}, {at("c.~zl"), "nuevos"}}), "");
    EXPECT_EQ(bytesOf(dir / "c.tzl"), "nueva");
    EXPECT_EQ(bytesOf(dir / "c.~zl"), "nuevos");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"c.tzl", "c.~zl"}));
}

// The data is synced before the file takes its place, the folder after.
std::vector<std::string> calls;
int recordSync(int fd) {
    struct stat st;
    ::fstat(fd, &st);
    calls.push_back(S_ISDIR(st.st_mode) ? "sync folder" : "sync file");
    return ::fsync(fd);
}
int recordExchange(const char* from, const char* to) {
    calls.push_back("exchange");
    return kSystemWriterCalls.exchange(from, to);
}
int recordRename(const char* from, const char* to) {
    calls.push_back("rename");
    return ::rename(from, to);
}

TEST_F(Writer, TheDataIsSyncedBeforeTheRenameAndTheFolderAfter) {
    put(dir / "viejo", "v");
    writerCalls = with([](WriterCalls& c) {
        c.fsync = recordSync;
        c.exchange = recordExchange;
        c.rename = recordRename;
    });
    calls.clear();
    EXPECT_EQ(writeFiles({{at("viejo"), "nuevo"}}), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"sync file", "exchange", "sync folder"}));
    calls.clear();
    EXPECT_EQ(writeFiles({{at("nuevo"), "nuevo"}}), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"sync file", "rename", "sync folder"}));
    EXPECT_EQ(bytesOf(dir / "viejo"), "nuevo");
}

// A name is bytes: one that is not UTF-8 is written as it is, and told with its bad bytes
// escaped.
TEST_F(Writer, ANameThatIsNotUtf8IsUsedAsItIs) {
    const std::string name = at("\xff\xfe.svg");
    EXPECT_EQ(writeFiles({{name, "svg"}}), "");
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"\xff\xfe.svg"});
    EXPECT_EQ(writeFiles({{at("no\xff/x\n.svg"), "svg"}}),
              at("no\\xFF/x\\x0A.svg") + ": No existe el fichero o el directorio");
}

TEST(PrintableName, KeepsUtf8AndEscapesTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"curva.tzl", "curva.tzl"},
        {"ñandú — 😀", "ñandú — 😀"},
        {"\xff.svg", "\\xFF.svg"},
        {"a\nb\tc\x7f", "a\\x0Ab\\x09c\\x7F"},
        {"\xc3", "\\xC3"},                            // cut short
        {"\xc0\xaf", "\\xC0\\xAF"},                   // overlong
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // beyond U+10FFFF
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(printableName(name), shown);
}

// A full disk, for real: a tmpfs of our own, filled up. The single file and the pair fail with
// the reason, leave the old files and no temporary.
TEST(WriterOnAFullDisk, FailsWithTheReasonAndLeavesTheOldFiles) {
    EXPECT_IN_PRIVATE_TMPFS(64, [](const fs::path& disk) -> std::string {
        put(disk / "keep.png", std::string(3000, 'k'));
        put(disk / "c.tzl", "descripcion");
        put(disk / "c.~zl", "datos");
        testfs::fillUp(disk);
        const std::string big(20000, 'n');
        std::string found;
        const std::string one = writeFiles({{(disk / "keep.png").string(), big}});
        if (one != (disk / "keep.png").string() + ": No queda espacio en el dispositivo")
            found += "one file: " + one + "\n";
        const std::string pair =
            writeFiles({{(disk / "c.tzl").string(), big}, {(disk / "c.~zl").string(), big}});
        if (pair.find(": No queda espacio en el dispositivo") == std::string::npos)
            found += "pair: " + pair + "\n";
        if (bytesOf(disk / "keep.png") != std::string(3000, 'k')) found += "keep.png changed\n";
        if (bytesOf(disk / "c.tzl") != "descripcion" || bytesOf(disk / "c.~zl") != "datos")
            found += "the pair changed\n";
        if (namesIn(disk) != std::set<std::string>{"c.tzl", "c.~zl", "keep.png", "relleno"})
            found += "a temporary was left\n";
        return found;
    });
}

} // namespace
