// A stand-in for the maker's query program, for the tests of the online-mode query. It writes the
// arguments it received, one per line, to the file that QENT_STANDIN_RECORD names, and its
// current directory to the one that QENT_STANDIN_FOLDER names, and exits with the code that
// QENT_STANDIN_EXIT_CODE holds (decimal or 0x hexadecimal; 0 when unset).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void Record(const char* variable, const std::string& text) {
    const char* path = std::getenv(variable);
    if (path == nullptr || path[0] == '\0') return;
    if (std::FILE* file = std::fopen(path, "wb")) {
        (void)std::fwrite(text.data(), 1, text.size(), file);
        (void)std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string arguments;
    for (int k = 1; k < argc; ++k) arguments += std::string(argv[k]) + "\n";
    Record("QENT_STANDIN_RECORD", arguments);
    std::error_code ignored;
    Record("QENT_STANDIN_FOLDER", std::filesystem::current_path(ignored).string());
    const char* code = std::getenv("QENT_STANDIN_EXIT_CODE");
    return code != nullptr ? static_cast<int>(std::strtoul(code, nullptr, 0)) : 0;
}
