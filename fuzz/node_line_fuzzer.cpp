// One node-list line: its kind and fields, and whether a name may become a path component.
//
// Input: one byte that picks the ANSI code page, then the line.
// Properties: the kind is that of field 1 compared whole; the name and the two types are fields 3,
// 4 and 5 as the shared tokenizer cuts them; a name that is allowed holds no backslash, slash or
// colon as a character of its own and is not "." or "..", and joined to a folder it names an entry
// of that folder once the path is turned into the file system's form; a name with such a character
// is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/platform.h"
#include "run/node_line.h"
#include "text/text.h"

namespace {

constexpr unsigned kCodePages[] = {1252, 932, 65001, 950};

// Whether `name` holds `wanted` as a character of its own (not as the second byte of one).
bool HoldsCharacter(std::string_view name, char wanted, unsigned codePage) {
    return qent::text::FindCharacterwise(name, std::string_view(&wanted, 1), codePage) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned codePage = kCodePages[data[0] % 4];
    setenv("QENT_ACP", std::to_string(codePage).c_str(), 1);  // NativePath converts from the ANSI code page
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

    const qent::NodeLine node = qent::ReadNodeLine(line);
    const auto fields = qent::text::FirstFields<5>(line, "\t,\r\n");
    const qent::NodeKind expected = fields[0] == "CONFIGURATION" ? qent::NodeKind::kConfiguration
                                    : fields[0] == "RESOURCE"    ? qent::NodeKind::kResource
                                    : fields[0] == "TASK"        ? qent::NodeKind::kTask
                                                                 : qent::NodeKind::kOther;
    QENT_FUZZ_CHECK(node.kind == expected);
    QENT_FUZZ_CHECK(node.name == fields[2]);
    QENT_FUZZ_CHECK(node.resourceType == fields[3]);
    QENT_FUZZ_CHECK(node.taskType == fields[4]);

    // The whole line after the code-page byte stands for a name too, NUL bytes and all.
    for (std::string_view name : {node.name, line.substr(0, line.find('\0'))}) {
        const bool refused = name == "." || name == ".." || HoldsCharacter(name, '\\', codePage) ||
                             HoldsCharacter(name, '/', codePage) || HoldsCharacter(name, ':', codePage);
        QENT_FUZZ_CHECK(qent::IsSafePathComponent(name, codePage) == !refused);
        // Code page 950 is not one the Linux build converts from; only the safe-name rule is its.
        if (refused || codePage == 950) continue;
        const std::string folder = "/fuzz/folder";
        const std::string native = qent::platform::NativePath(folder + "\\" + std::string(name));
        QENT_FUZZ_CHECK(native.compare(0, folder.size() + 1, folder + "/") == 0);
        QENT_FUZZ_CHECK(native.find('/', folder.size() + 1) == std::string::npos);
    }
    return 0;
}
