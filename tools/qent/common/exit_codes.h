// The exit codes of qent, the same on both builds, so that a script or a build server can tell
// the outcomes apart.
#ifndef QENT_CLI_EXIT_CODES_H
#define QENT_CLI_EXIT_CODES_H

namespace qent::cli {

enum ExitCode : int {
    kExitClean = 0,
    kExitErrorMessages = 1,  // an error message came, or the call's export failed
    kExitUsage = 2,          // a usage error, or a missing or empty argument
    kExitCannotStart = 3,    // the library, the query program or an input could not be loaded or started
    kExitWouldChange = 4,    // --check found files that the call would change
    kExitWouldChangeWithErrors = 5,
};

// The exit code of a call that may have sent error messages and, under --check, found changes.
inline int ExitCodeOf(bool errorMessages, bool wouldChange) {
    if (wouldChange) return errorMessages ? kExitWouldChangeWithErrors : kExitWouldChange;
    return errorMessages ? kExitErrorMessages : kExitClean;
}

// For every call's --help.
constexpr const char* kExitCodesHelp =
    "\nExit codes, the same on both builds:\n"
    "  0  done, and no error message came\n"
    "  1  an error message came, or the call failed (the settings file could not be rewritten, the path\n"
    "     holds no marker)\n"
    "  2  a usage error, or a missing or empty argument\n"
    "  3  the library or the query program could not be loaded or started, an input (INI file, node list,\n"
    "     project folder) could not be read, named on stderr, or QENT_ACP names a code page that this build\n"
    "     does not convert; an INI file that is read but lists no processor type is an error finding (1)\n"
    "  4  --check found files that the call would change\n"
    "  5  --check found files that the call would change, and error messages came as well\n"
    "`run --fail-on` chooses whether error findings and changes count (default error,change); 2 and 3 always do";

}  // namespace qent::cli

#endif
