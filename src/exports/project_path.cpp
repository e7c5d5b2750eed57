// QentGetProjectPath: the project directory is the text in front of "\C\<configuration>\".
#include <string>

#include "QentHandleResource.h"
#include "platform/platform.h"
#include "text/text.h"
#include "text/tool_layout.h"

// Memory that runs short for the marker gives -1, the output left as it was.
int32_t QENT_CDECL QentGetProjectPath(const char* configuration, const char* path, CString& projectPath) {
    if (configuration == nullptr || configuration[0] == '\0') return kQentMissingArgument;
    if (path == nullptr || path[0] == '\0') return kQentMissingArgument;
    try {
        const std::string marker = qent::text::ConfigurationMarker(configuration);
        // Character by character, so that a backslash that is the second byte of a double-byte
        // character never starts the marker.
        const size_t at = qent::text::FindCharacterwise(path, marker, qent::platform::AnsiCodePage());
        if (at == std::string_view::npos) return -1;
        projectPath.SetString(path, at);
        return 0;
    } catch (...) {
        return -1;
    }
}
