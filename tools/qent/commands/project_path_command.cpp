// `qent project-path`: the project directory in front of a configuration's marker in a path.
#include "commands/commands.h"
#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "common/text_encoding.h"
#include "engine.h"

namespace qent::cli {

int ProjectPath(const std::string& configuration, const std::string& path, std::ostream& out, std::ostream& err) {
    if (configuration.empty() || path.empty()) {
        err << "qent: the configuration and the path must not be empty\n";
        return kExitUsage;
    }
    if (const std::optional<std::string> project = engine::ProjectPathOf(Utf8ToAnsi(configuration), Utf8ToAnsi(path))) {
        out << PrintableText(AnsiToUtf8(*project)) << "\n";
        return kExitClean;
    }
    err << "qent: the path holds no \\C\\" << PrintableText(configuration) << "\\\n";
    return kExitErrorMessages;
}

}  // namespace qent::cli
