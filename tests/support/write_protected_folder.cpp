/*
 * Changes the folder's mode for as long as the object lives, and sets 0755 at the end whatever the
 * mode was before.
 */
#include "write_protected_folder.h"

#include <utility>

#ifdef _WIN32
#include "linux_shell.h"
#else
#include <sys/stat.h>

#include <cstdlib>
#endif

namespace qent::test {

WriteProtectedFolder::WriteProtectedFolder(std::string folder) : folder_(std::move(folder)) {
    SetMode("0555");
}

WriteProtectedFolder::~WriteProtectedFolder() {
    SetMode("0755");
}

void WriteProtectedFolder::SetMode(const char* mode) const {
#ifdef _WIN32
    const std::string native = LinuxPathOf(folder_);
    if (native.empty()) return;
    // The suffix joins the folder's own name, so the marker lies beside the folder, where mode
    // 0555 does not stop it from being made.
    const std::string marker = folder_ + ".mode-set";
    const std::string nativeMarker = native + ".mode-set";
    RunLinuxShell(std::string("chmod ") + mode + " '" + native + "'", nativeMarker, marker);
#else
    ::chmod(folder_.c_str(), static_cast<mode_t>(std::strtol(mode, nullptr, 8)));
#endif
}

}  // namespace qent::test
