#include "run/same_file.h"

#include "api/engine.h"
#include "platform/platform.h"
#include "text/text.h"

namespace qent {

namespace {

// Drops the trailing dots and blanks of the component that starts at `start` of `key`.
void EndComponent(std::string& key, size_t start) {
    const std::string_view component(key.data() + start, key.size() - start);
    if (component == "." || component == "..") return;
    size_t end = key.size();
    while (end > start && (key[end - 1] == '.' || key[end - 1] == ' ')) --end;
    key.resize(end);
}

}  // namespace

std::string FileKey(std::string_view path, unsigned codePage) {
    std::string key;
    key.reserve(path.size());
    size_t start = 0;  // where the component at hand starts in `key`
    for (size_t at = 0; at < path.size(); ++at) {
        const char byte = path[at];
        if (text::IsLeadByte(codePage, static_cast<unsigned char>(byte)) && at + 1 < path.size()) {
            key.append(path.substr(at, 2));
            ++at;
            continue;
        }
        if (byte == '\\' || byte == '/') {
            EndComponent(key, start);
            key.push_back('\\');
            start = key.size();
            continue;
        }
        key.push_back(byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte);
    }
    EndComponent(key, start);
    return key;
}

bool SameFile(std::string_view a, std::string_view b, unsigned codePage) {
    return FileKey(a, codePage) == FileKey(b, codePage);
}

}  // namespace qent

namespace qent::engine {

std::string SameFileKey(std::string_view path) {
    return FileKey(path, platform::AnsiCodePage());
}

std::string NamedFileKey(std::string_view path) {
    const unsigned codePage = platform::AnsiCodePage();
    const bool fold = platform::FileNamesFoldCase();
    std::string key;
    key.reserve(path.size());
    for (size_t at = 0; at < path.size(); ++at) {
        const char byte = path[at];
        if (text::IsLeadByte(codePage, static_cast<unsigned char>(byte)) && at + 1 < path.size()) {
            key.append(path.substr(at, 2));
            ++at;
            continue;
        }
        if (byte == '/') {
            key.push_back('\\');
            continue;
        }
        key.push_back(fold && byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte);
    }
    return key;
}

}  // namespace qent::engine
