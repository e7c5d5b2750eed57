// qent: the four exports of QentHandleResource from the command line, for people, scripts and CI.
// It loads the library as the host does and calls its exports with recording callbacks.
#include <iostream>

#include "call_options.h"
#include "commands.h"
#include "exit_codes.h"
#include "library.h"
#include "qent_version.h"

namespace {

using namespace qent::cli;

int PrintVersions(const HandleResourceExports& library) {
    const LibraryIdentity identity = IdentifyLibrary(library);
    std::cout << "qent " << QENT_VERSION_TEXT << "\nlibrary "
              << (identity.version.empty() ? "(no version)" : identity.version) << " " << identity.file << "\n";
    return kExitClean;
}

int CallWith(const HandleResourceExports& library, const Invocation& invocation) {
    switch (invocation.call) {
        case Call::kRun:
            return Run(library, invocation.run, std::cout, std::cerr);
        case Call::kSetDefaults:
            return SetDefaults(library, invocation.setDefaults, std::cout, std::cerr);
        case Call::kProjectPath:
            return ProjectPath(library, invocation.configuration, invocation.path, std::cout, std::cerr);
        case Call::kOnlineMode:
            return OnlineMode(library, invocation.onlineArgument, std::cout, std::cerr);
        case Call::kVersion:
            return PrintVersions(library);
        case Call::kDoctor:
            break;
    }
    return Doctor(invocation.libraryPath, std::cout);
}

int Main(int argc, char** argv) {
    PrepareOutput();
    int exitCode = kExitClean;
    const std::optional<Invocation> invocation = ParseInvocation(Utf8Arguments(argc, argv), exitCode);
    if (!invocation) return exitCode;
    if (invocation->call == Call::kDoctor) return Doctor(invocation->libraryPath, std::cout);
    if (invocation->call == Call::kRun) {
        exitCode = CheckRunInputs(invocation->run.argumentString, std::cerr);
        if (exitCode != kExitClean) return exitCode;
    }
    if (const std::optional<std::string> problem = CodePageProblem()) {
        std::cerr << "qent: " << *problem << "\n";
        return kExitCannotStart;
    }
    std::string loadError;
    const std::optional<HandleResourceExports> library = LoadHandleResource(invocation->libraryPath, loadError);
    if (!library) {
        std::cerr << "qent: cannot load the library: " << loadError << "\n";
        return kExitCannotStart;
    }
    return CallWith(*library, *invocation);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "qent: " << error.what() << "\n";
        return kExitErrorMessages;
    }
}
