#include "files/fileio.h"

#include "files/reasons.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string reason(int error) {
    return systemReason(error);
}

// Writes all of `bytes` to `fd`; returns 0 or the errno of the failure.
int writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A new temporary file in the directory of `target` (a short hidden name, so that a target
// name of any length allowed has one), written whole and flushed. On success `tmp` names it;
// on failure nothing is left behind and the result is the errno.
int writeTemporary(const std::string& target, const std::string& bytes, std::string& tmp) {
    const std::size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = dir + ".trazola-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
              ".part";
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        int error = writeAll(fd, bytes);
        if (error == 0 && ::fsync(fd) != 0) error = errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error != 0) ::unlink(tmp.c_str());
        return error;
    }
    return EEXIST;
}

} // namespace

bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string readFileBytes(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    // Without O_NONBLOCK a pipe or a terminal named like a curve file would wait for a writer
    // that never comes; so it reads what is there (a pipe without a writer: nothing) and the
    // check of the pair refuses it. A regular file reads the same either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return reason(errno);
    bytes.resize(limit + 1);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            bytes.clear();
            return reason(error);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return {};
}

std::string writeFilePair(const std::string& firstPath, const std::string& firstBytes,
                          const std::string& secondPath, const std::string& secondBytes) {
    std::string firstTmp, secondTmp;
    if (const int e = writeTemporary(firstPath, firstBytes, firstTmp))
        return firstPath + ": " + reason(e);
    if (const int e = writeTemporary(secondPath, secondBytes, secondTmp)) {
        ::unlink(firstTmp.c_str());
        return secondPath + ": " + reason(e);
    }
    // A rename onto a directory fails; find that out before either target is replaced, so
    // that the pair is never left half old and half new.
    for (const std::string* target : {&firstPath, &secondPath}) {
        struct stat st;
        if (::stat(target->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            ::unlink(firstTmp.c_str());
            ::unlink(secondTmp.c_str());
            return *target + ": " + reason(EISDIR);
        }
    }
    if (::rename(firstTmp.c_str(), firstPath.c_str()) != 0) {
        const int e = errno;
        ::unlink(firstTmp.c_str());
        ::unlink(secondTmp.c_str());
        return firstPath + ": " + reason(e);
    }
    if (::rename(secondTmp.c_str(), secondPath.c_str()) != 0) {
        const int e = errno;
        ::unlink(secondTmp.c_str());
        return secondPath + ": " + reason(e);
    }
    return {};
}

std::string writeFileAtomic(const std::string& path, const std::string& bytes) {
    std::string tmp;
    if (const int e = writeTemporary(path, bytes, tmp)) return path + ": " + reason(e);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        ::unlink(tmp.c_str());
        return path + ": " + reason(EISDIR);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return path + ": " + reason(e);
    }
    return {};
}
