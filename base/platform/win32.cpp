#include <windows.h>
// windows.h maps GetProfileString to the win.ini reader GetProfileStringA, which would rename the
// seam's own function in this file only.
#undef GetProfileString

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/fault.h"
#include "platform/platform.h"
#include "text/text.h"

namespace qent::platform {

unsigned AnsiCodePage() {
    return GetACP();
}

int MultiByteToWide(unsigned codePage, const char* text, int length, char16_t* out, int outCapacity) {
    return MultiByteToWideChar(codePage, 0, text, length, reinterpret_cast<wchar_t*>(out), outCapacity);
}

std::string WideToAnsi(const char16_t* text) {
    if (text == nullptr) return std::string();
    const auto* wide = reinterpret_cast<const wchar_t*>(text);
    // No best fit: a path must not turn into the name of another file ("é" into "e"); a missing
    // character becomes '?'. UTF-8 takes no such flag.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int needed = WideCharToMultiByte(CP_ACP, flags, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1) return std::string();
    std::string narrow(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide, -1, narrow.data(), needed, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(needed) - 1);
    return narrow;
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

bool SeekTo(HANDLE file, uint64_t offset) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0;
}

// Only a file on a disk is opened for reading: not a pipe, a console or another device. A folder
// does not open without FILE_FLAG_BACKUP_SEMANTICS.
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

std::optional<std::string> ReadWholeFile(const std::string& path) {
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
    DWORD got = 0;
    const DWORD wanted = size < 0x10000000 ? static_cast<DWORD>(size) : 0x10000000;
    if (!ReadFile(AsHandle(handle_), buffer, wanted, &got, nullptr)) return -1;
    atEnd_ = got < wanted;
    return got;
}

bool InputFile::Rewind() {
    atEnd_ = false;
    return SeekTo(AsHandle(handle_), 0);
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    // CopyFileA would wait on a pipe as its source.
    if (!InputFile::Open(from)) return false;
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

bool AppendToFile(const std::string& path, std::string_view data) {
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

namespace {

// A narrow path as CreateFileA would read it.
std::wstring WidePath(const std::string& path) {
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int length = MultiByteToWideChar(codePage, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(codePage, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

// Gives the file of `handle` the name `target`, replacing the file of that name.
bool RenameReplacing(HANDLE handle, const std::wstring& target) {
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

// Makes a rename of `path` durable: FlushFileBuffers on a folder opened for writing.
void FlushFolderOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    std::wstring folder = separator == std::wstring::npos ? L"." : path.substr(0, separator);
    if (folder.empty() || folder.back() == L':') folder += L'\\';  // the root, not the drive's current folder
    HANDLE handle = CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(handle);
    CloseHandle(handle);
}

}  // namespace

std::optional<HeldFile> HeldFile::Open(const std::string& path) {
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
    const std::wstring leftover = WidePath(path + std::string(kNewFileSuffix));
    if (GetFileAttributesW(leftover.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(leftover.c_str());
    return HeldFile(reinterpret_cast<intptr_t>(file), path);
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
    if (detail::HeldFileOperationMustFail()) return false;
    HANDLE file = AsHandle(handle_);
    LARGE_INTEGER size;
    if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size) || !SeekTo(file, 0)) return false;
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
    if (detail::HeldFileOperationMustFail()) return false;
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
    if (detail::HeldFileOperationMustFail() || !WriteToHandle(AsHandle(new_), piece)) {
        AbandonReplace();
        return false;
    }
    return true;
}

bool HeldFile::CommitReplace() {
    HANDLE file = AsHandle(new_);
    if (file == INVALID_HANDLE_VALUE) return false;
    if (detail::HeldFileOperationMustFail() || !FlushFileBuffers(file) || detail::HeldFileOperationMustFail()) {
        AbandonReplace();
        return false;
    }
    // No call replaces a file that is open, whatever its share mode: under Wine MoveFileExW and a
    // rename by handle give ERROR_ACCESS_DENIED and ReplaceFileW a sharing violation (with
    // FILE_SHARE_DELETE it goes through, but by moving the old file away first, so the name is
    // empty for a moment). So the old file is let go just before the new one, still held with no
    // sharing, is renamed over it by its own handle: a program that opened the old file in between
    // makes the rename fail, the old file stays and the new one is deleted; and nobody can open the
    // new file until this object goes, where MoveFileExW would need it closed first.
    CloseHandle(AsHandle(handle_));
    handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
    const std::wstring target = WidePath(path_);
    if (!RenameReplacing(file, target)) {
        AbandonReplace();
        return false;
    }
    handle_ = std::exchange(new_, reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE));
    // The name holds the new bytes from here on; an unflushed folder leaves the rename to the file
    // system's own time, and after a crash the name holds the old bytes or the new ones.
    if (!detail::HeldFileOperationMustFail()) FlushFolderOf(target);
    return true;
}

bool HeldFile::Replace(std::string_view content) {
    return BeginReplace() && Write(content) && CommitReplace();
}

bool HeldFile::RewriteInPlace(std::string_view content) {
    HANDLE file = AsHandle(handle_);
    return file != INVALID_HANDLE_VALUE && SeekTo(file, 0) && WriteToHandle(file, content) && SetEndOfFile(file) &&
           FlushFileBuffers(file);
}

bool HeldFile::CanHold(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return disk;
}

FileError LastFileError() {
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return FileError::kAccessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return FileError::kHeld;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileError::kNoRoom;
        default:
            return FileError::kOther;
    }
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

namespace {

// The full path that GetPrivateProfileStringA opens: a name without a folder part in the Windows
// folder, any other path made full. Nothing when it does not fit in MAX_PATH characters: the
// platform's call copies the Windows folder and the name into a buffer of that size unchecked (Wine
// overruns its stack there).
std::optional<std::wstring> ProfileFullPath(const std::string& path) {
    const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), units);
    wide.resize(static_cast<size_t>(units) - 1);
    wchar_t full[kMaxPathChars];
    if (wide.find_first_of(L"\\/:") == std::wstring::npos) {
        const UINT folder = GetWindowsDirectoryW(full, kMaxPathChars);
        if (folder == 0 || folder + 1 + wide.size() >= kMaxPathChars) return std::nullopt;
        return std::wstring(full, folder) + L"\\" + wide;
    }
    const DWORD length = GetFullPathNameW(wide.c_str(), kMaxPathChars, full, nullptr);
    if (length == 0 || length >= kMaxPathChars) return std::nullopt;
    return std::wstring(full, length);
}

// Whether the file at `fullPath`, if it opens at all, is a file on a disk: the platform's call
// would wait on a pipe. A file that does not open is left to the call, which answers for it.
bool OpensAsRegularFile(const std::wstring& fullPath) {
    HANDLE file = CreateFileW(fullPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return true;
    const bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return onDisk;
}

// A name the platform's call cannot open (no file name holds '|'), for the answers it gives for a
// file that cannot be opened.
constexpr char kUnopenableProfile[] = "|";

}  // namespace

// Whether the path may be handed to the platform's call, as found at the first read.
struct ProfileFile::Parsed {
    bool readable;
};

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

ProfileFile::~ProfileFile() = default;

uint32_t ProfileFile::GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                uint32_t size) {
    if (!parsed_) {
        const std::optional<std::wstring> fullPath = ProfileFullPath(path_);
        parsed_ = std::make_unique<Parsed>(Parsed{fullPath && OpensAsRegularFile(*fullPath)});
    }
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size,
                                    parsed_->readable ? path_.c_str() : kUnopenableProfile);
}
namespace detail {
void SetInjectedError() {
    SetLastError(ERROR_IO_DEVICE);
}

void DieAbruptly() {
    TerminateProcess(GetCurrentProcess(), 137);
    std::_Exit(137);
}
}  // namespace detail

uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const std::string& path) {
    return ProfileFile(path).GetString(section, key, defaultValue, buffer, size);
}

}  // namespace qent::platform
