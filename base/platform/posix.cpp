#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/fault.h"
#include "platform/platform.h"
#include "platform/posix_codepage.h"
#include "platform/posix_files.h"
#include "platform/profile_reader.h"

namespace qent::platform {

namespace {

constexpr int kClosed = -1;

// Only a regular file is opened: without O_NONBLOCK the open of a FIFO would wait for a writer.
// A regular file's reads do not heed the flag, so it stays.
int OpenRegularFile(const std::string& nativePath) {
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return kClosed;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return kClosed;
    }
    return fd;
}

long long ReadPiece(int fd, char* buffer, size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool ReadFromDescriptor(int fd, std::string& content) {
    content.clear();
    struct stat status;
    if (::fstat(fd, &status) == 0) {
        if (static_cast<uint64_t>(status.st_size) > kLargestWholeFile)
            throw std::length_error("file too large to hold");
        content.reserve(static_cast<size_t>(status.st_size));
    }
    char chunk[65536];
    for (;;) {
        const long long got = ReadPiece(fd, chunk, sizeof chunk);
        if (got < 0) return false;
        if (got == 0) return true;
        // A file that grows while it is read is held to the same limit.
        if (content.size() + static_cast<size_t>(got) > kLargestWholeFile)
            throw std::length_error("file too large to hold");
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
    const int fd = OpenRegularFile(nativePath);
    if (fd < 0) return std::nullopt;
    std::string content;
    bool read = false;
    try {
        read = ReadFromDescriptor(fd, content);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (!read) return std::nullopt;
    return content;
}

std::optional<InputFile> InputFile::Open(const std::string& path) {
    const int fd = OpenRegularFile(NativePath(path));
    if (fd < 0) return std::nullopt;
    return InputFile(fd);
}

InputFile::InputFile(InputFile&& other) noexcept : handle_(other.handle_), atEnd_(other.atEnd_) {
    other.handle_ = kClosed;
}

InputFile::~InputFile() {
    if (handle_ != kClosed) ::close(static_cast<int>(handle_));
}

long long InputFile::Read(char* buffer, size_t size) {
    if (atEnd_) return 0;
    const long long got = ReadPiece(static_cast<int>(handle_), buffer, size);
    atEnd_ = got >= 0 && static_cast<size_t>(got) < size;
    return got;
}

bool InputFile::Rewind() {
    atEnd_ = false;
    return ::lseek(static_cast<int>(handle_), 0, SEEK_SET) == 0;
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    std::optional<InputFile> source = InputFile::Open(from);
    if (!source) return false;
    const int fd = ::open(NativePath(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    char chunk[65536];
    bool copied = true;
    off_t offset = 0;
    for (;;) {
        const long long got = source->Read(chunk, sizeof chunk);
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        if (!WriteToDescriptor(fd, std::string_view(chunk, static_cast<size_t>(got)), offset)) {
            copied = false;
            break;
        }
        offset += static_cast<off_t>(got);
    }
    return ::close(fd) == 0 && copied;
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

namespace {

// What Windows makes of an INI file name: a name without a folder part names a file in the Windows
// folder, any other path is made full. Counted in UTF-16 units, as the platform's call counts them.
struct ProfilePath {
    bool inWindowsFolder;
    size_t fullUnits;
};

ProfilePath ExamineProfilePath(const std::string& path) {
    const std::u16string wide = DecodeCodePage(AnsiCodePage(), path);
    if (wide.find_first_of(u"\\/") == std::u16string::npos) return {true, 0};
    if (wide[0] == u'\\' || wide[0] == u'/') return {false, wide.size()};
    char folder[PATH_MAX] = {};
    if (::getcwd(folder, sizeof folder) == nullptr) return {false, SIZE_MAX};
    return {false, DecodeCodePage(65001, folder).size() + 1 + wide.size()};
}

// The file as the reads see it. Windows reads a missing file in an existing folder as an empty
// one; anything else that cannot be opened differs from that in a detail (see ParsedProfile).
ParsedProfile ReadProfileFile(const std::string& path) {
    const ProfilePath where = ExamineProfilePath(path);
    // The Windows folder is there, and holds no project's INI file.
    if (where.inWindowsFolder) return ParseProfile({}, true, AnsiCodePage());
    if (where.fullUnits >= kMaxPathChars) return ParseProfile({}, false, AnsiCodePage());
    try {
        const std::optional<std::string> content = ReadWholeFile(path);
        if (content) return ParseProfile(*content, true, AnsiCodePage());
    } catch (const std::length_error&) {
        return ParseProfile({}, false, AnsiCodePage());
    } catch (const std::bad_alloc&) {
        return ParseProfile({}, false, AnsiCodePage());
    }
    const std::string native = NativePath(path);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    struct stat status;
    const bool missingFile = ::stat(native.c_str(), &status) != 0 && errno == ENOENT &&
                             ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    return ParseProfile({}, missingFile, AnsiCodePage());
}

}  // namespace

struct ProfileFile::Parsed {
    ParsedProfile profile;
};

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

ProfileFile::~ProfileFile() = default;

uint32_t ProfileFile::GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                uint32_t size) {
    if (!parsed_) parsed_ = std::make_unique<Parsed>(Parsed{ReadProfileFile(path_)});
    return ReadProfileString(parsed_->profile, section, key, defaultValue, buffer, size);
}

uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const std::string& path) {
    return ProfileFile(path).GetString(section, key, defaultValue, buffer, size);
}

}  // namespace qent::platform
