// A small file system of our own that fills up: a tmpfs mounted in a private mount namespace
// of a child process, so that a full disk can be produced without touching any folder of the
// machine. Needs root (or a user namespace that allows the mount); otherwise the case is
// skipped with its reason.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testfs {

// Fills the file system of `folder` with a file of its own until no byte more fits.
inline void fillUp(const std::filesystem::path& folder) {
    const int fd = ::open((folder / "relleno").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    const std::string block(4096, 'r');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// Runs `check` in a child process with a new, empty tmpfs of `kibibytes` KiB mounted at a
// fresh folder, seen by that child only. `check` returns an empty text when everything held,
// else what failed; that text is the result here. A child that cannot mount returns the
// reason with the prefix "SKIP: ".
inline std::string
inPrivateTmpfs(int kibibytes,
               const std::function<std::string(const std::filesystem::path&)>& check) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "trazola-tmpfs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return std::string("mkdtemp: ") + std::strerror(errno);
    int pipe[2];
    if (::pipe(pipe) != 0) return std::string("pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string result;
        const std::string size = "size=" + std::to_string(kibibytes) + "k";
        if (::unshare(CLONE_NEWNS) != 0)
            result = std::string("SKIP: no private mount namespace (unshare -m): ") +
                     std::strerror(errno) + "; the full disk needs root";
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 ::mount("tmpfs", tmpl.c_str(), "tmpfs", 0, size.c_str()) != 0)
            result = std::string("SKIP: no tmpfs can be mounted: ") + std::strerror(errno);
        else
            result = check(tmpl);
        if (!result.empty() && ::write(pipe[1], result.data(), result.size()) < 0) result.clear();
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string result;
    char block[512];
    for (ssize_t n; (n = ::read(pipe[0], block, sizeof block)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.append(block, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(tmpl, ignored);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed";
    return result;
}

} // namespace testfs

// Runs `check` in a private tmpfs (testfs::inPrivateTmpfs) and fails the case with what it
// found, or skips it with its reason.
#define EXPECT_IN_PRIVATE_TMPFS(kibibytes, check)                                                  \
    do {                                                                                           \
        const std::string found_ = testfs::inPrivateTmpfs(kibibytes, check);                       \
        if (found_.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << found_.substr(6);                      \
        EXPECT_EQ(found_, "");                                                                     \
    } while (false)
