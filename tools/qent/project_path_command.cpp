// `qent project-path`: the project directory in front of a configuration's marker in a path.
#include "commands.h"
#include "exit_codes.h"
#include "text_encoding.h"

namespace qent::cli {

// The library takes and fills ANSI text, so both arguments and the answer are converted around the
// call. Only the path found goes to `out`; messages go to `err`, so a script can read the output
// as it is.
int ProjectPath(const HandleResourceExports& library, const std::string& configuration, const std::string& path,
                std::ostream& out, std::ostream& err) {
    CString projectPath;
    const int32_t result =
        library.projectPath(Utf8ToAnsi(configuration).c_str(), Utf8ToAnsi(path).c_str(), projectPath);
    if (result == 0) {
        out << AnsiToUtf8(projectPath.GetString()) << "\n";
        return kExitClean;
    }
    // Told apart from the other failures because it is a mistake in the call, with the usage exit
    // code.
    if (result == kQentMissingArgument) {
        err << "qent: the configuration and the path must not be empty\n";
        return kExitUsage;
    }
    err << "qent: the path holds no \\C\\" << configuration << "\\\n";
    return kExitErrorMessages;
}

}  // namespace qent::cli
