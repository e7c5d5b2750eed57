// The copy of a file over another, through a new file beside the destination and a rename, so
// that the destination's name holds its old bytes or the whole copy at every instant.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "copy_comparison.h"
#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

using detail::Compared;

constexpr int kClosed = -1;

bool StillNamed(int fd, const std::string& path) {
    struct stat named;
    struct stat open;
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

// A new file that a killed copy left at `path` is removed; one that another copy is writing now
// is locked by it, and stays. False for that case.
bool RemoveLeftover(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT;
    const bool leftover = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (leftover && StillNamed(fd, path)) ::unlink(path.c_str());
    ::close(fd);
    return leftover;
}

// Makes the new file exclusively and locks it, so that no other copy takes it for a leftover. A
// copy that took it for one in the moment before the lock has removed it: it is made again.
int MakeNewFile(const std::string& path) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path)) return fd;
            ::close(fd);
            continue;
        }
        if (errno != EEXIST) return kClosed;
        if (!RemoveLeftover(path)) {
            errno = EWOULDBLOCK;
            return kClosed;
        }
    }
    return kClosed;
}

bool CopyAll(int from, int to, CopyComparison* compare) {
    char chunk[65536];
    Compared compared(compare);
    for (;;) {
        if (detail::PlatformCallFails(PlatformCall::kCopy, {})) return false;
        const ssize_t got = ::read(from, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return compared.End();
        const std::string_view piece(chunk, static_cast<size_t>(got));
        compared.Take(piece);
        if (!WriteAll(to, piece)) return false;
    }
}

// As the copy was made before there was a new file: over the destination itself.
bool CopyInPlace(int from, const char* to, CopyComparison* compare) {
    const int fd = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool copied = CopyAll(from, fd, compare);
    return ::close(fd) == 0 && copied;
}

// The new file takes what the destination had (its mode, and its owner where this process may
// set it) as a copy over it kept them; a first copy gets what a new file gets.
void KeepWhatTheDestinationHad(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// Takes no memory once the new file is made: memory that runs short from there on would leave it.
bool CopyThroughNewFile(int from, const std::string& target, const std::string& newPath, const std::string& folder,
                        int fd, CopyComparison* compare) {
    struct stat old;
    if (::stat(target.c_str(), &old) == 0) KeepWhatTheDestinationHad(fd, old);
    const bool done = CopyAll(from, fd, compare) && !detail::PlatformCallFails(PlatformCall::kCopy, target) &&
                      FlushToDisk(fd, newPath) && !detail::PlatformCallFails(PlatformCall::kCopy, target) &&
                      RenameOver(newPath.c_str(), target.c_str());
    const int error = errno;
    if (!done) ::unlink(newPath.c_str());
    ::close(fd);
    errno = error;
    if (done) FlushFolder(folder);
    return done;
}

}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to, CopyComparison* compare) {
    // Not the same until a whole copy has shown it.
    if (compare != nullptr) compare->same = false;
    if (detail::PlatformCallFails(PlatformCall::kCopy, to)) return false;
    // Every name is made before anything is opened or made.
    const NativeName source(from);
    const NativeName native(to);
    const std::optional<std::string> real = RealPath(native.c_str());
    const std::string target = real ? *real : std::string(native.c_str());
    const std::string newPath = target + std::string(HeldFile::kNewFileSuffix);
    const std::string folder = NativeFolderOf(target);
    const int fromFd = OpenRegularFile(source.c_str());
    if (fromFd < 0) return false;
    struct stat old;
    bool copied = false;
    // A destination that may not be written, or is no file, stays as a copy over it would leave it.
    if (::stat(target.c_str(), &old) == 0 && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) {
        copied = false;
    } else if (const int fd = MakeNewFile(newPath); fd >= 0) {
        copied = CopyThroughNewFile(fromFd, target, newPath, folder, fd, compare);
    } else if (LastFileError() == FileError::kAccessDenied) {
        copied = CopyInPlace(fromFd, target.c_str(), compare);
    }
    ::close(fromFd);
    return copied;
}

}  // namespace qent::platform
