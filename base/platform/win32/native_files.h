// The file helpers that the Windows build's file services share.
#ifndef QENT_PLATFORM_WIN32_NATIVE_FILES_H
#define QENT_PLATFORM_WIN32_NATIVE_FILES_H

#include <windows.h>

#include <string>
#include <string_view>

namespace qent::platform {

// Only a file on a disk is opened for reading: not a pipe, a console or another device. A folder
// does not open without FILE_FLAG_BACKUP_SEMANTICS. INVALID_HANDLE_VALUE for anything else.
HANDLE OpenRegularFile(const std::string& path);

// Writes all of `data` at the handle's position, however many calls it takes.
bool WriteToHandle(HANDLE file, std::string_view data);

// A narrow path as CreateFileA would read it.
std::wstring WidePath(const std::string& path);

// UTF-8 text as the wide calls take it, and back: the system's own conversions, which replace
// what is not valid.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// Gives the file of `handle` (opened with DELETE access) the name `target`, replacing the file of
// that name.
bool RenameReplacing(HANDLE handle, const std::wstring& target);

// The folder of `path` (the root for a file in the root), and a rename in a folder made durable:
// FlushFileBuffers on the folder opened for writing.
std::wstring FolderOf(const std::wstring& path);
void FlushFolder(const std::wstring& folder);

// Forces the bytes of the file open as `file` to the disk; the record of platform calls names it
// `path` followed by `suffix`.
bool FlushToDisk(HANDLE file, std::string_view path, std::string_view suffix = {});
bool FlushToDisk(HANDLE file, std::wstring_view path, std::string_view suffix = {});

}  // namespace qent::platform

#endif
