// QentGetProjectPath: the project directory in front of "\C\<configuration>\" in a path.
//
// Input: the code page, the configuration name, then the path.
// Properties: an empty name or path gives QENT_MISSING_ARGUMENT; on success the output is the path's first bytes,
// the marker follows them, and they end on a character boundary with no earlier boundary holding
// the marker; on -1 no boundary holds the marker; the output is written only on success.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QentHandleResource.h"
#include "fuzz_check.h"
#include "text/text.h"

namespace {

constexpr unsigned kCodePages[] = {1252, 932, 65001};
constexpr const char* kUntouched = "\x01untouched";

// The first byte offset at which a character of `codePage` starts and `marker` begins, or npos.
size_t FirstMarkerOnBoundary(std::string_view path, std::string_view marker, unsigned codePage) {
    for (size_t at = 0; at < path.size();) {
        if (path.substr(at, marker.size()) == marker) return at;
        const bool pair =
            qent::text::IsLeadByte(codePage, static_cast<unsigned char>(path[at])) && at + 1 < path.size();
        at += pair ? 2 : 1;
    }
    return std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const unsigned codePage = kCodePages[input.ConsumeIntegralInRange<size_t>(0, 2)];
    setenv("QENT_ACP", std::to_string(codePage).c_str(), 1);
    const std::string configuration = input.ConsumeRandomLengthString(24);
    const std::string path = input.ConsumeRemainingBytesAsString();
    // The export takes C strings.
    const std::string name = configuration.substr(0, configuration.find('\0'));
    const std::string text = path.substr(0, path.find('\0'));

    CString output(kUntouched);
    const int32_t result = QentGetProjectPath(name.c_str(), text.c_str(), output);
    if (name.empty() || text.empty()) {
        QENT_FUZZ_CHECK(result == QENT_MISSING_ARGUMENT);
        QENT_FUZZ_CHECK(output == kUntouched);
        return 0;
    }
    const std::string marker = "\\C\\" + name + "\\";
    const size_t expected = FirstMarkerOnBoundary(text, marker, codePage);
    if (result == QENT_PROJECT_PATH_FOUND) {
        const std::string_view project(output.GetString(), output.GetLength());
        QENT_FUZZ_CHECK(project.size() == expected);
        QENT_FUZZ_CHECK(text.compare(0, project.size(), project) == 0);
        QENT_FUZZ_CHECK(text.compare(project.size(), marker.size(), marker) == 0);
    } else {
        QENT_FUZZ_CHECK(result == QENT_PROJECT_PATH_NOT_FOUND);
        QENT_FUZZ_CHECK(expected == std::string_view::npos);
        QENT_FUZZ_CHECK(output == kUntouched);
    }
    // A path that begins with the marker belongs to the empty project directory, whatever follows.
    CString front(kUntouched);
    QENT_FUZZ_CHECK(QentGetProjectPath(name.c_str(), (marker + text).c_str(), front) == QENT_PROJECT_PATH_FOUND);
    QENT_FUZZ_CHECK(front.IsEmpty());
    return 0;
}
