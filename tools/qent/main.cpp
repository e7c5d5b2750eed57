// qent: the four exports of QentHandleResource from the command line, for people, scripts and CI.
// It loads the library as the host does and calls its exports with recording callbacks.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "library.h"
#include "qent_version.h"

namespace {

using namespace qent::cli;

constexpr const char* kExitCodes =
    "\nExit codes: 0 done; 1 an error message came, --check found a change, the settings file could not be "
    "rewritten, or the path holds no marker; 2 a usage error or an empty argument; 3 the library could not be "
    "loaded.";

int Main(int argc, char** argv) {
    PrepareOutput();
    CLI::App app("qent: calls the exports of QentHandleResource as the host and the maker's tools do.", "qent");
    app.footer(kExitCodes);
    app.require_subcommand(0, 1);
    app.fallthrough();
    std::string libraryPath;
    app.add_option("--library", libraryPath, "Load this build of the library instead of the one beside qent");
    bool showVersion = false;
    app.add_flag("--version", showVersion, "Print the versions of qent and of the library it loads");

    RunRequest run;
    std::string language = "0x0409";
    std::string argumentString, ini, nodes, project;
    CLI::App* runCall = app.add_subcommand("run", "One hook run over a project");
    runCall->add_option("--lang", language, "Language identifier, decimal or 0x hexadecimal (default 0x0409)");
    runCall->add_flag("--json", run.json, "Print the messages as one JSON array of {kind, code, text}");
    runCall->add_flag("--check", run.check,
                      "Run on a scratch copy, change nothing, and name each file the run would change");
    CLI::Option* argumentOption = runCall->add_option(
        "ARGSTRING", argumentString, "The hook's argument string, e.g. INIFILE=\"F\" NODES=\"F\" PROJECT=\"D\"");
    CLI::Option* iniOption = runCall->add_option("--ini", ini, "The project's INI file");
    CLI::Option* nodesOption = runCall->add_option("--nodes", nodes, "The project's node list file");
    CLI::Option* projectOption = runCall->add_option("--project", project, "The project directory");
    for (CLI::Option* option : {iniOption, nodesOption, projectOption}) {
        option->excludes(argumentOption);
        for (CLI::Option* other : {iniOption, nodesOption, projectOption})
            if (other != option) option->needs(other);
    }

    std::string resourceDir, resourceName;
    CLI::App* setDefaultsCall = app.add_subcommand("set-defaults", "Force the six default settings of one resource");
    setDefaultsCall->add_option("RESOURCE_DIR", resourceDir, "The resource directory")->required();
    setDefaultsCall->add_option("RESOURCE_NAME", resourceName, "The resource, whose settings file is NAME.SET")
        ->required();

    std::string configuration, path;
    CLI::App* projectPathCall = app.add_subcommand("project-path", "Derive the project directory from a path in it");
    projectPathCall->add_option("CONFIGURATION", configuration, "The configuration's name")->required();
    projectPathCall->add_option("PATH", path, "A path inside the configuration's folder")->required();

    std::string onlineArgument;
    CLI::App* onlineCall = app.add_subcommand("online-mode", "Ask the query program whether the host is online");
    onlineCall->add_option("ARGUMENT", onlineArgument, "The value for the query program's -p")->required();

    for (CLI::App* call : {runCall, setDefaultsCall, projectPathCall, onlineCall}) call->footer(kExitCodes);

    std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    std::vector<char*> pointers;
    pointers.reserve(arguments.size());
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    try {
        app.parse(static_cast<int>(pointers.size()), pointers.data());
        if (!showVersion && app.get_subcommands().empty()) throw CLI::RequiredError("A subcommand");
        if (runCall->parsed()) {
            if (argumentOption->count() == 0 && iniOption->count() == 0)
                throw CLI::ValidationError("run", "give either ARGSTRING or --ini, --nodes and --project");
            const std::optional<int32_t> languageId = ParseLanguageId(language);
            if (!languageId)
                throw CLI::ValidationError("--lang", "not a decimal or 0x hexadecimal number: " + language);
            run.languageId = *languageId;
        }
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? kExitSuccess : kExitUsage;
    }

    std::string loadError;
    const std::optional<HandleResourceExports> library = LoadHandleResource(libraryPath, loadError);
    if (!library) {
        std::cerr << "qent: cannot load the library: " << loadError << "\n";
        return kExitNoLibrary;
    }

    if (showVersion) {
        const LibraryIdentity identity = IdentifyLibrary(*library);
        std::cout << "qent " << QENT_VERSION_TEXT << "\nlibrary "
                  << (identity.version.empty() ? "(no version)" : identity.version) << " " << identity.file << "\n";
        return kExitSuccess;
    }
    if (runCall->parsed()) {
        if (iniOption->count() != 0) {
            const std::optional<std::string> built = ArgumentStringOf(ini, nodes, project);
            if (!built) {
                std::cerr << "qent: a path of the argument string cannot hold a double quote\n";
                return kExitUsage;
            }
            run.argumentString = *built;
        } else {
            run.argumentString = argumentString;
        }
        return Run(*library, run, std::cout, std::cerr);
    }
    if (setDefaultsCall->parsed()) return SetDefaults(*library, resourceDir, resourceName, std::cout, std::cerr);
    if (projectPathCall->parsed()) return ProjectPath(*library, configuration, path, std::cout, std::cerr);
    return OnlineMode(*library, onlineArgument, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "qent: " << error.what() << "\n";
        return kExitFinding;
    }
}
