// Where the engineering tool keeps things: the files of a project, as paths built by joining
// names with fixed patterns (nothing normalised or tested first), and the registry keys of its
// settings.
#ifndef QENT_PROJECT_TOOL_LAYOUT_H
#define QENT_PROJECT_TOOL_LAYOUT_H

#include <initializer_list>
#include <string>
#include <string_view>

namespace qent::layout {

// The tool's own settings under HKEY_LOCAL_MACHINE: `InstallPath`, `IgnoreCheckTaskScan`.
constexpr char kGeneralKey[] = "SOFTWARE\\KARVELIN\\Quorvant\\General";
// The target selection under HKEY_CURRENT_USER: `Sim`.
constexpr char kTargetSelectKey[] = "Software\\KARVELIN\\NIMBRAX\\QentTargetSelect\\Ext";

// The pieces of a path joined into `path`, which keeps its room: in one allocation at most.
inline void AssignJoined(std::string& path, std::initializer_list<std::string_view> pieces) {
    size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    path.clear();
    path.reserve(size);
    for (const std::string_view piece : pieces) path.append(piece);
}
inline std::string Joined(std::initializer_list<std::string_view> pieces) {
    std::string path;
    AssignJoined(path, pieces);
    return path;
}

// `<project>\C\<configuration>\R\<resource>`.
inline std::string ResourceDirectory(std::string_view project, std::string_view configuration,
                                     std::string_view resource) {
    return Joined({project, "\\C\\", configuration, "\\R\\", resource});
}

// `<resource>.SET`, the name of the resource settings file, and its path in the resource directory.
inline std::string ResourceSettingsName(std::string_view resource) {
    return std::string(resource).append(".SET");
}
inline std::string ResourceSettingsPath(std::string_view resourceDir, std::string_view resource) {
    return Joined({resourceDir, "\\", resource, ".SET"});
}

// `<resource directory>\<task>.set`, a task settings file.
inline void AssignTaskSettingsPath(std::string& path, std::string_view resourceDir, std::string_view task) {
    AssignJoined(path, {resourceDir, "\\", task, ".set"});
}
inline std::string TaskSettingsPath(std::string_view resourceDir, std::string_view task) {
    std::string path;
    AssignTaskSettingsPath(path, resourceDir, task);
    return path;
}

// The engineering tool's revision file, `<InstallPath>Bvk\RevNo.txt` (InstallPath ends with a
// backslash), and its copy in a resource directory, `<resource directory>\RevNo_QV.txt`.
inline std::string RevisionFilePath(std::string_view installPath) {
    return Joined({installPath, "Bvk\\RevNo.txt"});
}
inline std::string RevisionCopyPath(std::string_view resourceDir) {
    return Joined({resourceDir, "\\RevNo_QV.txt"});
}

// `\C\<configuration>\`, what marks the project directory inside a path.
inline std::string ConfigurationMarker(std::string_view configuration) {
    return std::string("\\C\\").append(configuration).append("\\");
}

}  // namespace qent::layout

#endif
