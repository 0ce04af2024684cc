#include "files/fileio.h"

#include "files/reasons.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int exchangeNames(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
}

// The fault of a file of type `mode` where a regular file belongs; 0 for a regular file.
int typeFault(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    if (S_ISDIR(mode)) return EISDIR;
    if (S_ISFIFO(mode)) return kFaultFifo;
    if (S_ISSOCK(mode)) return kFaultSocket;
    return kFaultDevice;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Writes all of `bytes` to `fd`; returns 0 or the errno of the failure (a write that makes
// no progress is a full disk).
int writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = writerCalls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A new name beside `target` ("<folder>.trazola-<pid>-<n><suffix>", short and hidden, so
// that a target name of any length allowed has one) made by `make`, which returns 0, EEXIST
// to try the next name, or another errno to give up.
template <class Make>
int makeBeside(const std::string& target, const char* suffix, std::string& name, Make make) {
    const std::string folder = folderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + ".trazola-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
               suffix;
        const int e = make(name);
        if (e != EEXIST) return e;
    }
    return EEXIST;
}

// One file of a write: where it goes and what it has become.
struct Target {
    explicit Target(const FileOutput& o) : output(&o) {}
    const FileOutput* output;
    std::string real; // the file written: the name after every link is followed
    bool exists = false;
    struct stat old {};
    std::string temporary; // the new file, until it takes its place; then the old one
    std::string backup;    // the old file under a hard link, where names cannot be exchanged
    enum class Placed { No, New, Exchanged, Renamed } placed = Placed::No;
};

// Follows the links of `path` to the name of the file it writes; 0 or the errno.
int followLinks(const std::string& path, std::string& real) {
    real = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(real.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        std::string to(static_cast<std::size_t>(st.st_size) + 256, '\0');
        const ssize_t n = ::readlink(real.c_str(), to.data(), to.size());
        if (n < 0) return errno;
        to.resize(static_cast<std::size_t>(n));
        real = to.starts_with('/') ? to : folderOf(real) + to;
    }
    return ELOOP;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a target is, and whether it may be written; 0 or the fault.
int examine(Target& t, const std::vector<std::string>& readFrom) {
    if (const int e = followLinks(t.output->path, t.real)) return e;
    t.exists = ::stat(t.real.c_str(), &t.old) == 0;
    if (!t.exists) return errno == ENOENT ? 0 : errno;
    if (const int e = typeFault(t.old.st_mode)) return e;
    // A file nobody may write is refused, also when root could replace it.
    if ((t.old.st_mode & 0222) == 0) return kFaultReadOnlyFile;
    if (::access(t.real.c_str(), W_OK) != 0) return errno;
    for (const std::string& input : readFrom) {
        struct stat in;
        if (::stat(input.c_str(), &in) == 0 && sameFile(in, t.old)) return kFaultSameAsInput;
    }
    return 0;
}

// Writes the temporary of `t`, synced and closed; 0 or the errno. On failure nothing is left.
int writeTemporary(Target& t) {
    int fd = -1;
    const int e = makeBeside(t.real, ".part", t.temporary, [&](const std::string& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, t.exists ? 0600 : 0666);
        return fd < 0 ? errno : 0;
    });
    if (e != 0) {
        t.temporary.clear();
        return e;
    }
    int error = 0;
    if (t.exists) {
        // The owner may be kept only by root; the permission bits always.
        if (::fchown(fd, t.old.st_uid, t.old.st_gid) != 0) {
            // Not root: the new file is the user's own, as the old one was.
        }
        if (::fchmod(fd, t.old.st_mode & 07777) != 0) error = errno;
    }
    if (error == 0) error = writeAll(fd, t.output->bytes);
    if (error == 0 && writerCalls.fsync(fd) != 0) error = errno;
    if (writerCalls.close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(t.temporary.c_str());
        t.temporary.clear();
    }
    return error;
}

// Puts the temporary of `t` in place; 0 or the errno, with nothing changed on failure.
int place(Target& t) {
    if (!t.exists) {
        if (writerCalls.rename(t.temporary.c_str(), t.real.c_str()) != 0) return errno;
        t.placed = Target::Placed::New;
        return 0;
    }
    if (writerCalls.exchange(t.temporary.c_str(), t.real.c_str()) == 0) {
        t.placed = Target::Placed::Exchanged;
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // No exchange here: the old file stays under a second name until the write has ended.
    const int linked = makeBeside(t.real, ".old", t.backup, [&](const std::string& name) {
        return ::link(t.real.c_str(), name.c_str()) == 0 ? 0 : errno;
    });
    if (linked != 0) t.backup.clear();
    if (writerCalls.rename(t.temporary.c_str(), t.real.c_str()) != 0) {
        const int e = errno;
        if (!t.backup.empty()) ::unlink(t.backup.c_str());
        t.backup.clear();
        return e;
    }
    t.temporary.clear();
    t.placed = Target::Placed::Renamed;
    return 0;
}

// Takes back what place did: the old file where it was, the new one under the temporary name.
void takeBack(Target& t) {
    switch (t.placed) {
    case Target::Placed::New:
        writerCalls.rename(t.real.c_str(), t.temporary.c_str());
        break;
    case Target::Placed::Exchanged:
        writerCalls.exchange(t.temporary.c_str(), t.real.c_str());
        break;
    case Target::Placed::Renamed:
        if (!t.backup.empty() && writerCalls.rename(t.backup.c_str(), t.real.c_str()) == 0)
            t.backup.clear();
        break;
    case Target::Placed::No:
        break;
    }
    t.placed = Target::Placed::No;
}

// Removes the temporaries and backups left (the new files of a failed write, the old files of
// a finished one).
void removeLeftovers(std::vector<Target>& targets) {
    for (Target& t : targets) {
        if (t.placed == Target::Placed::New) t.temporary.clear(); // it is the target now
        for (const std::string* name : {&t.temporary, &t.backup})
            if (!name->empty()) ::unlink(name->c_str());
    }
}

void syncFolder(const std::string& file) {
    const std::string folder = folderOf(file);
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // A folder that cannot be synced (some file systems refuse) still holds the new name.
    writerCalls.fsync(fd);
    ::close(fd);
}

// The first fault of the targets before anything is written: their own, or two that are one.
std::string examineAll(std::vector<Target>& targets, const std::vector<std::string>& readFrom) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Target& t = targets[i];
        if (const int e = examine(t, readFrom)) return fileFailure(t.output->path, e);
        for (std::size_t j = 0; j < i; ++j)
            if (targets[j].real == t.real ||
                (t.exists && targets[j].exists && sameFile(targets[j].old, t.old)))
                return fileFailure(t.output->path, kFaultOneFileTwice);
    }
    return {};
}

} // namespace

WriterCalls writerCalls = {::write, ::fsync, ::close, ::rename, exchangeNames};
const WriterCalls kSystemWriterCalls = {::write, ::fsync, ::close, ::rename, exchangeNames};

bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

int readableFileFault(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno;
    return typeFault(st.st_mode);
}

int readFileBytes(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    if (const int e = readableFileFault(path)) return e;
    // O_NONBLOCK: should the name have become a pipe since the look, the open does not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st;
    const int fault = ::fstat(fd, &st) != 0 ? errno : typeFault(st.st_mode);
    if (fault != 0) {
        ::close(fd);
        return fault;
    }
    bytes.resize(limit + 1);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            bytes.clear();
            return error;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return 0;
}

std::string writeFiles(const std::vector<FileOutput>& outputs,
                       const std::vector<std::string>& readFrom) {
    std::vector<Target> targets;
    for (const FileOutput& o : outputs)
        targets.emplace_back(o);
    if (std::string why = examineAll(targets, readFrom); !why.empty()) return why;
    for (Target& t : targets)
        if (const int e = writeTemporary(t)) {
            removeLeftovers(targets);
            return fileFailure(t.output->path, e);
        }
    // The last first: a pair gives its description first, so it is the last to change.
    for (std::size_t i = targets.size(); i-- > 0;)
        if (const int e = place(targets[i])) {
            for (std::size_t j = i + 1; j < targets.size(); ++j)
                takeBack(targets[j]);
            removeLeftovers(targets);
            return fileFailure(targets[i].output->path, e);
        }
    removeLeftovers(targets);
    for (const Target& t : targets)
        syncFolder(t.real);
    return {};
}
