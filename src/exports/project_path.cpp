// QentGetProjectPath: the project directory is the text in front of "\C\<configuration>\".
#include <optional>
#include <string>

#include "QentHandleResource.h"
#include "api/engine.h"

// Memory that runs short for the marker gives -1, the output left as it was.
int32_t QENT_CDECL QentGetProjectPath(const char* configuration, const char* path, CString& projectPath) {
    if (configuration == nullptr || configuration[0] == '\0') return kQentMissingArgument;
    if (path == nullptr || path[0] == '\0') return kQentMissingArgument;
    try {
        const std::optional<std::string> project = qent::engine::ProjectPathOf(configuration, path);
        if (!project) return -1;
        projectPath.SetString(project->data(), project->size());
        return 0;
    } catch (...) {
        return -1;
    }
}
