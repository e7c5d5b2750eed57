// A file's identity on Windows: the handle's file information, its times as FILETIME.
#include <windows.h>

#include <optional>
#include <string>

#include "held_file_steps.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

int64_t Ticks(const FILETIME& time) {
    return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// The change time is in the basic information alone; the volume and the index in the other.
std::optional<FileIdentity> IdentityOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information;
    FILE_BASIC_INFO basic;
    if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &information) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
        return std::nullopt;
    FileIdentity identity;
    identity.size = (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    identity.modified = Ticks(information.ftLastWriteTime);
    identity.changed = basic.ChangeTime.QuadPart;
    identity.volume = information.dwVolumeSerialNumber;
    identity.file = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return identity;
}

std::optional<FileIdentity> IdentityOfOpenFile(intptr_t handle) {
    if (detail::PlatformCallFails(PlatformCall::kIdentify, {})) return std::nullopt;
    return IdentityOfHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    if (detail::PlatformCallFails(PlatformCall::kIdentify, path)) return std::nullopt;
    // No access asked for, and every sharing allowed: the question takes nothing from the file's
    // other users, and a folder opens with the backup flag.
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = IdentityOfHandle(file);
    CloseHandle(file);
    return identity;
}

std::optional<FileIdentity> InputFile::Identity() const {
    return IdentityOfOpenFile(handle_);
}

std::optional<FileIdentity> HeldFile::Identity() const {
    return IdentityOfOpenFile(handle_);
}

}  // namespace qent::platform
