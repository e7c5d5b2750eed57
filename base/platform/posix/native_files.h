// Files of the Linux build named as the file system names them (UTF-8, slashes).
#ifndef QENT_PLATFORM_POSIX_NATIVE_FILES_H
#define QENT_PLATFORM_POSIX_NATIVE_FILES_H

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace qent::platform {

// An ANSI path as the file system names it, for the calls of one open. A path of plain ASCII is
// copied into room of the object's own, its backslashes made slashes: no allocation and no
// code-page conversion, which a run would otherwise pay on every file it opens. Any other path
// goes through the code page (NativePath).
class NativeName {
public:
    explicit NativeName(const std::string& path);
    NativeName(const NativeName&) = delete;
    NativeName& operator=(const NativeName&) = delete;

    const char* c_str() const { return name_; }

private:
    char room_[PATH_MAX];
    std::string converted_;
    const char* name_;
};

// The path of plain ASCII `path` as the file system names it, with its final zero, into `room`
// of `roomBytes` bytes; false, with `room` untouched or partly written, for any other path or
// when the path does not fit.
bool AsciiNativePath(const std::string& path, char* room, size_t roomBytes);

// The whole content of the file at `nativePath`; nothing when it cannot be opened or read. The
// paths that come from the environment rather than from the engineering tool are in the file
// system's own encoding already, and are opened so.
std::optional<std::string> ReadNativeFile(const char* nativePath);

// The regular file at `nativePath` opened for reading; -1 for anything else (a folder, a FIFO, a
// device) or when it cannot be opened.
int OpenRegularFile(const char* nativePath);

// Writes all of `data` at the descriptor's position, however many calls it takes.
bool WriteAll(int fd, std::string_view data);

// The path of the file that `native` names, a link followed to the file it names, so that a
// replacement puts the new file there and leaves the link a link; nothing when nothing is there.
std::optional<std::string> RealPath(const char* native);

// Makes a rename in `folder` durable.
void FlushFolder(const std::string& folder);

// Forces the bytes of the file open as `fd` to the disk; the record of platform calls names it
// `path` followed by `suffix`.
bool FlushToDisk(int fd, std::string_view path, std::string_view suffix = {});

// Gives the file `from` the name `to`, in place of the file that had it, as one step.
bool RenameOver(const char* from, const char* to);

// The folder of the file at `nativePath`: "." for a bare name, "/" for a file in the root.
std::string NativeFolderOf(const std::string& nativePath);

// A folder of the XDG base directories: `$variable` when it is set, else `$HOME/underHome`; empty
// when neither is set.
std::string XdgFolder(const char* variable, const char* underHome);

}  // namespace qent::platform

#endif
