/*
 * Gives each test a folder of its own under the system's temporary directory, and file operations
 * that take paths with either slash. Paths pass through Native before they are used, and Join does
 * the same conversion when it builds one, so a test can write Windows-style names on Linux.
 * Creating folders, copying and taking permissions use the throwing filesystem calls, so a set-up
 * step that fails does not go unnoticed.
 */
#include "scratch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qent::test {

namespace fs = std::filesystem;

namespace {
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

fs::path Native(const std::string& path) {
    std::string native = path;
    for (char& c : native)
        if (c == '\\' || c == '/') c = kSeparator;
    return fs::path(native);
}
}  // namespace

ScratchDir::ScratchDir() {
    // The counter tells apart folders made within the same clock tick, also when several threads
    // make them.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream name;
    name << "qent-test-" << stamp << "-" << counter++;
    const fs::path folder = fs::temp_directory_path() / name.str();
    fs::create_directories(folder);
    path_ = folder.string();
    while (path_.size() > 1 && (path_.back() == '\\' || path_.back() == '/')) path_.pop_back();
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Permissions a test took away are given back first, since files cannot be removed from a
    // folder without write permission. The walk reaches a folder before its contents, so the
    // folder is open again by the time it is entered.
    for (const auto& entry : fs::recursive_directory_iterator(Native(path_), ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Native(path_), ignored);
}

std::string ScratchDir::File(const std::string& relative) const {
    return Join(path_, relative);
}

// On Linux "/tmp/a" and "Proj\\C" give "/tmp/a/Proj/C"; the slashes of both parts are converted.
std::string Join(const std::string& folder, const std::string& name) {
    std::string joined = folder + kSeparator + name;
    for (char& c : joined)
        if (c == '\\' || c == '/') c = kSeparator;
    return joined;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps "\r\n" and "\n" as given on every platform. The parent folder must exist
    // already, because opening a stream does not create it.
    std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(Native(path), std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream content;
    // An empty file inserts nothing, which sets only the fail bit of `content`; the result is
    // still "", distinct from "<missing>".
    content << in.rdbuf();
    return content.str();
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(Native(path), ignored);
}

void MakeFolder(const std::string& path) {
    fs::create_directories(Native(path));
}

void MakeReadOnly(const std::string& path) {
    fs::permissions(Native(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    // A folder that cannot be opened gives an empty list here, not an exception.
    for (const auto& entry : fs::directory_iterator(Native(folder), ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void CopyTree(const std::string& from, const std::string& to) {
    fs::copy(Native(from), Native(to), fs::copy_options::recursive);
}

void MakeTreeReadOnly(const std::string& folder) {
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::vector<fs::path> entries{Native(folder)};
    // The paths are collected before the first permission changes, so the walk never meets a
    // folder that is already altered.
    for (const auto& entry : fs::recursive_directory_iterator(Native(folder))) entries.push_back(entry.path());
    // The folders last, so that their files can still be reached.
    std::stable_partition(entries.begin(), entries.end(), [](const fs::path& path) { return !fs::is_directory(path); });
    for (const fs::path& path : entries) {
#ifdef _WIN32
        if (fs::is_directory(path)) continue;  // a folder's read-only attribute keeps nothing out
#endif
        fs::permissions(path, write, fs::perm_options::remove);
    }
}

std::map<std::string, std::string> TreeContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    const fs::path root = Native(folder);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        contents[relative] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path().string());
    }
    return contents;
}

}  // namespace qent::test
