#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fault.h"
#include "platform/platform.h"
#include "platform/posix_codepage.h"
#include "platform/posix_files.h"
#include "platform/profile_reader.h"

namespace qent::platform {

namespace {

constexpr int kClosed = -1;

bool ReadFromDescriptor(int fd, std::string& content) {
    content.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        content.append(chunk, static_cast<size_t>(got));
    }
}

bool WriteToDescriptor(int fd, std::string_view data, off_t offset) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

bool MakeFolders(const std::string& nativePath) {
    for (size_t at = nativePath.find('/', 1); at != std::string::npos; at = nativePath.find('/', at + 1)) {
        const std::string folder = nativePath.substr(0, at);
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    return ReadNativeFile(NativePath(path));
}

std::optional<std::string> ReadNativeFile(const std::string& nativePath) {
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    const bool read = ReadFromDescriptor(fd, content);
    ::close(fd);
    if (!read) return std::nullopt;  // a directory opens, but does not read
    return content;
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    const std::optional<std::string> content = ReadWholeFile(from);
    if (!content) return false;
    const int fd = ::open(NativePath(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool wrote = WriteToDescriptor(fd, *content, 0);
    return ::close(fd) == 0 && wrote;
}

bool AppendToFile(const std::string& path, std::string_view data) {
    const std::string native = NativePath(path);
    MakeFolders(native);
    const int fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const ssize_t wrote = ::write(fd, data.data(), data.size());
    return ::close(fd) == 0 && wrote == static_cast<ssize_t>(data.size());
}

std::optional<HeldFile> HeldFile::Open(const std::string& path) {
    const int fd = ::open(NativePath(path).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Locks are advisory here: the exclusive lock keeps out every opener that asks for one, as
    // every rewrite of a settings file by this library does.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return HeldFile(fd);
}

HeldFile::HeldFile(HeldFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kClosed;
}

HeldFile::~HeldFile() {
    if (handle_ != kClosed) ::close(static_cast<int>(handle_));
}

bool HeldFile::ReadAll(std::string& content) {
    if (detail::HeldFileOperationMustFail()) return false;
    return ::lseek(static_cast<int>(handle_), 0, SEEK_SET) == 0 &&
           ReadFromDescriptor(static_cast<int>(handle_), content);
}

bool HeldFile::Reserve(uint64_t size) {
    if (detail::HeldFileOperationMustFail()) return false;
    struct stat status;
    if (::fstat(static_cast<int>(handle_), &status) != 0) return false;
    if (static_cast<uint64_t>(status.st_size) >= size) return true;
    const int result = ::posix_fallocate(static_cast<int>(handle_), 0, static_cast<off_t>(size));
    if (result == 0) return true;
    // A file system without allocation: grow the file, and let a failed write be rolled back.
    if (result == EOPNOTSUPP || result == EINVAL)
        return ::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) == 0;
    return false;
}

bool HeldFile::WriteAt(uint64_t offset, std::string_view data) {
    if (detail::HeldFileOperationMustFail()) return false;
    return WriteToDescriptor(static_cast<int>(handle_), data, static_cast<off_t>(offset));
}

bool HeldFile::Resize(uint64_t size) {
    if (detail::HeldFileOperationMustFail()) return false;
    return ::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) == 0;
}

bool HeldFile::Flush() {
    if (detail::HeldFileOperationMustFail()) return false;
    return ::fsync(static_cast<int>(handle_)) == 0;
}

uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const std::string& path) {
    const std::optional<std::string> content = ReadWholeFile(path);
    if (content) return ReadProfileString(*content, true, section, key, defaultValue, buffer, size, AnsiCodePage());
    // Windows reads a missing file in an existing folder as an empty one; anything else that
    // cannot be opened differs from that in a detail (see ReadProfileString).
    const std::string native = NativePath(path);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    struct stat status;
    const bool missingFile = ::stat(native.c_str(), &status) != 0 && errno == ENOENT &&
                             ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    return ReadProfileString({}, missingFile, section, key, defaultValue, buffer, size, AnsiCodePage());
}

}  // namespace qent::platform
