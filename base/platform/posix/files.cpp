#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"
#include "text/text.h"

namespace qent::platform {

namespace {
constexpr int kClosed = -1;
}  // namespace

// Without O_NONBLOCK the open of a FIFO would wait for a writer. A regular file's reads do not
// heed the flag, so it stays.
int OpenRegularFile(const char* nativePath) {
    const int fd = ::open(nativePath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return kClosed;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return kClosed;
    }
    return fd;
}

namespace {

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

}  // namespace

bool WriteAll(int fd, std::string_view data) {
    for (size_t done = 0; done < data.size();) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

namespace {

bool MakeFolders(const std::string& nativePath) {
    for (size_t at = nativePath.find('/', 1); at != std::string::npos; at = nativePath.find('/', at + 1)) {
        const std::string folder = nativePath.substr(0, at);
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

NativeName::NativeName(const std::string& path) : name_(room_) {
    if (!AsciiNativePath(path, room_, sizeof room_)) {
        converted_ = NativePath(path);
        name_ = converted_.c_str();
    }
}

bool IsRootedPath(std::string_view path) {
    return !path.empty() && path[0] == '/';
}

std::string_view NativeLineEnd() {
    return "\n";
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    if (detail::PlatformCallFails(PlatformCall::kReadWhole, path)) return std::nullopt;
    return ReadNativeFile(NativeName(path).c_str());
}

std::optional<std::string> ReadNativeFile(const char* nativePath) {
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
    if (detail::PlatformCallFails(PlatformCall::kOpen, path)) return std::nullopt;
    const int fd = OpenRegularFile(NativeName(path).c_str());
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
    if (detail::PlatformCallFails(PlatformCall::kRead, {})) return -1;
    const long long got = ReadPiece(static_cast<int>(handle_), buffer, size);
    atEnd_ = got >= 0 && static_cast<size_t>(got) < size;
    return got;
}

bool InputFile::Rewind() {
    atEnd_ = false;
    if (detail::PlatformCallFails(PlatformCall::kRead, {})) return false;
    return ::lseek(static_cast<int>(handle_), 0, SEEK_SET) == 0;
}

bool AppendToFile(const std::string& path, std::string_view data) {
    if (detail::PlatformCallFails(PlatformCall::kAppend, path)) return false;
    const NativeName native(path);
    MakeFolders(native.c_str());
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

// Both kinds of lock again, shared: a program that holds the file for itself keeps them out, and
// they keep out only such a program, not another that takes them as well.
bool LockWholeShared(int fd) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return false;
    struct flock whole = {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<std::string> RealPath(const char* native) {
    struct stat status;
    if (::lstat(native, &status) != 0) return std::nullopt;
    if (!S_ISLNK(status.st_mode)) return std::string(native);
    char* resolved = ::realpath(native, nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string real(resolved);
    std::free(resolved);
    return real;
}

std::string NativeFolderOf(const std::string& nativePath) {
    const std::string_view folder = text::FolderOf(nativePath, "/");
    return folder.empty() ? std::string(".") : std::string(folder);
}

void FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    FlushToDisk(fd, folder);
    ::close(fd);
}

bool FlushToDisk(int fd, std::string_view path, std::string_view suffix) {
    detail::NotePlatformCall(PlatformCall::kFlush, path, suffix);
    return ::fsync(fd) == 0;
}

bool RenameOver(const char* from, const char* to) {
    detail::NotePlatformCall(PlatformCall::kRename, to);
    return ::rename(from, to) == 0;
}

std::optional<HeldFile> HeldFile::Open(const std::string& path) {
    if (detail::PlatformCallFails(PlatformCall::kOpen, path)) return std::nullopt;
    std::optional<std::string> real = RealPath(NativeName(path).c_str());
    if (!real) return std::nullopt;
    // Made before anything is opened: memory that runs short past the open would keep the hold.
    const std::string leftover = *real + std::string(kNewFileSuffix);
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
            ::unlink(leftover.c_str());
            return HeldFile(fd, std::move(*real));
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
    if (detail::HeldFileStepFails()) return false;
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
    if (detail::HeldFileStepFails()) return false;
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
    if (detail::HeldFileStepFails() || !WriteAll(static_cast<int>(new_), piece)) {
        AbandonReplace();
        return false;
    }
    return true;
}

bool HeldFile::CommitReplace() {
    if (new_ == kClosed) return false;
    const std::string newPath = path_ + std::string(kNewFileSuffix);
    // Made before the rename, after which memory that runs short must not turn a done replace
    // into a failure.
    const std::string folder = NativeFolderOf(path_);
    if (detail::HeldFileStepFails() || !FlushToDisk(static_cast<int>(new_), path_, kNewFileSuffix) ||
        detail::HeldFileStepFails()) {
        AbandonReplace();
        return false;
    }
    // The old file stays held through the rename: whoever opens the name meanwhile is refused.
    detail::PauseBeforeRename();
    if (!RenameOver(newPath.c_str(), path_.c_str())) {
        AbandonReplace();
        return false;
    }
    ::close(static_cast<int>(handle_));
    handle_ = std::exchange(new_, kClosed);
    // The name holds the new bytes from here on. A folder that cannot be flushed leaves the rename
    // to the file system's own time: after a crash the name holds the old bytes or the new ones.
    if (!detail::HeldFileStepFails()) FlushFolder(folder);
    return true;
}

bool HeldFile::Replace(std::string_view content) {
    return BeginReplace() && Write(content) && CommitReplace();
}

bool HeldFile::RewriteInPlace(std::string_view content) {
    const int fd = static_cast<int>(handle_);
    // The new bytes first, the tail cut after them: a failure on the way leaves the file no shorter.
    return fd != kClosed && !detail::HeldFileStepFails() && ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, content) &&
           !detail::HeldFileStepFails() && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
           FlushToDisk(fd, path_);
}

bool HeldFile::CanHold(const std::string& path) {
    const std::optional<std::string> real = RealPath(NativeName(path).c_str());
    struct stat named;
    if (!real || ::stat(real->c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    const int fd = ::open(real->c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool locked = LockWholeShared(fd);
    const int lockError = errno;
    ::close(fd);
    errno = lockError;
    return locked;
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(NativeName(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Takes no memory: it also runs while memory that ran short unwinds the call. A name longer than
// the system takes could not have been made.
void HeldFile::AbandonReplace() {
    if (new_ == kClosed) return;
    char newPath[PATH_MAX];
    if (path_.size() + kNewFileSuffix.size() < sizeof newPath) {
        std::memcpy(newPath, path_.data(), path_.size());
        std::memcpy(newPath + path_.size(), kNewFileSuffix.data(), kNewFileSuffix.size());
        newPath[path_.size() + kNewFileSuffix.size()] = '\0';
        ::unlink(newPath);
    }
    ::close(static_cast<int>(std::exchange(new_, kClosed)));
}

}  // namespace qent::platform
