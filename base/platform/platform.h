// The seam to the operating system: every service the libraries take from it, declared once.
// win32/ implements it with the Win32 API, posix/ on Linux, in files of the same names, one per
// service; the build picks one folder. Paths are narrow text in the ANSI code page; on Linux they
// are converted to the file system's UTF-8 when opened, with a backslash as the directory
// separator. Where a call gives an error code, it is numbered as Windows numbers its errors on
// both builds.
#ifndef QENT_PLATFORM_H
#define QENT_PLATFORM_H

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_pages.h"
#include "text/command_line.h"
#include "text/text.h"

namespace qent::platform {

// ---- Code pages: code_pages.h, which a module that needs no other service includes alone -------

// Where the ANSI code page comes from, in words; and why this build cannot convert text in the one
// that the environment selects (on Linux QENT_ACP names one this build lacks, or no number),
// nothing when it can.
std::string AnsiCodePageOrigin();
std::optional<std::string> AnsiCodePageProblem();

// ---- Files -----------------------------------------------------------------------------------

// A narrow path as the file system's own calls take it: on Windows as it stands, for the ANSI
// calls; on Linux in UTF-8 with slashes, a 0x5C that ends a double-byte character left alone.
std::string NativePath(const std::string& path);

// Whether `path`, with '/' as its separator, is absolute as this platform's file system reads it:
// on Windows a drive, a colon and a separator ("C:/"), on Linux a separator first.
bool IsRootedPath(std::string_view path);

// Only regular files are read: a folder, a FIFO or a device at an input path is a file that cannot
// be opened, and opening one never waits (for a FIFO's writer, say).

// The largest file that is read whole: what a std::string of the 32-bit build can hold. Both
// builds keep to it, so that they agree on which files are too large to be held.
constexpr uint64_t kLargestWholeFile = 0x3FFFFFFF;

// The whole content of a file, read as bytes; nothing when it cannot be opened or read. A file
// larger than kLargestWholeFile throws std::length_error before anything is read, as a string
// asked to hold it would; memory that runs short throws std::bad_alloc.
std::optional<std::string> ReadWholeFile(const std::string& path);

// What tells one state of a file from another, at the file system's full resolution: a write
// changes the modification time and the change time, a change of its attributes the change time.
// Two paths of one file (a hard link, a symbolic link to it, another spelling of its name) give
// one id: the device and the inode on Linux, the volume's serial number and the file index on
// Windows.
struct FileIdentity {
    uint64_t size = 0;
    // Linux: nanoseconds since 1970 (st_mtim, st_ctim); Windows: FILETIME, 100-nanosecond units
    // since 1601 (the last write time, and the change time of the file's basic information).
    int64_t modified = 0;
    int64_t changed = 0;
    uint64_t volume = 0;  // st_dev; the volume serial number
    uint64_t file = 0;    // st_ino; the file index

    // The same file in the same state, as far as the system tells.
    friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
        return a.size == b.size && a.modified == b.modified && a.changed == b.changed && a.volume == b.volume &&
               a.file == b.file;
    }
    friend bool operator!=(const FileIdentity& a, const FileIdentity& b) { return !(a == b); }
};

// The identity of the file or folder at `path`, links followed; nothing when nothing is there or
// it cannot be asked.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// A file opened for reading, which other programs may read and write meanwhile, read a piece at a
// time from its start; what it holds is never all in memory. Closed when the object goes.
class InputFile final : public text::ByteSource {
public:
    static std::optional<InputFile> Open(const std::string& path);
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&&) = delete;
    InputFile(const InputFile&) = delete;
    ~InputFile();

    // A read that gives less than was asked for has reached the end of the file: the next one
    // gives 0 without asking the system again.
    long long Read(char* buffer, size_t size) override;
    bool Rewind() override;

    // The identity of the file that this object reads, asked of its handle; nothing when the
    // system does not answer.
    std::optional<FileIdentity> Identity() const;

private:
    explicit InputFile(intptr_t handle) : handle_(handle) {}
    intptr_t handle_;
    bool atEnd_ = false;
};

// Why the calling thread's last file operation of this seam failed, as far as its callers tell the
// cases apart: ask at once after the failure.
enum class FileError { kOther, kAccessDenied, kHeld, kNoRoom };
FileError LastFileError();

// Whether `path` names a folder.
bool IsFolder(const std::string& path);

// Bytes that a copy compares with its own as it makes them: `same` ends true when the copy holds
// exactly `bytes`, and false where it differs or the copy could not tell.
struct CopyComparison {
    std::string_view bytes;
    bool same = false;
};

// Copies `from` to `to`, replacing a file that is already there; with `compare`, the copy's bytes
// are compared with those, and nothing more is read for it.
bool CopyFileReplacing(const std::string& from, const std::string& to, CopyComparison* compare = nullptr);

// Appends `data` with a single write, creating the file and its missing folders.
bool AppendToFile(const std::string& path, std::string_view data);

// A regular file opened existing-only for reading and writing with no sharing: while it is held, no
// other program (and no other open in this one) can open it. On Linux, where locks are advisory, it
// is held with flock and an open-file-description lock, which keep out every program that locks it
// either way. A folder, a device or a FIFO is never held. Taking the hold also removes the new file
// that a replacement of this file left behind when its process died. Closed when the object goes.
class HeldFile {
public:
    // A replacement writes the new file at the path with this added. It ends in neither ".SET" nor
    // ".set", so nothing takes a file left behind by a killed process for a settings file.
    static constexpr std::string_view kNewFileSuffix = ".qent-new";

    static std::optional<HeldFile> Open(const std::string& path);
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&&) = delete;
    HeldFile(const HeldFile&) = delete;
    ~HeldFile();

    // The whole content; false when it cannot be read. A file larger than kLargestWholeFile
    // throws std::length_error, and one that memory cannot hold std::bad_alloc.
    bool ReadAll(std::string& content);

    // Puts new content in the file's place so that the path names the old bytes or the new bytes
    // at every instant, also when the process dies on the way: BeginReplace makes a new file in
    // the same folder (exclusively, with the file's permissions or attributes), Write appends to
    // it, and CommitReplace flushes it, gives it the file's name in one step and flushes the
    // folder. From then on the new file is the one held. When a step fails, or the object goes
    // before the commit, the new file is removed and the path names the old file; on Windows a
    // failure of the rename itself lets the old file go. Replace does the three in one call.
    bool BeginReplace();
    bool Write(std::string_view piece);
    bool CommitReplace();
    bool Replace(std::string_view content);

    // Writes `content` over the held file itself and then cuts off what is left of the old bytes:
    // for a folder in which no new file can be made. A kill on the way can leave a mix of both.
    bool RewriteInPlace(std::string_view content);

    // Whether a program holds the file for itself now, as Open would: opened for reading and
    // writing with a shared hold (shared locks on Linux, an open that shares reading and writing on
    // Windows) and let go at once, leaving everything as it was (a new file left behind is not
    // removed). It keeps nobody out, so that two dry runs at once never see each other as holders;
    // false too when the file cannot be opened for writing.
    static bool CanHold(const std::string& path);

    // The identity of the file held now (after a replacement, the new one), asked of its handle.
    std::optional<FileIdentity> Identity() const;

private:
    HeldFile(intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void AbandonReplace();
    intptr_t handle_;
    intptr_t new_ = -1;  // the new file of a replacement under way; -1, none, on both platforms
    std::string path_;   // the held file's path, beside which the new file goes (Linux: links resolved)
};

// ---- Environment, clock, settings stores ------------------------------------------------------

// The value of the environment variable `name`; empty text when it is unset or empty, as the
// shell's ${NAME:-...} takes it.
std::string EnvironmentValue(const char* name);

// `seconds` since the epoch as a calendar time in the local time zone.
std::tm LocalCalendarTime(std::time_t seconds);

// The line end of the platform's own text files: CR LF on Windows, LF on Linux.
std::string_view NativeLineEnd();

// Which build this is, in words.
std::string BuildDescription();

// Where the engineering system log lies: `QENT_SYSLOG` when it is set, else Windows
// `%ProgramData%\KARVELIN\Quorvant\Log\EngSystem.log`, Linux
// `${XDG_STATE_HOME:-$HOME/.local/state}/qent/EngSystem.log`. Empty when the variables it is made
// of are not set.
std::string SysLogPath();

// The text of value `name` under `subKey` in the machine's settings (HKEY_LOCAL_MACHINE) or the
// user's (HKEY_CURRENT_USER); nothing when it cannot be read. Windows: the registry, where REG_SZ
// and REG_EXPAND_SZ give their stored text (unexpanded, up to the first NUL), REG_DWORD its
// unsigned decimal text and any other type empty text. Linux: the machine store
// `$QENT_MACHINE_SETTINGS` (default /etc/qent/machine.ini) and the user store
// `$QENT_USER_SETTINGS` (default ${XDG_CONFIG_HOME:-$HOME/.config}/qent/user.ini).
std::optional<std::string> ReadMachineValue(const char* subKey, const char* name);
std::optional<std::string> ReadUserValue(const char* subKey, const char* name);

// Where ReadMachineValue and ReadUserValue look, in words: the registry's root key on Windows,
// the store file on Linux.
std::string MachineSettingsLocation();
std::string UserSettingsLocation();

// Whether the settings that ReadMachineValue and ReadUserValue look in are there at all: on
// Windows the key `subKey` can be opened, on Linux the store file exists (whatever it holds).
bool MachineSettingsExist(const char* subKey);
bool UserSettingsExist(const char* subKey);

// ---- INI files -------------------------------------------------------------------------------

// Windows' MAX_PATH: the buffer that receives the current directory holds this many characters,
// and an INI file's full path must fit in it.
constexpr size_t kMaxPathChars = 260;

// Reads of one INI file as GetPrivateProfileStringA answers them: with a key, the key's value (or
// the default) into `buffer`; with a null key, the key names of the section, each ended by a zero,
// with a final zero. Each returns the number of characters written, without the final terminator.
// A file name without a folder is looked for in the Windows folder, which on Linux holds no INI
// file; a path whose full form does not fit in kMaxPathChars characters, or that names no regular
// file, reads as a file that cannot be opened. On Windows every read is a call of the platform's
// function; on Linux the file is read and parsed once, at the first read, and a file too large to
// be held (or memory that runs short) reads as a file that cannot be opened.
class ProfileFile {
public:
    explicit ProfileFile(std::string path);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    uint32_t GetString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size);

    struct Parsed;

private:
    std::string path_;
    std::unique_ptr<Parsed> parsed_;  // what the first read found, as each platform keeps it
};

// One read of ProfileFile(path).
uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const std::string& path);

// ---- Processes -------------------------------------------------------------------------------

// The calling process's current directory as GetCurrentDirectoryA leaves it in a zero-filled
// buffer of kMaxPathChars characters: empty when it does not fit or cannot be read.
std::string CurrentDirectory();

// `path` made absolute as a command line means it, narrow in the ANSI code page: a path relative to
// the current folder comes after that folder (whole, whatever its length) and one separator, and
// nothing else changes ("." and ".." stay, no link is followed). On Windows a path with a drive but
// no root ("C:x") or a root but no drive ("\x") is completed as the platform's full-path rule
// completes those two forms: after that drive's current folder, or after the current folder's drive
// or share. An absolute path (on Windows "C:\x", "\\server\share\x" too) and empty text come back
// as they are. Nothing when the folder it needs cannot be read or the ANSI code page cannot spell it.
std::optional<std::string> AbsolutePath(const std::string& path);

// Whether the file system takes ASCII letters of either case for one another in a name, so that a
// path typed in another case names the same file: on Windows, not on Linux.
bool FileNamesFoldCase();

// The full path of the program that the process runs.
std::string HostProgramPath();

// The full path of the program `name` (a file name with its extension), searched in the order of
// a program started by a bare name but never in the current directory: on Windows the host
// program's folder, the system folders, the Windows folder and the absolute folders of PATH; on
// Linux the absolute folders of PATH. Nothing when it is not found; `error` then holds the
// error code.
std::optional<std::string> FindProgram(const std::string& name, uint32_t& error);

// The rules of a Windows command line, which both builds follow (text/command_line.h): a caller
// quotes the arguments of the programs it starts with them, and the Linux build splits a command
// line by them.
using text::QuoteArgument;
using text::SplitCommandLine;

// A program started by this one. Its handles are closed when the object goes; that does not end
// the program.
class ChildProcess {
public:
    // Starts the program at `programPath` with `commandLine` (whose first word names the program)
    // in `workingDirectory`, with the caller's environment, no inherited handles and its window
    // hidden. Nothing when the start fails; `error` then holds the error code.
    static std::optional<ChildProcess> Start(const std::string& programPath, const std::string& commandLine,
                                             const std::string& workingDirectory, uint32_t& error);
    ChildProcess(ChildProcess&& other) noexcept
        : process_(std::exchange(other.process_, kNoProcess)), exitCode_(other.exitCode_) {}
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess();

    // Waits with no time limit; true when the program has ended.
    bool Wait();
    // The exit code of the program that Wait saw end; nothing before, or when it has none (a
    // Linux program ended by a signal) or it cannot be read.
    std::optional<uint32_t> ExitCode() const { return exitCode_; }

private:
    static constexpr intptr_t kNoProcess = 0;
    explicit ChildProcess(intptr_t process) : process_(process) {}
    intptr_t process_;  // the system's name for the program while it may run: a handle, a process id
    std::optional<uint32_t> exitCode_;
};

// ---- Modules ---------------------------------------------------------------------------------

// A library loaded at run time (LoadLibrary on Windows, dlopen on Linux), for a program that drives
// one through its export table alone. Its paths are UTF-8, as the command line gives them, whatever
// the ANSI code page; on Linux a backslash is a separator too. Unloaded when the object goes,
// unless it was told to stay.
class Module {
public:
    // Loads the library at `path`, and on Windows the libraries it imports through its own folder.
    // Nothing when the load fails; `error` then says why, in the platform's words.
    static std::optional<Module> Load(const std::string& path, std::string& error);
    Module(Module&& other) noexcept : handle_(std::exchange(other.handle_, 0)), staysLoaded_(other.staysLoaded_) {}
    Module& operator=(Module&&) = delete;
    Module(const Module&) = delete;
    ~Module();

    // The export of that name, and on Windows that of that ordinal; null when there is none (an
    // ordinal always on Linux, whose libraries have none: HasOrdinals says which).
    void* Symbol(const char* name) const;
    void* SymbolByOrdinal(unsigned ordinal) const;
    static bool HasOrdinals();

    // The file the library was loaded from (on Linux its links resolved), and its version: on
    // Windows the file version of its version resource, on Linux the version in the name of the
    // real file behind its names (libX.so.1.0.0.1 gives 1.0.0.1). Empty when it cannot be told.
    std::string File() const;
    std::string Version() const;

    // The library stays loaded for the rest of the process, whatever becomes of the object.
    void StayLoaded() { staysLoaded_ = true; }

private:
    explicit Module(intptr_t handle) : handle_(handle) {}
    intptr_t handle_;  // 0: none
    bool staysLoaded_ = false;
};

// The file name of the library `name` on this platform: name.dll on Windows, libname.so on Linux.
std::string ModuleFileName(std::string_view name);

// The library `name` that came with this program, as the platform lays a program's libraries out
// (UTF-8): beside the program (a build's bin/, a Windows package); on Linux, where it is not
// there, in lib/ beside the program's folder (a package).
std::string BundledModulePath(std::string_view name);

// ---- The console -----------------------------------------------------------------------------

enum class StandardStream { kOutput, kError };

// Whether the stream is a terminal: a console on Windows, a terminal device on Linux.
bool IsTerminal(StandardStream stream);

// Writes `text` (UTF-8) whole: to a Windows console as UTF-16, through the console's own call,
// once; to anything else as its bytes, in one write unless the system takes fewer than given.
// False when not all of it could be written (a closed pipe, a full disk).
bool WriteWhole(StandardStream stream, std::string_view text);

// Makes a console show the UTF-8 bytes that the C runtime writes to it as text (on Windows its
// output code page); nothing to do elsewhere.
void ShowUtf8OnConsole();

// This program's arguments in UTF-8, whatever the ANSI code page: on Windows from the UTF-16
// command line, which holds every character; on Linux `argv` as it stands.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// ---- Processors ------------------------------------------------------------------------------

// How many processors this process may run on: those of its affinity mask (a container or
// `taskset` may give it fewer than the machine has), at least 1.
size_t UsableProcessors();

// ---- Units of work ---------------------------------------------------------------------------

// For as long as the object lives, the calling thread's platform calls belong to the run's unit of
// work numbered `unit`; the unit they belonged to before comes back when it goes. A test program's
// fault layer counts the calls of each unit as well as those of the process, so that it can fail
// call k of unit u however the units' threads interleave (fault_injection.h); the product counts
// nothing, and the object does nothing there.
class UnitScope {
public:
    explicit UnitScope(size_t unit);
    ~UnitScope();
    UnitScope(const UnitScope&) = delete;
    UnitScope& operator=(const UnitScope&) = delete;

private:
    std::optional<size_t> previous_;
};

}  // namespace qent::platform

#endif
