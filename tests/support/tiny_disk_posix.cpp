/*
 * Gives a test its own tmpfs under the temporary folder: the constructor makes a folder and mounts
 * over it, and the destructor unmounts first, then removes the folder.
 */
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tiny_disk.h"

namespace qent::test {

namespace fs = std::filesystem;

TinyDisk::TinyDisk(size_t bytes) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder =
        fs::temp_directory_path() / ("qent-tiny-disk-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code error;
    fs::create_directories(folder, error);
    path_ = native_ = folder.string();
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", native_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        reason_ = std::string("cannot mount a tmpfs (mounting needs root or CAP_SYS_ADMIN): ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

TinyDisk::~TinyDisk() {
    // MNT_DETACH takes the mount off the tree even while a file on it is still open; a plain
    // unmount would fail as busy, and the folder could not be removed.
    if (mounted_) ::umount2(native_.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(native_, ignored);
}

}  // namespace qent::test
