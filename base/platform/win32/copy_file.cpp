// The copy of a file over another, through a new file beside the destination and a rename, so
// that the destination's name holds its old bytes or the whole copy at every instant.
#include <windows.h>

#include <new>
#include <string>
#include <string_view>

#include "copy_comparison.h"
#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

using detail::Compared;

// The attributes that CopyFileA gives the copy from its source.
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A new file that a killed copy left behind, read-only perhaps (it had taken its source's
// attributes); one that another copy is writing now cannot be deleted, and stays.
bool RemoveLeftover(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return true;
    if (GetLastError() == ERROR_ACCESS_DENIED && SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) &&
        DeleteFileW(path.c_str()))
        return true;
    // Not the folder's fault: the caller must not take it for a folder where no file can be made.
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
}

// Made exclusively and held with no sharing, so that nobody takes it for a leftover.
HANDLE MakeNewFile(const std::wstring& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS || !RemoveLeftover(path)) return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool SetBasicInfo(HANDLE file, DWORD attributes, const FILETIME* lastWrite) {
    FILE_BASIC_INFO basic = {};
    if (lastWrite != nullptr) {
        basic.LastWriteTime.LowPart = lastWrite->dwLowDateTime;
        basic.LastWriteTime.HighPart = static_cast<LONG>(lastWrite->dwHighDateTime);
    }
    basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Deleted by its handle, a read-only attribute taken off first: nobody else can open it.
void Abandon(HANDLE file) {
    SetBasicInfo(file, FILE_ATTRIBUTE_NORMAL, nullptr);
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(file);
}

bool CopyAll(HANDLE from, HANDLE to, CopyComparison* compare) {
    char chunk[65536];
    Compared compared(compare);
    for (;;) {
        DWORD got = 0;
        if (detail::PlatformCallFails(PlatformCall::kCopy, {}) || !ReadFile(from, chunk, sizeof chunk, &got, nullptr))
            return false;
        if (got == 0) return compared.End();
        const std::string_view piece(chunk, got);
        compared.Take(piece);
        if (!WriteToHandle(to, piece)) return false;
    }
}

// The copy takes its source's attributes and time of last change, as CopyFileA gives them. Memory
// that runs short on the way (the rename's buffer) abandons the new file, as any failure does.
bool CopyThroughNewFile(HANDLE from, const BY_HANDLE_FILE_INFORMATION& source, const std::wstring& target,
                        const std::wstring& folder, HANDLE fresh, CopyComparison* compare) {
    bool done = false;
    try {
        done = CopyAll(from, fresh, compare) &&
               SetBasicInfo(fresh, source.dwFileAttributes & kCopiedAttributes, &source.ftLastWriteTime) &&
               !detail::PlatformCallFails(PlatformCall::kCopy, {}) &&
               FlushToDisk(fresh, target, HeldFile::kNewFileSuffix) &&
               !detail::PlatformCallFails(PlatformCall::kCopy, {}) && RenameReplacing(fresh, target);
    } catch (const std::bad_alloc&) {
        done = false;
    }
    if (!done) {
        const DWORD error = GetLastError();
        Abandon(fresh);
        SetLastError(error);
        return false;
    }
    CloseHandle(fresh);
    FlushFolder(folder);
    return true;
}

}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to, CopyComparison* compare) {
    // Not the same until a whole copy has shown it.
    if (compare != nullptr) compare->same = false;
    if (detail::PlatformCallFails(PlatformCall::kCopy, to)) return false;
    // Every name is made before anything is opened or made.
    const std::wstring target = WidePath(to);
    const std::wstring newName = target + WidePath(std::string(HeldFile::kNewFileSuffix));
    const std::wstring folder = FolderOf(target);
    // CopyFileA would wait on a pipe as its source.
    HANDLE source = OpenRegularFile(from);
    if (source == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const DWORD existing = GetFileAttributesW(target.c_str());
    bool copied = false;
    HANDLE fresh = INVALID_HANDLE_VALUE;
    // A read-only destination, or a folder, stays, as CopyFileA leaves it.
    if (!GetFileInformationByHandle(source, &info) ||
        (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))) {
        copied = false;
    } else if (fresh = MakeNewFile(newName); fresh != INVALID_HANDLE_VALUE) {
        copied = CopyThroughNewFile(source, info, target, folder, fresh, compare);
    } else if (GetLastError() == ERROR_ACCESS_DENIED) {
        // No new file can be made in the folder: copied over the destination itself, as before.
        CloseHandle(source);
        return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
    }
    CloseHandle(source);
    return copied;
}

}  // namespace qent::platform
