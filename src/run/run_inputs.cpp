#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "QentEngCommonLib.h"
#include "api/engine.h"
#include "hook_argument.h"

namespace qent::engine {

namespace {

constexpr std::array<const char*, 3> kInputKeys = {"INIFILE", "NODES", "PROJECT"};

}  // namespace

RunInputs InputsOfArgumentString(const std::string& argumentString) {
    RunInputs inputs;
    inputs.iniFile = QentGetParamFromBrenvikHookArg(argumentString.c_str(), kInputKeys[0]).GetString();
    inputs.nodesFile = QentGetParamFromBrenvikHookArg(argumentString.c_str(), kInputKeys[1]).GetString();
    inputs.project = QentGetParamFromBrenvikHookArg(argumentString.c_str(), kInputKeys[2]).GetString();
    return inputs;
}

std::optional<std::string> ArgumentStringWithInputs(const std::string& argumentString, const RunInputs& inputs) {
    // Where each value lies, replaced from the last to the first so that the places before stay.
    struct Replacement {
        size_t start, size;
        const std::string* value;
    };
    const std::array<const std::string*, 3> values = {&inputs.iniFile, &inputs.nodesFile, &inputs.project};
    std::array<Replacement, 3> replacements{};
    size_t count = 0;
    for (size_t k = 0; k < kInputKeys.size(); ++k) {
        const std::string_view found = englib::FindHookArgumentValue(argumentString, kInputKeys[k]);
        if (found.data() == nullptr || found == *values[k]) continue;
        if (values[k]->find('"') != std::string::npos) return std::nullopt;
        replacements[count++] = {static_cast<size_t>(found.data() - argumentString.data()), found.size(), values[k]};
    }
    // At most three, put in order by hand: GCC 12 at -O3 takes std::sort over the filled part for a
    // reach past the array's end (-Warray-bounds).
    for (size_t k = 1; k < count; ++k)
        for (size_t j = k; j > 0 && replacements[j - 1].start < replacements[j].start; --j)
            std::swap(replacements[j - 1], replacements[j]);
    std::string rebuilt = argumentString;
    for (size_t k = 0; k < count; ++k) {
        const Replacement& replacement = replacements[k];
        // A quoted value follows its opening quote; a bare one is quoted now, as it may hold blanks.
        const bool quoted = replacement.start > 0 && argumentString[replacement.start - 1] == '"';
        rebuilt.replace(replacement.start, replacement.size,
                        quoted ? *replacement.value : "\"" + *replacement.value + "\"");
    }
    return rebuilt;
}

}  // namespace qent::engine
