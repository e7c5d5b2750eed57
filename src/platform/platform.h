// The seam to the operating system: every service the libraries take from it, declared once.
// win32.cpp implements it with the Win32 API, posix.cpp on Linux; the build picks one. Paths are
// narrow text in the ANSI code page; on Linux they are converted to the file system's UTF-8 when
// opened, with a backslash as the directory separator.
#ifndef QENT_PLATFORM_H
#define QENT_PLATFORM_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qent::platform {

// ---- Code pages ------------------------------------------------------------------------------

// Code-page selectors as MultiByteToWideChar takes them.
constexpr unsigned kAnsiCodePage = 0;        // the system's ANSI code page
constexpr unsigned kThreadAnsiCodePage = 3;  // the calling thread's ANSI code page

// The number of the system's ANSI code page (932, 1252, 65001, ...).
unsigned AnsiCodePage();

// As MultiByteToWideChar with flags 0: converts `length` bytes of `text` (-1: through its
// terminating zero, which is converted too) from `codePage`; invalid bytes are replaced. With a
// null `out` it only measures. Returns the number of UTF-16 units, 0 on failure.
int MultiByteToWide(unsigned codePage, const char* text, int length, char16_t* out, int outCapacity);

// Zero-terminated UTF-16 to narrow text in the system's ANSI code page; a character the code page
// lacks becomes '?'. A null pointer gives empty text.
std::string WideToAnsi(const char16_t* text);

// ---- Files -----------------------------------------------------------------------------------

// The whole content of a file, read as bytes; nothing when it cannot be opened or read (a
// directory included).
std::optional<std::string> ReadWholeFile(const std::string& path);

// Copies `from` to `to`, replacing a file that is already there.
bool CopyFileReplacing(const std::string& from, const std::string& to);

// Appends `data` with a single write, creating the file and its missing folders.
bool AppendToFile(const std::string& path, std::string_view data);

// A file opened existing-only for reading and writing with no sharing: while it is held, no other
// program (and no other open in this one) can open it. Closed when the object goes.
class HeldFile {
public:
    static std::optional<HeldFile> Open(const std::string& path);
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&&) = delete;
    HeldFile(const HeldFile&) = delete;
    ~HeldFile();

    bool ReadAll(std::string& content);
    // Makes sure that the file has room for `size` bytes, so that a later write within them cannot
    // run out of disk. It may grow the file; a later Resize gives it its final length.
    bool Reserve(uint64_t size);
    bool WriteAt(uint64_t offset, std::string_view data);
    bool Resize(uint64_t size);
    // Forces what was written to the disk.
    bool Flush();

private:
    explicit HeldFile(intptr_t handle) : handle_(handle) {}
    intptr_t handle_;
};

// Fault injection for tests: after `operations` more successful HeldFile operations (reads and
// writes alike), the next one fails once, as a full disk or an I/O error would make it. A negative
// count switches it off.
void FailHeldFileOperationAfter(int operations);

// ---- INI files -------------------------------------------------------------------------------

// As GetPrivateProfileStringA: with a key, the key's value (or the default) into `buffer`; with a
// null key, the key names of the section, each ended by a zero, with a final zero. Returns the
// number of characters written, without the final terminator.
uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          uint32_t size, const std::string& path);

}  // namespace qent::platform

#endif
