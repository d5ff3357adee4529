// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brumvik::tool {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool fail(const std::string &path, const std::string &why, std::string *error) {
    *error = path + ": " + why;
    return false;
}

}  // namespace

bool read_bounded(const std::string &path, size_t limit, std::string *text, std::string *error) {
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) return fail(path, std::string("cannot read: ") + std::strerror(errno), error);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return fail(path, std::string("cannot read: ") + std::strerror(errno), error);
    if (S_ISDIR(info.st_mode)) return fail(path, "is a folder, not a file", error);
    if (!S_ISREG(info.st_mode))
        return fail(path, "is not a regular file (a device, FIFO or socket)", error);
    // The size is only a hint: the file may grow while it is read.
    std::string bytes;
    bytes.resize(std::min<size_t>(static_cast<size_t>(info.st_size), limit) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit) break;
            bytes.resize(std::min(limit + 1, got * 2));
        }
        const ssize_t n = ::read(file.fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(path, std::string("cannot read: ") + std::strerror(errno), error);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > limit) return fail(path, "is larger than " + std::to_string(limit) + " bytes", error);
    if (got == 0) return fail(path, "is empty", error);
    bytes.resize(got);
    *text = std::move(bytes);
    return true;
}

}  // namespace brumvik::tool
