/*
 * Makes the inputs with Windows calls. Reads and writes carry their 64-bit offset in an OVERLAPPED
 * structure on a handle opened for synchronous use, so they need no seek and finish before they
 * return. The pipe and the memory shortage last as long as their objects: each constructor keeps a
 * handle or a list of reservations, and the destructor gives it back.
 */
#include <windows.h>
#include <winioctl.h>

#include <atomic>
#include <string>
#include <vector>

#include "unusual_inputs.h"

namespace qent::test {

namespace {

bool WriteAt(HANDLE file, const std::string& bytes, uint64_t offset) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    // The offset goes in as two 32-bit halves: 5 GiB, 0x140000000, gives OffsetHigh 1 and Offset
    // 0x40000000.
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD wrote = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, &at) && wrote == bytes.size();
}

}  // namespace

void MakeSparseFile(const std::string& path, const std::string& head, uint64_t size, const std::string& tail) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // On NTFS the zero bytes take room unless the file is marked sparse; Wine's files are sparse
    // anyway and may refuse the request.
    DWORD ignored = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    WriteAt(file, head, 0);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile sets the end at the file pointer, so the pointer has to be moved first.
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    WriteAt(file, tail, size - tail.size());
    CloseHandle(file);
}

uint64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string ReadAt(const std::string& path, uint64_t offset, size_t count) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes(count, '\0');
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    // With an offset given, a read that starts at the end of the file fails rather than giving 0
    // bytes; it ends as an empty text, like other failures.
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(count), &got, &at)) got = 0;
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

Fifo::Fifo(const std::string&) {
    static std::atomic<unsigned> counter{0};
    path_ = "\\\\.\\pipe\\qent-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    handle_ = reinterpret_cast<intptr_t>(CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                                          PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
}

Fifo::~Fifo() {
    if (reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::string DevicePath() {
    return "\\\\.\\NUL";
}

// The address space is taken in reservations from the largest that can be had down to 64 KiB,
// then reservations of at most `leftBytes` in all are given back, so that small blocks can still
// be had and a larger one cannot.
ScarceMemory::ScarceMemory(size_t leftBytes) {
    auto* reservations = new std::vector<std::pair<void*, size_t>>();
    // The list gets its room before the address space is taken: growing inside the loop would need
    // memory that the loop has just used up. For that reason the loop also ends once the list is
    // full.
    reservations->reserve(65536);
    for (size_t size = size_t{1} << 30; size >= 65536;) {
        if (reservations->size() == reservations->capacity()) break;
        // Reserving takes addresses only and commits no memory, so the machine's other programs
        // are not starved.
        void* block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
        if (block != nullptr)
            reservations->emplace_back(block, size);
        else
            size /= 2;
    }
    size_t given = 0;
    for (auto it = reservations->begin(); it != reservations->end();) {
        // For `leftBytes` 200000 and blocks of 262144, 131072, 65536 and 65536 bytes, the first is
        // too large, the next two are given back and make 196608, and the last stays, as it would
        // bring the sum to 262144.
        if (given + it->second > leftBytes) {
            ++it;
            continue;
        }
        VirtualFree(it->first, 0, MEM_RELEASE);
        given += it->second;
        it = reservations->erase(it);
    }
    reserved_ = reservations;
    active_ = true;
}

ScarceMemory::~ScarceMemory() {
    auto* reservations = static_cast<std::vector<std::pair<void*, size_t>>*>(reserved_);
    // MEM_RELEASE demands a size of 0 and frees the whole reservation, so the stored size is not
    // used here.
    for (const auto& [block, size] : *reservations) VirtualFree(block, 0, MEM_RELEASE);
    delete reservations;
}

}  // namespace qent::test
