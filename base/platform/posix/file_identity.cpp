// A file's identity on Linux: what stat gives, its times in nanoseconds.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

// Reduces a stat result to a FileIdentity, found by path or from the descriptor an InputFile or
// HeldFile holds; both ways end in IdentityOf, so their results can be compared. A failed lookup
// gives nullopt.
int64_t Nanoseconds(const struct timespec& time) {
    // Widened before the multiplication: 2 s and 5 ns give 2000000005.
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& status) {
    FileIdentity identity;
    identity.size = static_cast<uint64_t>(status.st_size);
    identity.modified = Nanoseconds(status.st_mtim);
    identity.changed = Nanoseconds(status.st_ctim);
    identity.volume = static_cast<uint64_t>(status.st_dev);
    // An inode number is unique only within its device, so it identifies a file only together with
    // volume.
    identity.file = static_cast<uint64_t>(status.st_ino);
    return identity;
}

std::optional<FileIdentity> IdentityOfDescriptor(intptr_t handle) {
    if (detail::PlatformCallFails(PlatformCall::kIdentify, {})) return std::nullopt;
    struct stat status;
    // A moved-from file has handle -1 and ends here.
    if (handle < 0 || ::fstat(static_cast<int>(handle), &status) != 0) return std::nullopt;
    return IdentityOf(status);
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    if (detail::PlatformCallFails(PlatformCall::kIdentify, path)) return std::nullopt;
    struct stat status;
    // stat follows symbolic links, so a link gives its target's identity.
    if (::stat(NativeName(path).c_str(), &status) != 0) return std::nullopt;
    return IdentityOf(status);
}

std::optional<FileIdentity> InputFile::Identity() const {
    return IdentityOfDescriptor(handle_);
}

std::optional<FileIdentity> HeldFile::Identity() const {
    return IdentityOfDescriptor(handle_);
}

}  // namespace qent::platform
