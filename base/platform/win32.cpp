#include <windows.h>
// windows.h maps GetProfileString to the win.ini reader GetProfileStringA, which would rename the
// seam's own function in this file only.
#undef GetProfileString

#include <new>
#include <stdexcept>
#include <string>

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

std::optional<HeldFile> HeldFile::Open(const std::string& path) {
    // Share mode 0: every other open of the file fails until this handle is closed.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    return HeldFile(reinterpret_cast<intptr_t>(file));
}

HeldFile::HeldFile(HeldFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
}

HeldFile::~HeldFile() {
    if (AsHandle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(handle_));
}

bool HeldFile::ReadAll(std::string& content) {
    if (detail::HeldFileOperationMustFail()) return false;
    return SeekTo(AsHandle(handle_), 0) && ReadFromHandle(AsHandle(handle_), content);
}

bool HeldFile::Reserve(uint64_t size) {
    if (detail::HeldFileOperationMustFail()) return false;
    HANDLE file = AsHandle(handle_);
    LARGE_INTEGER current;
    if (!GetFileSizeEx(file, &current)) return false;
    const uint64_t oldSize = static_cast<uint64_t>(current.QuadPart);
    if (oldSize >= size) return true;
    // Asking for the allocation first makes a full disk fail here, before any byte is changed.
    FILE_ALLOCATION_INFO allocation;
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation))
        return SeekTo(file, size) && SetEndOfFile(file);
    const DWORD error = GetLastError();
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return false;
    // Where the allocation cannot be asked for (Wine answers ERROR_CALL_NOT_IMPLEMENTED, and its
    // SetEndOfFile leaves a sparse file), the room is taken by writing it.
    static const char zeros[65536] = {};
    if (!SeekTo(file, oldSize)) return false;
    for (uint64_t left = size - oldSize; left > 0;) {
        const size_t chunk = left < sizeof zeros ? static_cast<size_t>(left) : sizeof zeros;
        if (!WriteToHandle(file, std::string_view(zeros, chunk))) return false;
        left -= chunk;
    }
    return true;
}

bool HeldFile::WriteAt(uint64_t offset, std::string_view data) {
    if (detail::HeldFileOperationMustFail()) return false;
    return SeekTo(AsHandle(handle_), offset) && WriteToHandle(AsHandle(handle_), data);
}

bool HeldFile::Resize(uint64_t size) {
    if (detail::HeldFileOperationMustFail()) return false;
    return SeekTo(AsHandle(handle_), size) && SetEndOfFile(AsHandle(handle_));
}

bool HeldFile::Flush() {
    if (detail::HeldFileOperationMustFail()) return false;
    return FlushFileBuffers(AsHandle(handle_)) != 0;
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

uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const std::string& path) {
    return ProfileFile(path).GetString(section, key, defaultValue, buffer, size);
}

}  // namespace qent::platform
