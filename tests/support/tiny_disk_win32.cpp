/*
 * Mounts the tmpfs by handing a shell command to Linux, with one folder known by two names: the
 * Linux one for the commands, the drive Z: one for the Windows calls. Whether it worked is judged
 * by the size of the volume afterwards.
 */
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>

#include "linux_shell.h"
#include "tiny_disk.h"

namespace qent::test {

namespace {

uint64_t TotalBytes(const std::string& folder) {
    ULARGE_INTEGER total;
    if (!GetDiskFreeSpaceExA((folder + "\\").c_str(), nullptr, &total, nullptr)) return 0;
    return total.QuadPart;
}

}  // namespace

TinyDisk::TinyDisk(size_t bytes) {
    if (!UnderWine()) {
        reason_ = "a tmpfs can only be mounted when the tests run under Wine on Linux";
        return;
    }
    static std::atomic<unsigned> counter{0};
    // Wine's process numbers repeat from one prefix to the next: a random part keeps two runs apart.
    const std::string name = "qent-tiny-disk-" + std::to_string(std::random_device()()) + "-" +
                             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    native_ = "/tmp/" + name;
    path_ = "Z:\\tmp\\" + name;
    if (!CreateDirectoryA(path_.c_str(), nullptr)) {
        reason_ = "cannot make " + path_ + " (Wine's drive Z: is not the Linux root)";
        return;
    }
    RunLinuxShell("mount -t tmpfs -o size=" + std::to_string(bytes) + ",mode=0777 tmpfs " + native_, native_ + ".done",
                  path_ + ".done");
    const uint64_t total = TotalBytes(path_);
    // Without a mount the folder shows the size of the disk it lies on. For 16384 bytes asked, a
    // total of up to 4 * 16384 + 65536 = 131072 counts as the tmpfs, which allows for rounding up.
    if (total == 0 || total > 4 * static_cast<uint64_t>(bytes) + 65536) {
        reason_ = "cannot mount a tmpfs through Wine (mounting needs root or CAP_SYS_ADMIN)";
        return;
    }
    mounted_ = true;
}

TinyDisk::~TinyDisk() {
    // An empty path means the constructor stopped before it named a folder, so there is nothing to
    // remove.
    if (path_.empty()) return;
    RunLinuxShell((mounted_ ? "umount -l " + native_ + "; " : std::string()) + "rm -rf " + native_, native_ + ".done",
                  path_ + ".done");
}

}  // namespace qent::test
