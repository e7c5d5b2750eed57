// QentGetProjectPath: the project directory is the text in front of "\C\<configuration>\".
#include <optional>
#include <string>

#include "QentHandleResource.h"
#include "engine.h"

// Memory that runs short for the marker gives "not found", the output left as it was.
int32_t QENT_CDECL QentGetProjectPath(const char* configuration, const char* path, CString& projectPath) {
    if (configuration == nullptr || configuration[0] == '\0') return QENT_MISSING_ARGUMENT;
    if (path == nullptr || path[0] == '\0') return QENT_MISSING_ARGUMENT;
    try {
        const std::optional<std::string> project = qent::engine::ProjectPathOf(configuration, path);
        if (!project) return QENT_PROJECT_PATH_NOT_FOUND;
        projectPath.SetString(project->data(), project->size());
        return QENT_PROJECT_PATH_FOUND;
    } catch (...) {
        return QENT_PROJECT_PATH_NOT_FOUND;
    }
}
