// The items of a hook argument string.
//
// Input: the key, then the argument string.
// Properties: a value is a piece of the argument and holds no blank when it was not quoted; an
// item put in front with that key gives its value back, quoted or not, whatever follows it; a key
// that only ends like the asked one is not the asked one; the export gives what the parser gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "QentEngCommonLib.h"
#include "fuzz_check.h"
#include "hook_argument.h"

namespace {

using qent::englib::FindHookArgumentValue;

bool IsItemKey(std::string_view key) {
    return !key.empty() && key.find_first_of(std::string_view(" \t=\"\0", 5)) == std::string_view::npos;
}

bool Within(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(32);
    const std::string argument = input.ConsumeRemainingBytesAsString();

    const std::string_view found = FindHookArgumentValue(argument, key);
    QENT_FUZZ_CHECK(Within(found, argument));
    if (key.empty()) QENT_FUZZ_CHECK(found.empty());

    // The export reads C strings: the argument and the key end at their first NUL.
    const std::string cArgument = argument.substr(0, argument.find('\0'));
    const std::string cKey = key.substr(0, key.find('\0'));
    const CString exported = QentGetParamFromBrenvikHookArg(cArgument.c_str(), cKey.c_str());
    QENT_FUZZ_CHECK(std::string_view(exported.GetString()) == FindHookArgumentValue(cArgument, cKey));

    if (!IsItemKey(key)) return 0;
    const std::string quoted = value.substr(0, value.find('"'));
    QENT_FUZZ_CHECK(FindHookArgumentValue(key + "=\"" + quoted + "\" " + argument, key) == quoted);
    QENT_FUZZ_CHECK(FindHookArgumentValue(key + "=\"" + quoted + "\"\t" + argument, key) == quoted);
    // An unquoted value is one that does not start with a quote and runs to the next blank.
    const size_t bareStart = std::min(value.find_first_not_of('"'), value.size());
    const std::string bare = value.substr(bareStart, value.find_first_of(" \t", bareStart) - bareStart);
    QENT_FUZZ_CHECK(FindHookArgumentValue(key + "=" + bare + " " + argument, key) == bare);
    QENT_FUZZ_CHECK(FindHookArgumentValue("X" + key + "=other " + key + "=" + bare + " " + argument, key) == bare);
    QENT_FUZZ_CHECK(FindHookArgumentValue("  \t" + key + "=" + bare, key) == bare);
    // A word without '=' in front is no item; the item behind it still counts.
    QENT_FUZZ_CHECK(FindHookArgumentValue(key + " " + key + "=\"" + quoted + "\"", key) == quoted);
    return 0;
}
