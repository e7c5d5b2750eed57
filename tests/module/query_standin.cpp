// A stand-in for the maker's query program, for the tests of the online-mode query. It writes the
// arguments it received, one per line, to the file that QENT_STANDIN_RECORD names, and its
// current directory to the one that QENT_STANDIN_FOLDER names, and exits with the code that
// QENT_STANDIN_EXIT_CODE holds (decimal or 0x hexadecimal; 0 when unset). What it could take
// over from the program that started it goes to the file that QENT_STANDIN_INHERITED names: on
// Linux every open descriptor past the standard three, one per line; on Windows the word
// "inherited" when it could write to the handle whose value QENT_STANDIN_HANDLE holds.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

void Record(const char* variable, const std::string& text) {
    const char* path = std::getenv(variable);
    if (path == nullptr || path[0] == '\0') return;
    if (std::FILE* file = std::fopen(path, "wb")) {
        (void)std::fwrite(text.data(), 1, text.size(), file);
        (void)std::fclose(file);
    }
}

// Looked at before any file of its own is opened.
std::string Inherited() {
    std::string found;
#ifdef _WIN32
    // A handle of the starter's is the starter's file: what is written to it lands there.
    const char* value = std::getenv("QENT_STANDIN_HANDLE");
    DWORD wrote = 0;
    if (value != nullptr &&
        WriteFile(reinterpret_cast<HANDLE>(std::strtoull(value, nullptr, 0)), "inherited", 9, &wrote, nullptr))
        found = "inherited\n";
#else
    std::vector<std::filesystem::path> listed;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", failed))
        listed.push_back(entry.path());
    // The listing's own descriptor is closed by now.
    for (const std::filesystem::path& descriptor : listed)
        if (std::atoi(descriptor.filename().string().c_str()) > 2 && std::filesystem::exists(descriptor, failed))
            found += descriptor.filename().string() + "\n";
#endif
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    Record("QENT_STANDIN_INHERITED", Inherited());
    std::string arguments;
    for (int k = 1; k < argc; ++k) arguments += std::string(argv[k]) + "\n";
    Record("QENT_STANDIN_RECORD", arguments);
    std::error_code ignored;
    Record("QENT_STANDIN_FOLDER", std::filesystem::current_path(ignored).string());
    const char* code = std::getenv("QENT_STANDIN_EXIT_CODE");
    return code != nullptr ? static_cast<int>(std::strtoul(code, nullptr, 0)) : 0;
}
