// QentSetResourceDefault on a real file, with a failure injected at any step of the rewrite.
//
// Input: one byte that picks the held-file operation that fails (or none), then the old file.
// Properties: -1 leaves the old bytes exactly; 0 or 1 leaves exactly the rewritten text, and says
// whether it changed anything; no new file is left beside the old one; the file is never held after
// the call returns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "QentHandleResource.h"
#include "fuzz_check.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "settings/resource_defaults.h"

namespace {

namespace fs = std::filesystem;

// One resource directory for the whole run, in the temporary folder (a tmpfs keeps fsync cheap),
// removed when the run ends. It is never destroyed, so that the removal at exit can still name it.
const fs::path& ResourceDir() {
    static const fs::path* const dir = [] {
        std::random_device random;
        auto* made = new fs::path(fs::temp_directory_path() / ("qent-fuzz-rewrite-" + std::to_string(random())));
        fs::create_directories(*made);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(ResourceDir(), ignored);
        });
        return made;
    }();
    return *dir;
}

void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    constexpr int kOperationsOfARewrite = 6;  // read, make the new file, write, flush, rename, flush the folder
    const int failing = data[0] % (kOperationsOfARewrite + 2) - 1;
    const std::string old(reinterpret_cast<const char*>(data + 1), size - 1);

    const fs::path file = ResourceDir() / "Res.SET";
    Write(file, old);
    qent::platform::FailHeldFileOperationAfter(failing);
    const int32_t result = QentSetResourceDefault(ResourceDir().string().c_str(), "Res");
    qent::platform::FailHeldFileOperationAfter(-1);

    const std::string now = Read(file);
    if (result == QENT_SETTINGS_FAILED) {
        QENT_FUZZ_CHECK(failing >= 0);
        QENT_FUZZ_CHECK(now == old);
    } else {
        bool changed = false;
        QENT_FUZZ_CHECK(now == qent::ForceResourceDefaults(old, qent::platform::AnsiCodePage(), changed));
        QENT_FUZZ_CHECK(result == (changed ? QENT_SETTINGS_CHANGED : QENT_SETTINGS_UNCHANGED));
    }
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(ResourceDir())) ++entries;
    QENT_FUZZ_CHECK(entries == 1);
    QENT_FUZZ_CHECK(qent::platform::HeldFile::Open(file.string()).has_value());
    return 0;
}
