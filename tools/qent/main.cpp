// qent: the run engine of QentHandleResource from the command line, for people, scripts and build
// servers. It links the engine and receives its findings as data; with --library it drives a
// built library as the host does instead.
#include <iostream>

#include "commands/check_cache.h"
#include "commands/commands.h"
#include "commands/library_calls.h"
#include "common/exit_codes.h"
#include "common/output.h"
#include "common/printable_text.h"
#include "library/library.h"
#include "options/call_options.h"
#include "qent_version.h"

namespace {

using namespace qent::cli;

// Loads the library even though no call is made into it, because its version and file can be told
// only from a loaded one. If that fails, qent's own version is not printed either.
int PrintVersions(const std::string& libraryPath) {
    std::string loadError;
    const std::optional<HandleResourceExports> library = LoadHandleResource(libraryPath, loadError);
    if (!library) {
        std::cerr << "qent: cannot load the library: " << PrintableText(loadError) << "\n";
        return kExitCannotStart;
    }
    const LibraryIdentity identity = IdentifyLibrary(*library);
    std::cout << "qent " << QENT_VERSION_TEXT << "\nlibrary "
              << (identity.version.empty() ? "(no version)" : PrintableText(identity.version)) << " "
              << PrintableText(identity.file) << "\n";
    return kExitClean;
}

// A baseline goes through the same Run as an ordinary run. The doctor call leaves the switch for
// the last return, so every path returns a value.
int CallEngine(const Invocation& invocation) {
    switch (invocation.call) {
        case Call::kRun:
        case Call::kBaseline:
            return Run(invocation.run, std::cout, std::cerr);
        case Call::kSetDefaults:
            return SetDefaults(invocation.setDefaults, std::cout, std::cerr);
        case Call::kProjectPath:
            return ProjectPath(invocation.configuration, invocation.path, std::cout, std::cerr);
        case Call::kOnlineMode:
            return OnlineMode(invocation.onlineArgument, std::cout, std::cerr);
        case Call::kVersion:
            return PrintVersions(invocation.libraryPath);
        case Call::kRules:
            return Rules(invocation.rulesFormat == "json", std::cout);
        case Call::kRule:
            return ExplainRule(invocation.ruleId, std::cout, std::cerr);
        case Call::kCacheClean:
            return CleanCache(invocation.cacheFolder, std::cout, std::cerr);
        case Call::kDoctor:
            break;
    }
    return Doctor(invocation.libraryPath, invocation.projectFile, invocation.doctorProject, std::cout, std::cerr);
}

// The library is loaded before the call is looked at, so a library that cannot be loaded gives
// kExitCannotStart even for a baseline, which would otherwise end with kExitUsage.
int CallLibrary(const Invocation& invocation) {
    std::string loadError;
    const std::optional<HandleResourceExports> library = LoadHandleResource(invocation.libraryPath, loadError);
    if (!library) {
        std::cerr << "qent: cannot load the library: " << PrintableText(loadError) << "\n";
        return kExitCannotStart;
    }
    switch (invocation.call) {
        case Call::kRun:
            return RunLibrary(*library, invocation.run, std::cout, std::cerr);
        case Call::kBaseline:
            std::cerr << "qent: a baseline needs the findings' rules and places, which --library does not give\n";
            return kExitUsage;
        case Call::kSetDefaults:
            return SetDefaultsLibrary(*library, invocation.setDefaults, std::cout, std::cerr);
        case Call::kProjectPath:
            return ProjectPathLibrary(*library, invocation.configuration, invocation.path, std::cout, std::cerr);
        case Call::kOnlineMode:
            return OnlineModeLibrary(*library, invocation.onlineArgument, std::cout, std::cerr);
        // These calls have no version that drives the library, so they leave the switch and are
        // answered by CallEngine.
        case Call::kVersion:
        case Call::kDoctor:
        case Call::kRules:
        case Call::kRule:
        case Call::kCacheClean:
            break;
    }
    return CallEngine(invocation);
}

// Checks in a fixed order before anything runs: the arguments, then the input paths of a run, then
// the code page. The first that fails decides the exit code.
int Main(int argc, char** argv) {
    qent::platform::ShowUtf8OnConsole();
    int exitCode = kExitClean;
    const std::optional<Invocation> invocation = ParseInvocation(qent::platform::Utf8Arguments(argc, argv), exitCode);
    // Without an invocation there is nothing to run, and the code that ParseInvocation left in
    // `exitCode` is the result.
    if (!invocation) return exitCode;
    // Comes before the checks below, so that a code page problem does not keep doctor from
    // running.
    if (invocation->call == Call::kDoctor)
        return Doctor(invocation->libraryPath, invocation->projectFile, invocation->doctorProject, std::cout,
                      std::cerr);
    // Only these two calls use the run's paths. Their messages appear before a code page problem
    // is looked for.
    if (invocation->call == Call::kRun || invocation->call == Call::kBaseline) {
        exitCode = CheckRunInputs(invocation->run.paths, std::cerr);
        if (exitCode != kExitClean) return exitCode;
    }
    if (const std::optional<std::string> problem = qent::platform::AnsiCodePageProblem()) {
        std::cerr << "qent: " << PrintableText(*problem) << "\n";
        return kExitCannotStart;
    }
    // An empty path selects the linked engine. Any other path drives the library found there.
    return invocation->libraryPath.empty() ? CallEngine(*invocation) : CallLibrary(*invocation);
}

// Standard output goes to the system a flush at a time, for as long as the call runs.
class WholeStandardOutput {
public:
    // Relies on the order of the members: buffer_ is declared before previous_ and so is already
    // built when its address goes to std::cout. Swapping the two declarations would break this.
    WholeStandardOutput() : previous_(std::cout.rdbuf(&buffer_)) {}
    ~WholeStandardOutput() {
        // The flush must come first, while std::cout still writes to buffer_. The old buffer must
        // then be put back before buffer_ is destroyed, or std::cout would keep a dangling pointer
        // for its last flush at exit.
        std::cout.flush();
        std::cout.rdbuf(previous_);
    }
    // A copy would put the old buffer back a second time and have a buffer of its own that
    // std::cout does not use.
    WholeStandardOutput(const WholeStandardOutput&) = delete;
    WholeStandardOutput& operator=(const WholeStandardOutput&) = delete;

private:
    WholeWrites buffer_{qent::platform::StandardStream::kOutput};
    std::streambuf* previous_;
};

}  // namespace

int main(int argc, char** argv) {
    // Stands outside the try block, so the handler below still writes through it and it is undone
    // only when main returns.
    const WholeStandardOutput output;
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        // Sends out what the call has already written, so that it comes before the error message
        // where both streams share a terminal.
        std::cout.flush();
        std::cerr << "qent: " << PrintableText(error.what()) << "\n";
        return kExitErrorMessages;
    }
}
