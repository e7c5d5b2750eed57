#include <windows.h>

#include <atomic>
#include <optional>
#include <random>
#include <string>

#include "platform/platform.h"
#include "tiny_disk.h"

namespace qent::test {

namespace {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Wine starts a Linux program through CreateProcess like a Windows one, but gives no handle to
// wait on and no exit code: the script leaves a marker file when it is done, which is waited for.
void RunLinuxShell(const std::string& script, const std::string& nativeMarker, const std::string& marker) {
    DeleteFileA(marker.c_str());
    uint32_t error = 0;
    std::optional<platform::ChildProcess> shell = platform::ChildProcess::Start(
        "Z:\\bin\\sh", "/bin/sh -c \"" + script + "; touch " + nativeMarker + "\"", "C:\\", error);
    if (!shell) return;
    for (int waited = 0; waited < 10000 && GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 10)
        Sleep(10);
    DeleteFileA(marker.c_str());
}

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
    if (total == 0 || total > 4 * static_cast<uint64_t>(bytes) + 65536) {
        reason_ = "cannot mount a tmpfs through Wine (mounting needs root or CAP_SYS_ADMIN)";
        return;
    }
    mounted_ = true;
}

TinyDisk::~TinyDisk() {
    if (path_.empty()) return;
    RunLinuxShell((mounted_ ? "umount -l " + native_ + "; " : std::string()) + "rm -rf " + native_, native_ + ".done",
                  path_ + ".done");
}

}  // namespace qent::test
