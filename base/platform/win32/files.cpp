#include <windows.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"
#include "text/text.h"

namespace qent::platform {

std::string NativePath(const std::string& path) {
    return path;
}

namespace {

bool ReadFromHandle(HANDLE file, std::string& content) {
    content.clear();
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) return false;
    if (static_cast<uint64_t>(size.QuadPart) > kLargestWholeFile) throw std::length_error("file too large to hold");
    content.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < content.size()) {
        DWORD got = 0;
        if (!ReadFile(file, content.data() + done, static_cast<DWORD>(content.size() - done), &got, nullptr))
            return false;
        if (got == 0) break;
        done += got;
    }
    content.resize(done);
    return true;
}

}  // namespace

bool WriteToHandle(HANDLE file, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        DWORD wrote = 0;
        if (!WriteFile(file, data.data() + done, static_cast<DWORD>(data.size() - done), &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

namespace {

bool SeekTo(HANDLE file, uint64_t offset) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0;
}

}  // namespace

HANDLE OpenRegularFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

namespace {

HANDLE AsHandle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

bool MakeFolders(const std::string& path) {
    // Each separator ends a folder, but the second byte of a double-byte character is none.
    const unsigned codePage = GetACP();
    for (size_t at = 0; at < path.size();
         at += text::IsLeadByte(codePage, static_cast<unsigned char>(path[at])) ? 2 : 1) {
        if (at < 3 || (path[at] != '\\' && path[at] != '/')) continue;
        const std::string folder = path.substr(0, at);
        if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return true;
}

}  // namespace

bool IsRootedPath(std::string_view path) {
    return path.size() >= 3 && path[1] == ':' && path[2] == '/';
}

std::string_view NativeLineEnd() {
    return "\r\n";
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    if (detail::PlatformCallFails(PlatformCall::kReadWhole, path)) return std::nullopt;
    HANDLE file = OpenRegularFile(path);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string content;
    bool read = false;
    try {
        read = ReadFromHandle(file, content);
    } catch (...) {
        CloseHandle(file);
        throw;
    }
    CloseHandle(file);
    if (!read) return std::nullopt;
    return content;
}

std::optional<InputFile> InputFile::Open(const std::string& path) {
    if (detail::PlatformCallFails(PlatformCall::kOpen, path)) return std::nullopt;
    HANDLE file = OpenRegularFile(path);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    return InputFile(reinterpret_cast<intptr_t>(file));
}

InputFile::InputFile(InputFile&& other) noexcept : handle_(other.handle_), atEnd_(other.atEnd_) {
    other.handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
}

InputFile::~InputFile() {
    if (AsHandle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(handle_));
}

long long InputFile::Read(char* buffer, size_t size) {
    if (atEnd_) return 0;
    if (detail::PlatformCallFails(PlatformCall::kRead, {})) return -1;
    DWORD got = 0;
    const DWORD wanted = size < 0x10000000 ? static_cast<DWORD>(size) : 0x10000000;
    if (!ReadFile(AsHandle(handle_), buffer, wanted, &got, nullptr)) return -1;
    atEnd_ = got < wanted;
    return got;
}

bool InputFile::Rewind() {
    atEnd_ = false;
    if (detail::PlatformCallFails(PlatformCall::kRead, {})) return false;
    return SeekTo(AsHandle(handle_), 0);
}

bool AppendToFile(const std::string& path, std::string_view data) {
    if (detail::PlatformCallFails(PlatformCall::kAppend, path)) return false;
    MakeFolders(path);
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD wrote = 0;
    const bool ok =
        WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &wrote, nullptr) && wrote == data.size();
    CloseHandle(file);
    return ok;
}

std::wstring WidePath(const std::string& path) {
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int length = MultiByteToWideChar(codePage, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(codePage, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

bool RenameReplacing(HANDLE handle, const std::wstring& target) {
    detail::NotePlatformCall(PlatformCall::kRename, target);
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    // The structure ends in the name, which some paths of the system read up to its terminator.
    std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t), 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
    return SetFileInformationByHandle(handle, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

namespace {

// How long a replace waits for a program that opened the old file in the moment it was let go to
// let go of it again. Another replace of the same file lets go at once: the new file stands in
// its way.
constexpr ULONGLONG kWaitForOldFileMs = 2000;

// Whether the file at `path` has the size and the last write time of `old`.
bool StillAsItWas(const std::wstring& path, const BY_HANDLE_FILE_INFORMATION& old) {
    WIN32_FILE_ATTRIBUTE_DATA now;
    return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &now) &&
           CompareFileTime(&now.ftLastWriteTime, &old.ftLastWriteTime) == 0 && now.nFileSizeLow == old.nFileSizeLow &&
           now.nFileSizeHigh == old.nFileSizeHigh;
}

// Renames `file` over `target`, which was `old` when it was let go. While a program holds the old
// file the rename is refused; it is tried again once that program lets go, unless the old file
// was changed meanwhile (its change is kept then) or the wait grows too long.
bool RenameOnceLetGo(HANDLE file, const std::wstring& target, const BY_HANDLE_FILE_INFORMATION& old) {
    const ULONGLONG end = GetTickCount64() + kWaitForOldFileMs;
    while (!RenameReplacing(file, target)) {
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || GetTickCount64() > end ||
            !StillAsItWas(target, old))
            return false;
        Sleep(1);
    }
    return true;
}

}  // namespace

std::wstring FolderOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    std::wstring folder = separator == std::wstring::npos ? L"." : path.substr(0, separator);
    if (folder.empty() || folder.back() == L':') folder += L'\\';  // the root, not the drive's current folder
    return folder;
}

bool FlushToDisk(HANDLE file, std::string_view path, std::string_view suffix) {
    detail::NotePlatformCall(PlatformCall::kFlush, path, suffix);
    return FlushFileBuffers(file) != 0;
}

bool FlushToDisk(HANDLE file, std::wstring_view path, std::string_view suffix) {
    detail::NotePlatformCall(PlatformCall::kFlush, path, suffix);
    return FlushFileBuffers(file) != 0;
}

void FlushFolder(const std::wstring& folder) {
    HANDLE handle = CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    FlushToDisk(handle, folder);
    CloseHandle(handle);
}

std::optional<HeldFile> HeldFile::Open(const std::string& path) {
    if (detail::PlatformCallFails(PlatformCall::kOpen, path)) return std::nullopt;
    // Made before anything is opened: memory that runs short past the open would keep the hold.
    std::string held = path;
    const std::wstring leftover = WidePath(path + std::string(kNewFileSuffix));
    // Share mode 0: every other open of the file fails until this handle is closed.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    // A device (NUL.SET is one, as is COM1.SET) or a pipe opens like a file; only a disk file is held.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return std::nullopt;
    }
    // Nobody else can be writing the new file while the file itself is held. Asked for first:
    // looking costs far less than a delete that finds nothing (under Wine a trip to its server).
    if (GetFileAttributesW(leftover.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(leftover.c_str());
    return HeldFile(reinterpret_cast<intptr_t>(file), std::move(held));
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : handle_(std::exchange(other.handle_, reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE))),
      new_(std::exchange(other.new_, reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE))),
      path_(std::move(other.path_)) {}

HeldFile::~HeldFile() {
    AbandonReplace();
    if (AsHandle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(handle_));
}

bool HeldFile::ReadAll(std::string& content) {
    if (detail::HeldFileStepFails()) return false;
    HANDLE file = AsHandle(handle_);
    if (file == INVALID_HANDLE_VALUE || !SeekTo(file, 0)) return false;
    // Past what a string holds, or past the memory left, it throws: the caller tells these apart
    // from a file it cannot read.
    return ReadFromHandle(file, content);
}

bool HeldFile::BeginReplace() {
    HANDLE held = AsHandle(handle_);
    BY_HANDLE_FILE_INFORMATION old;
    if (held == INVALID_HANDLE_VALUE || AsHandle(new_) != INVALID_HANDLE_VALUE ||
        !GetFileInformationByHandle(held, &old))
        return false;

    // Made exclusively, held with no sharing like the file itself, and with the right to rename
    // and delete it by its handle. The archive attribute is left to the system, as for any change;
    // the short name's extension is "QEN", so no "*.SET" pattern takes the new file either.
    if (detail::HeldFileStepFails()) return false;
    const DWORD kept =
        old.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    HANDLE file =
        CreateFileW(WidePath(path_ + std::string(kNewFileSuffix)).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                    nullptr, CREATE_NEW, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    new_ = reinterpret_cast<intptr_t>(file);
    return true;
}

bool HeldFile::Write(std::string_view piece) {
    if (AsHandle(new_) == INVALID_HANDLE_VALUE) return false;
    if (detail::HeldFileStepFails() || !WriteToHandle(AsHandle(new_), piece)) {
        AbandonReplace();
        return false;
    }
    return true;
}

bool HeldFile::CommitReplace() {
    HANDLE file = AsHandle(new_);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Made before the rename, after which memory that runs short must not turn a done replace
    // into a failure.
    const std::wstring target = WidePath(path_);
    const std::wstring folder = FolderOf(target);
    BY_HANDLE_FILE_INFORMATION old;
    if (detail::HeldFileStepFails() || !FlushToDisk(file, path_, kNewFileSuffix) || detail::HeldFileStepFails() ||
        !GetFileInformationByHandle(AsHandle(handle_), &old)) {
        AbandonReplace();
        return false;
    }
    // No call replaces a file that is open, whatever its share mode: under Wine MoveFileExW and a
    // rename by handle give ERROR_ACCESS_DENIED and ReplaceFileW a sharing violation (with
    // FILE_SHARE_DELETE it goes through, but by moving the old file away first, so the name is
    // empty for a moment), and Wine 8 has no rename with POSIX semantics. So the old file is let go
    // just before the new one, still held with no sharing, is renamed over it by its own handle; a
    // program that opened the old file in between is waited for; and nobody can open the new file
    // until this object goes, where MoveFileExW would need it closed first.
    CloseHandle(AsHandle(handle_));
    handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
    detail::PauseBeforeRename();
    if (!RenameOnceLetGo(file, target, old)) {
        AbandonReplace();
        return false;
    }
    handle_ = std::exchange(new_, reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE));
    // The name holds the new bytes from here on; an unflushed folder leaves the rename to the file
    // system's own time, and after a crash the name holds the old bytes or the new ones.
    if (!detail::HeldFileStepFails()) FlushFolder(folder);
    return true;
}

bool HeldFile::Replace(std::string_view content) {
    return BeginReplace() && Write(content) && CommitReplace();
}

bool HeldFile::RewriteInPlace(std::string_view content) {
    HANDLE file = AsHandle(handle_);
    // The new bytes first, the tail cut after them: a failure on the way leaves the file no shorter.
    return file != INVALID_HANDLE_VALUE && !detail::HeldFileStepFails() && SeekTo(file, 0) &&
           WriteToHandle(file, content) && !detail::HeldFileStepFails() && SetEndOfFile(file) &&
           FlushToDisk(file, path_);
}

bool HeldFile::CanHold(const std::string& path) {
    // Sharing reading and writing: a program that holds the file for itself keeps this open out,
    // and this open keeps out nobody who shares as well, such as another check at the same time.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return disk;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void HeldFile::AbandonReplace() {
    HANDLE file = AsHandle(std::exchange(new_, reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE)));
    if (file == INVALID_HANDLE_VALUE) return;
    // Deleted by its handle: nobody else can open it, so nothing else can keep it.
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(file);
}

}  // namespace qent::platform
