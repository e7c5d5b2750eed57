/*
 * Brings a run's three inputs into one form, whether they came as an argument string or as
 * separate paths. Absolute fills the three path fields either way and collects in `unplaced` the
 * first reason why a path could not be placed. MissingItems reads those fields alone, so it needs
 * the result of Absolute, while ArgumentStringOf goes back to a single string.
 */
#include "options/run_inputs.h"

#include <vector>

#include "common/text_encoding.h"
#include "engine.h"
#include "platform/platform.h"

namespace qent::cli {

std::string AbsolutePath(const std::string& path, std::string& unplaced) {
    const std::string ansi = Utf8ToAnsi(path);
    // A path that was already absolute goes back as the caller's own UTF-8 text, not as a round
    // trip through the ANSI code page.
    if (const std::optional<std::string> absolute = platform::AbsolutePath(ansi))
        return *absolute == ansi ? path : AnsiToUtf8(*absolute);
    // Only the first failure is kept; later ones still return their path unchanged.
    if (unplaced.empty())
        unplaced = "the current folder cannot be read, or the ANSI code page (" +
                   std::to_string(platform::AnsiCodePage()) + ") cannot spell it, so the relative path " + path +
                   " cannot be made absolute; give it whole";
    return path;
}

RunPaths Absolute(const RunPaths& paths) {
    RunPaths absolute = paths;
    if (!paths.whole) {
        for (std::string* path : {&absolute.iniFile, &absolute.nodesFile, &absolute.project})
            *path = AbsolutePath(*path, absolute.unplaced);
        return absolute;
    }
    // The items are found in the UTF-8 text itself: its blanks, '=' and '"' are the ANSI text's.
    engine::RunInputs inputs = engine::InputsOfArgumentString(paths.argumentString);
    for (std::string* path : {&inputs.iniFile, &inputs.nodesFile, &inputs.project})
        *path = AbsolutePath(*path, absolute.unplaced);
    absolute.iniFile = inputs.iniFile;
    absolute.nodesFile = inputs.nodesFile;
    absolute.project = inputs.project;
    // When the string cannot be rebuilt, it stays as given although the three fields have been
    // replaced.
    if (const std::optional<std::string> rebuilt = engine::ArgumentStringWithInputs(paths.argumentString, inputs))
        absolute.argumentString = *rebuilt;
    else if (absolute.unplaced.empty())
        absolute.unplaced = "the current folder holds a double quote, which the argument string cannot carry";
    return absolute;
}

std::string MissingItems(const RunPaths& resolved) {
    std::vector<const char*> missing;
    if (resolved.iniFile.empty()) missing.push_back("INIFILE");
    if (resolved.nodesFile.empty()) missing.push_back("NODES");
    if (resolved.project.empty()) missing.push_back("PROJECT");
    std::string text;
    // With three names, k = 1 takes ", " and k = 2 takes " and ": "INIFILE, NODES and PROJECT".
    for (size_t k = 0; k < missing.size(); ++k)
        text += std::string(k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
    return text;
}

std::optional<std::string> ArgumentStringOf(const RunPaths& paths) {
    // A whole string passes through unchecked; the quote test is for the paths that are quoted
    // below.
    if (paths.whole) return paths.argumentString;
    for (const std::string* path : {&paths.iniFile, &paths.nodesFile, &paths.project})
        if (path->find('"') != std::string::npos) return std::nullopt;
    return "INIFILE=\"" + paths.iniFile + "\" NODES=\"" + paths.nodesFile + "\" PROJECT=\"" + paths.project + "\"";
}

}  // namespace qent::cli
