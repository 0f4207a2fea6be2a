/*
 * Writes, reads, lists and renames files through POSIX calls and std::filesystem, reporting
 * failures in return values. A write goes temporary file, fsync, rename, directory fsync, in that
 * order; a read checks the open descriptor, then fills a buffer up to a cap.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine::files {
namespace fs = std::filesystem;

std::string WriteAtomic(const std::string& path, std::string_view bytes) {
    fs::path target(path);
    fs::path dir = target.parent_path();
    // A bare file name has no parent path; the directory is opened below.
    if (dir.empty()) dir = ".";
    // Beside the target, because rename replaces atomically only within one filesystem.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    // Never through a link planted in its place, never into a file of that name (left by a
    // killed process that had our id): that one goes first.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kFlags, 0644);
    if (fd < 0) return "cannot create " + tmp + ": " + std::strerror(errno);
    size_t off = 0;
    // write may take fewer bytes than asked, so off advances by what it took; after EINTR the same
    // range is tried again.
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string err = "cannot write " + tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return err;
        }
        off += static_cast<size_t>(n);
    }
    // Flushed before the rename: otherwise a crash could leave the target name on a file whose
    // data never reached the disk.
    if (::fsync(fd) != 0) {
        std::string err = "cannot flush " + tmp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return err;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string err = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return err;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already under the target name, so failing to open the directory is not
    // reported.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

std::optional<std::string> ReadAll(const std::string& path, std::string* error, size_t max_bytes) {
    auto fail = [&](const std::string& what) -> std::optional<std::string> {
        if (error) *error = what;
        return std::nullopt;
    };
    // Not blocking: opening a pipe for reading would wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail("cannot open " + path + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asking the descriptor, not the path, means the file checked is the file read.
    if (::fstat(fd, &st) != 0) return fail("cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(path + " is not a regular file");
    auto too_large = [&] {
        return fail(path + " is larger than " + std::to_string(max_bytes) +
                    " bytes, the most a file of its kind may hold");
    };
    if (static_cast<uint64_t>(st.st_size) > max_bytes) return too_large();
    std::string out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // Read to the end, not only the size seen: the file may have grown since, never past the cap.
    for (;;) {
        // A full buffer does not prove the file has ended, so it grows until read returns 0. With
        // a cap of 100, a 100-byte file gets a 101-byte buffer and ends on 0, while a 101st byte
        // fills it and is refused.
        if (got == out.size()) {
            if (out.size() > max_bytes) return too_large();
            out.resize(std::min(max_bytes + 1, std::max<size_t>(out.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot read " + path + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > max_bytes) return too_large();
    out.resize(got);
    return out;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool MakeDirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories also returns false when the directory already exists, so the answer comes
    // from looking afterwards.
    return fs::is_directory(path, ec);
}

std::string MoveAside(const std::string& path, const std::string& suffix) {
    std::string candidate = path + suffix;
    // For "a.json" and ".bad" the names tried are "a.json.bad", "a.json.bad.1", "a.json.bad.2" and
    // so on.
    for (int i = 1; Exists(candidate) && i < 10000; ++i) candidate = path + suffix + "." + std::to_string(i);
    std::error_code ec;
    fs::rename(path, candidate, ec);
    return ec ? std::string() : candidate;
}

std::vector<std::string> List(const std::string& dir, const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    // An error ends the walk, so a missing directory gives an empty list. The extension is
    // compared with its dot, as in ".json".
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (it->path().extension() == extension) out.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine::files
