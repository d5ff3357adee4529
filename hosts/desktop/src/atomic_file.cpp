// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace brumvik::play {

namespace fs = std::filesystem;

bool replace_file(const std::string &path, const std::string &text, std::string *error) {
    std::string part = path + ".XXXXXX";
    const int fd = ::mkstemp(part.data());
    if (fd < 0) {
        *error = "cannot write " + part + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    ::fchmod(fd, 0644);
    if (::close(fd) != 0 || written != text.size()) {
        ::unlink(part.c_str());
        *error = "cannot write " + part;
        return false;
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
        ::unlink(part.c_str());
        *error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace brumvik::play
