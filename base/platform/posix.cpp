#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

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

bool AppendToDescriptor(int fd, std::string_view data) {
    for (size_t done = 0; done < data.size();) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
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

namespace {

// Both kinds of lock, so that programs that lock with flock and programs that lock with fcntl are
// kept out alike; the open-file-description lock, unlike a process-owned fcntl lock, is not lost
// when another descriptor of the file in this process is closed.
bool LockWhole(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A link is followed to the file it names, so that Replace puts the new file there and leaves the
// link a link.
std::optional<std::string> RealPath(const std::string& native) {
    struct stat status;
    if (::lstat(native.c_str(), &status) != 0) return std::nullopt;
    if (!S_ISLNK(status.st_mode)) return native;
    char* resolved = ::realpath(native.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string real(resolved);
    std::free(resolved);
    return real;
}

std::string FolderOf(const std::string& native) {
    const size_t slash = native.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
}

// Makes a rename in `folder` durable.
void FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<HeldFile> HeldFile::Open(const std::string& path) {
    const std::optional<std::string> real = RealPath(NativePath(path));
    if (!real) return std::nullopt;
    // Another program's Replace may put a new file at the path between the open and the lock; the
    // lock then holds a file that has no name any more, and the hold is taken again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat named;
        // Only a regular file is opened at all: opening a device can have effects of its own.
        if (::stat(real->c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return std::nullopt;
        const int fd = ::open(real->c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return std::nullopt;
        struct stat held;
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || !LockWhole(fd)) {
            ::close(fd);
            return std::nullopt;
        }
        if (::stat(real->c_str(), &named) == 0 && SameFile(named, held)) {
            // Nobody else can be writing the new file while the file itself is held.
            ::unlink((*real + std::string(kNewFileSuffix)).c_str());
            return HeldFile(fd, *real);
        }
        ::close(fd);
    }
    return std::nullopt;
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)),
      new_(std::exchange(other.new_, kClosed)),
      path_(std::move(other.path_)) {}

HeldFile::~HeldFile() {
    AbandonReplace();
    if (handle_ != kClosed) ::close(static_cast<int>(handle_));
}

bool HeldFile::ReadAll(std::string& content) {
    if (detail::HeldFileOperationMustFail()) return false;
    const int fd = static_cast<int>(handle_);
    if (fd == kClosed || ::lseek(fd, 0, SEEK_SET) != 0) return false;
    // Past what a string holds, or past the memory left, it throws: the caller tells these apart
    // from a file it cannot read.
    return ReadFromDescriptor(fd, content);
}

bool HeldFile::BeginReplace() {
    const int heldFd = static_cast<int>(handle_);
    struct stat old;
    if (heldFd == kClosed || new_ != kClosed || ::fstat(heldFd, &old) != 0) return false;

    // Made exclusively: a file of that name that the hold could not remove is never overwritten.
    if (detail::HeldFileOperationMustFail()) return false;
    const std::string newPath = path_ + std::string(kNewFileSuffix);
    const int fd = ::open(newPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    new_ = fd;
    // The owner only where this process may give it (root, or the owner itself); the mode after
    // the owner, since a change of owner clears the set-id bits. Locked before it takes the name,
    // so that whoever opens the name next finds it held.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0 || !LockWhole(fd)) {
        AbandonReplace();
        return false;
    }
    return true;
}

bool HeldFile::Write(std::string_view piece) {
    if (new_ == kClosed) return false;
    if (detail::HeldFileOperationMustFail() || !AppendToDescriptor(static_cast<int>(new_), piece)) {
        AbandonReplace();
        return false;
    }
    return true;
}

bool HeldFile::CommitReplace() {
    if (new_ == kClosed) return false;
    const std::string newPath = path_ + std::string(kNewFileSuffix);
    if (detail::HeldFileOperationMustFail() || ::fsync(static_cast<int>(new_)) != 0 ||
        detail::HeldFileOperationMustFail() || ::rename(newPath.c_str(), path_.c_str()) != 0) {
        AbandonReplace();
        return false;
    }
    ::close(static_cast<int>(handle_));
    handle_ = std::exchange(new_, kClosed);
    // The name holds the new bytes from here on. A folder that cannot be flushed leaves the rename
    // to the file system's own time: after a crash the name holds the old bytes or the new ones.
    if (!detail::HeldFileOperationMustFail()) FlushFolder(FolderOf(path_));
    return true;
}

bool HeldFile::Replace(std::string_view content) {
    return BeginReplace() && Write(content) && CommitReplace();
}

bool HeldFile::RewriteInPlace(std::string_view content) {
    const int fd = static_cast<int>(handle_);
    return fd != kClosed && WriteToDescriptor(fd, content, 0) &&
           ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
}

bool HeldFile::CanHold(const std::string& path) {
    const std::optional<std::string> real = RealPath(NativePath(path));
    struct stat named;
    if (!real || ::stat(real->c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    const int fd = ::open(real->c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool locked = LockWhole(fd);
    const int lockError = errno;
    ::close(fd);
    errno = lockError;
    return locked;
}

FileError LastFileError() {
    switch (errno) {
        case EACCES:
        case EPERM:
        case EROFS:
            return FileError::kAccessDenied;
        case EWOULDBLOCK:
            return FileError::kHeld;
        case ENOSPC:
        case EDQUOT:
            return FileError::kNoRoom;
        default:
            return FileError::kOther;
    }
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(NativePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void HeldFile::AbandonReplace() {
    if (new_ == kClosed) return;
    ::unlink((path_ + std::string(kNewFileSuffix)).c_str());
    ::close(static_cast<int>(std::exchange(new_, kClosed)));
}

namespace detail {
void SetInjectedError() {
    errno = EIO;
}

void DieAbruptly() {
    (void)std::raise(SIGKILL);
    std::_Exit(137);
}
}  // namespace detail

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
