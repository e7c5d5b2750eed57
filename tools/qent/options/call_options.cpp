/*
 * Turns the words of a command line into an Invocation: the call to make and the request filled in
 * for it. ParseInvocation defines the calls on a CLI11 app, whose options write either straight
 * into the Invocation or, where text must still be converted, into RunOptions and InputOptions
 * held on its stack. After the parse, a project file fills in options the command line left out,
 * and only then do the Complete functions check the values and build the request, so that typed
 * and filed values meet the same checks. Usage errors found on the way are thrown as CLI11 errors
 * and become an exit code in one place, at the end of ParseInvocation.
 */
#include "options/call_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "common/unit_threads.h"
#include "options/option_suggestion.h"
#include "options/project_file.h"
#include "options/rule_selection.h"
#include "options/run_inputs.h"

namespace qent::cli {

namespace {

namespace fs = std::filesystem;

// The project inputs of a call, as an argument string or as --ini, --nodes and --project.
struct InputOptions {
    // CLI11 keeps references to these strings and writes them during the parse, so the struct must
    // stay where it is from DefineInputs until the parse is over.
    std::string argumentString, ini, nodes, project;
    // The options belong to the CLI::App. They are kept to ask count(), which tells an option
    // given with an empty value from one not given at all. PathsOf dereferences both, so
    // DefineInputs must have run first.
    CLI::Option* argumentOption = nullptr;
    CLI::Option* iniOption = nullptr;
};

void DefineInputs(CLI::App& call, InputOptions& inputs) {
    inputs.argumentOption = call.add_option("ARGSTRING", inputs.argumentString,
                                            "The hook's argument string, e.g. INIFILE=\"F\" NODES=\"F\" PROJECT=\"D\"");
    inputs.iniOption = call.add_option("--ini", inputs.ini, "The project's INI file");
    CLI::Option* nodesOption = call.add_option("--nodes", inputs.nodes, "The project's node list file");
    CLI::Option* projectOption = call.add_option("--project", inputs.project, "The project directory");
    // Each of the three needs the other two, because needs() binds in one direction only: --ini
    // without --nodes is a usage error, and so is --nodes without --ini. None of them goes with
    // the argument string. PathsOf relies on this when it looks at --ini alone to tell which form
    // was used.
    for (CLI::Option* option : {inputs.iniOption, nodesOption, projectOption}) {
        option->excludes(inputs.argumentOption);
        for (CLI::Option* other : {inputs.iniOption, nodesOption, projectOption})
            if (other != option) option->needs(other);
    }
}

// What the options of `run` are read into before they become a request.
struct RunOptions {
    // The subcommand these options belong to, set before its options are defined. Later steps ask
    // it which options were really typed, since a value equal to the default does not show that.
    CLI::App* call = nullptr;
    std::optional<RunPaths> fileInputs;  // the project file's, for a call that names none
    // Kept as text, so that the default, a typed value and the project file's value all pass
    // through ParseLanguageId in CompleteRun.
    std::string language = "0x0409";
    std::vector<std::string> formats;
    bool json = false;
    InputOptions inputs;  // an empty or missing one is told by the run's own check
    std::string select, ignore, failOn = "error,change";
    std::string diff;   // "-": standard output
    std::string cache;  // --cache: "*" for the default folder
    bool noCache = false;
    std::optional<CacheSetting> fileCache;  // the project file's
    std::string fileFolder;                 // the project file's folder; empty: no project file
};

// --cache alone: the default folder.
constexpr const char* kDefaultCacheFolder = "*";

// The inputs given, their relative paths made absolute against the current folder; nothing when
// there are none.
std::optional<RunPaths> PathsOf(const InputOptions& inputs) {
    RunPaths paths;
    // Without --ini the inputs count as an argument string, unless that was not given either, in
    // which case the next line returns nothing. An argument string that was given but is empty
    // still yields paths, so it is not replaced by the project file's inputs.
    paths.whole = inputs.iniOption->count() == 0;
    if (paths.whole && inputs.argumentOption->count() == 0) return std::nullopt;
    paths.argumentString = inputs.argumentString;
    paths.iniFile = inputs.ini;
    paths.nodesFile = inputs.nodes;
    paths.project = inputs.project;
    return Absolute(paths);
}

// The options that a run and a baseline share: the inputs, the language, the root and the rules.
void DefineRunBasics(Invocation& invocation, RunOptions& run) {
    // --root goes straight into the request, while the language and the rule lists wait as text
    // for CompleteRun. Run and baseline both bind the same invocation.run, which works because at
    // most one subcommand is accepted in a call.
    run.call->add_option("--lang", run.language, "Language identifier, decimal or 0x hexadecimal (default 0x0409)");
    run.call->add_option("--root", invocation.run.root,
                         "The folder that every report names files from, with / separators (default: the current "
                         "folder, where a build server's job starts); SARIF's %SRCROOT%. A file outside it is given "
                         "whole");
    run.call->add_option("--select", run.select, "Report only the findings of these rule ids (a comma list)");
    run.call->add_option("--ignore", run.ignore, "Report no finding of these rule ids (a comma list)");
    DefineInputs(*run.call, run.inputs);
}

void DefineRun(CLI::App& app, Invocation& invocation, RunOptions& run) {
    run.call = app.add_subcommand("run", "One hook run over a project");
    DefineRunBasics(invocation, run);
    CLI::Option* format = run.call->add_option(
        "--format", run.formats,
        "How the findings are reported: text (the default), json ({\"version\": 1, \"findings\": [...], \"summary\": "
        "{...}}), jsonl (a finding a line, {\"summary\": {...}} last), sarif, junit, github, gitlab or html (one page "
        "to read in a browser: the "
        "project as a tree, each finding at its place, the rules explained, the diffs); the JSON forms follow "
        "findings.schema.json. F=FILE writes that report to FILE. May be given several times, at most one "
        "report going to standard output");
    // The exclusion covers what is typed; when --json is given, CompleteRun takes it in place of
    // the list of formats.
    run.call->add_flag("--json", run.json, "Short for --format json")->excludes(format);
    CLI::Option* check = run.call->add_flag(
        "--check", invocation.run.check,
        "A dry run: write nothing anywhere, and name each file the run would change. With -- FILES after the "
        "options (as a pre-commit hook passes a commit's files), only the units that those files concern");
    // The braces are CLI11's notation for the value a flag takes when it stands alone: --diff
    // stores "-", --diff=out.patch stores "out.patch", and an empty string is left to mean that no
    // diff was asked for.
    run.call
        ->add_flag("--diff{-}", run.diff,
                   "With --check, a unified diff of each such file, its bytes as they are, which `git apply` takes in "
                   "the project folder; on standard output (the text report then goes to standard error), or "
                   "--diff=FILE to FILE, which it needs beside any other report on standard output")
        ->needs(check);
    run.call->add_flag("--quiet", invocation.run.quiet,
                       "The text report gives the findings only, without the summary line at its end");
    run.call->add_option("--fail-on", run.failOn,
                         "What gives a non-zero exit code: a comma list of error, change, or never (default "
                         "error,change); usage errors and inputs that cannot be read always do. Against a "
                         "baseline, only new findings count");
    run.call
        ->add_option("--jobs", invocation.run.jobs,
                     "Run the units of work on N threads, 1 to 64 (default: the processors that qent may use); the "
                     "reports and files are the same for every N, and --jobs 1 runs as the hook runs")
        ->check(CLI::Range(size_t{1}, kMostJobs));
    run.call->add_option("--baseline", invocation.run.baseline,
                         "Mark each finding new or unchanged against this baseline (qent baseline FILE writes one); "
                         "only new findings count for --fail-on");
    // Built like --diff: the bare flag stores the marker for the default folder, and --cache=DIR
    // stores DIR. CompleteCache compares the stored text with the same constant, so the two must
    // stay in step.
    CLI::Option* cache = run.call->add_flag(
        std::string("--cache{") + kDefaultCacheFolder + "}", run.cache,
        "With --check, keep what each unit found in a cache (--cache=DIR: in DIR; default: .qent_cache beside the "
        "project file or in the --root folder), so that a later check opens only the files that changed since");
    run.call->add_flag("--no-cache", run.noCache, "Keep no cache, whatever the project file says")->excludes(cache);
}

std::string FolderOf(const std::string& file) {
    return fs::u8path(file).parent_path().u8string();
}

// Joins through u8path and u8string so that the folder stays UTF-8; a path made from a plain
// narrow string would be read in the code page on Windows.
std::string InFolder(const std::string& folder, const char* name) {
    return (fs::u8path(folder) / name).u8string();
}

// Where the check keeps its cache: --cache=DIR from the current folder, or the project file's
// folder, or the default folder beside the project file or in the root folder.
void CompleteCache(const RunOptions& run, const std::string& libraryPath, RunRequest& request) {
    // Only run defines --cache, and only run comes here. CLI11 throws when asked to count an
    // option that a call does not define.
    const bool asked = run.call->count("--cache") > 0;
    if (asked && !request.check)
        throw CLI::ValidationError("--cache",
                                   "keeps the findings of a check: it needs --check (a real run does all "
                                   "its work)");
    if (asked && !libraryPath.empty())
        throw CLI::ValidationError("--cache", "caches the engine's units, which --library does not run");
    // The two checks above reject a typed --cache that cannot take effect. A cache that only the
    // project file asks for is dropped quietly here instead, so one file can serve real runs,
    // checks and --library alike.
    if (run.noCache || !request.check || !libraryPath.empty()) return;
    if (asked && run.cache != kDefaultCacheFolder) {
        request.cacheFolder = fs::absolute(fs::u8path(run.cache)).u8string();
        return;
    }
    // From here on the cache is either asked for by a bare --cache or switched on by the project
    // file. The file's own folder is taken only in the second case; a bare --cache goes on to the
    // default folder.
    if (!asked && !(run.fileCache && run.fileCache->on)) return;
    if (!asked && !run.fileCache->folder.empty()) {
        request.cacheFolder = run.fileCache->folder;
        return;
    }
    // The project file's folder comes first, then --root, then the current folder. With a project
    // file /work/plant/qent.toml and --root /work, the cache lies in /work/plant.
    const std::string folder = !run.fileFolder.empty()
                                   ? run.fileFolder
                                   : (request.root.empty() ? fs::current_path().u8string() : request.root);
    request.cacheFolder = InFolder(folder, kCacheFolderName);
}

// `qent baseline FILE`: a check whose findings go to FILE instead of reports.
void DefineBaseline(CLI::App& app, Invocation& invocation, RunOptions& baseline) {
    baseline.call = app.add_subcommand(
        "baseline",
        "Check a project and record its findings as accepted, by fingerprint, so that later checks with "
        "--baseline FILE fail only on new ones; writes FILE alone");
    // Defined before the shared options because CLI11 fills positionals in the order of their
    // definition: the first free word is FILE, and the second is the argument string that
    // DefineInputs adds.
    baseline.call->add_option("FILE", invocation.run.recordBaseline,
                              "The baseline to write (default: the project file's baseline)");
    DefineRunBasics(invocation, baseline);
}

// A comma list of rule ids, or a usage error that lists the known ones.
std::set<std::string> RuleIdsOption(const char* option, const std::string& list) {
    // An option that was not given arrives as an empty list and gives an empty set, not an error.
    if (list.empty()) return {};
    std::string unknown;
    if (std::optional<std::set<std::string>> ids = RuleIdsOf(list, unknown)) return *ids;
    throw CLI::ValidationError(option, "no rule has the id '" + unknown + "'; the rules are " + KnownRuleIds());
}

// Must run after TakeProjectFile, so that lists from the project file are checked as typed ones
// are. An error names the command line option in either case.
void CompleteSelection(const RunOptions& run, RunRequest& request) {
    request.rules.select = RuleIdsOption("--select", run.select);
    request.rules.ignore = RuleIdsOption("--ignore", run.ignore);
    const std::optional<FailOn> failOn = FailOnOf(run.failOn);
    if (!failOn) throw CLI::ValidationError("--fail-on", "takes error, change or never, not " + run.failOn);
    request.failOn = *failOn;
}

// With the diff on standard output, a text report there goes to standard error; any other is a
// usage error.
void MakeRoomForTheDiff(std::vector<ReportOrder>& orders) {
    // Expects the orders as ReportOrdersOf leaves them, with at most one that has no file. Orders
    // with a file do not compete with the diff and stay as they are.
    for (ReportOrder& order : orders) {
        if (!order.file.empty()) continue;
        if (order.format != ReportFormat::kText)
            throw CLI::ValidationError("--diff",
                                       "the diff and another report would both go to standard output; give "
                                       "one of them a file (--diff=FILE or --format F=FILE)");
        order.toStandardError = true;
    }
}

// The reports of --format F[=FILE], text on standard output when none is given.
std::vector<ReportOrder> ReportOrdersOf(const std::vector<std::string>& formats) {
    std::vector<ReportOrder> orders;
    size_t onStandardOutput = 0;
    for (const std::string& format : formats) {
        // Only the first '=' divides the format from its file, so "json=a=b.json" writes JSON to
        // "a=b.json". Without one, the whole text is the format's name.
        const size_t equals = format.find('=');
        const std::optional<ReportFormat> named = ReportFormatNamed(format.substr(0, equals));
        if (!named)
            throw CLI::ValidationError("--format",
                                       format + ": not one of text, json, jsonl, sarif, junit, github, gitlab, html");
        orders.push_back({*named, equals == std::string::npos ? std::string() : format.substr(equals + 1)});
        if (equals == std::string::npos) ++onStandardOutput;
        // An empty file name in an order means standard output, so "json=" has to be refused here
        // or it would pass for plain "json" without being counted.
        if (equals != std::string::npos && orders.back().file.empty())
            throw CLI::ValidationError("--format", format + ": the file is empty");
    }
    // "--format json --format sarif" fails here, since the two would be mixed in one stream;
    // "--format json --format sarif=out.sarif" passes with a count of one.
    if (onStandardOutput > 1)
        throw CLI::ValidationError("--format",
                                   "more than one report on standard output; give the others a file (F=FILE)");
    if (orders.empty()) orders.push_back({});
    return orders;
}

// The run's options as a request; a usage error is thrown as CLI11's.
void CompleteRun(const RunOptions& run, RunRequest& request) {
    // Needs the project file's settings already in `run`. The selection, the language and the
    // reports are checked before the paths, so with several mistakes in one call the first in this
    // order is the one reported.
    CompleteSelection(run, request);
    const std::optional<int32_t> languageId = ParseLanguageId(run.language);
    if (!languageId) throw CLI::ValidationError("--lang", "not a decimal or 0x hexadecimal number: " + run.language);
    request.languageId = *languageId;
    request.reports = ReportOrdersOf(run.json ? std::vector<std::string>{"json"} : run.formats);
    request.diff = !run.diff.empty();
    // "-" becomes an empty file name, the same sign for standard output that the report orders
    // use. Only then must the reports make room, and they have to be in the request by that time.
    request.diffFile = run.diff == "-" ? std::string() : run.diff;
    if (request.diff && request.diffFile.empty()) MakeRoomForTheDiff(request.reports);
    // Typed inputs win as a whole over the project file's; the two are never mixed path by path.
    // With neither, an empty set of paths goes on.
    request.paths = PathsOf(run.inputs).value_or(run.fileInputs.value_or(RunPaths{}));
    if (request.paths.whole) return;
    // The host names the three in an argument string, which cannot carry a double quote.
    if (!ArgumentStringOf(request.paths))
        throw CLI::ValidationError("run", "a path of the argument string cannot hold a double quote");
}

// A baseline is a check that writes its findings to the baseline file alone.
void CompleteBaseline(const RunOptions& baseline, RunRequest& request) {
    // CompleteRun comes first because it sets the reports, at least the default text report, which
    // are then cleared. The check flag is set here because baseline has no --check option of its
    // own.
    CompleteRun(baseline, request);
    // By now the name has come from FILE or, when that was not typed, from the project file
    // through TakeProjectFile.
    if (request.recordBaseline.empty())
        throw CLI::ValidationError("baseline", "names no FILE, and no project file names a baseline");
    request.check = true;
    request.reports.clear();
}

// The options write directly into the request, so this call has no completing step after the
// parse. The returned subcommand stays owned by the app and serves to recognise the call.
CLI::App* DefineSetDefaults(CLI::App& app, SetDefaultsRequest& request) {
    CLI::App* call = app.add_subcommand("set-defaults", "Force the six default settings of one resource");
    CLI::Option* check =
        call->add_flag("--check", request.check, "A dry run: write nothing, and say whether the file would change");
    call->add_flag("--diff", request.diff, "With --check, show a unified diff of the change")->needs(check);
    call->add_option("RESOURCE_DIR", request.resourceDir, "The resource directory")->required();
    call->add_option("RESOURCE_NAME", request.resourceName, "The resource, whose settings file is NAME.SET")
        ->required();
    return call;
}

CLI::App* DefineProjectPath(CLI::App& app, Invocation& invocation) {
    CLI::App* call = app.add_subcommand("project-path", "Derive the project directory from a path in it");
    call->add_option("CONFIGURATION", invocation.configuration, "The configuration's name")->required();
    call->add_option("PATH", invocation.path, "A path inside the configuration's folder")->required();
    return call;
}

CLI::App* DefineOnlineMode(CLI::App& app, Invocation& invocation) {
    CLI::App* call = app.add_subcommand(
        "online-mode", "Ask the query program whether the host is online: online, offline, or why there is no answer");
    call->add_option("ARGUMENT", invocation.onlineArgument, "The value for the query program's -p")->required();
    return call;
}

CLI::App* DefineRules(CLI::App& app, Invocation& invocation) {
    CLI::App* call = app.add_subcommand("rules", "List every rule with its severity in a run and in a check");
    // Another word is refused during the parse, so the code that lists the rules does not get an
    // unknown format from the command line.
    call->add_option("--format", invocation.rulesFormat, "text (the default) or json")
        ->check(CLI::IsMember({"text", "json"}));
    return call;
}

CLI::App* DefineRule(CLI::App& app, Invocation& invocation) {
    CLI::App* call = app.add_subcommand(
        "rule", "Explain one rule: what it checks, why it matters to the plant, an example and how to mend it");
    call->add_option("ID", invocation.ruleId, "The rule's id, as reports name it")->required();
    return call;
}

CLI::App* DefineCacheClean(CLI::App& app, Invocation& invocation) {
    CLI::App* cache = app.add_subcommand("cache", "Look after the checks' cache (run --check --cache)");
    // "qent cache" alone is a usage error: the word only groups what can be done to the cache.
    cache->require_subcommand(1);
    CLI::App* clean = cache->add_subcommand(
        "clean", "Remove the cache files that qent wrote, and their folder; anything else there is left, exit 2");
    clean->add_option("DIR", invocation.cacheFolder,
                      "The cache folder (default: the project file's, else .qent_cache in the current folder)");
    // Returns the inner subcommand, not `cache`, since this is the one that ParseInvocation
    // matches with Call::kCacheClean.
    return clean;
}

// Doctor has its own InputOptions, apart from those of run and baseline, because its inputs end up
// in invocation.doctorProject and not in the run's request.
CLI::App* DefineDoctor(CLI::App& app, InputOptions& inputs) {
    CLI::App* call = app.add_subcommand(
        "doctor",
        "Say what a run would use (build, code page, settings, files, library) and, given a project's inputs, "
        "whether each is readable, how many resources and tasks it has, and which settings and task files are "
        "missing or not writable; run nothing");
    DefineInputs(*call, inputs);
    return call;
}

using Calls = std::vector<std::pair<CLI::App*, Call>>;

// Names each argument that looks like an option none of the calls knows, with the nearest one;
// false when there is none. (CLI11 would take such an argument for a positional one.)
bool SayUnknownOptions(const CLI::App& app, const std::vector<std::string>& arguments) {
    bool unknown = false;
    std::vector<std::string> known;
    std::vector<const CLI::App*> apps{&app};
    // The filter that accepts everything makes CLI11 return the subcommands that are defined;
    // without a filter it returns those already parsed, which are none before the parse. The walk
    // goes one level deep, and `clean` below `cache` adds only a positional.
    for (const CLI::App* call : app.get_subcommands([](const CLI::App*) { return true; })) apps.push_back(call);
    for (const CLI::App* each : apps)
        for (const CLI::Option* option : each->get_options())
            for (const std::string& name : option->get_lnames()) known.push_back("--" + name);
    // Starts at 1 because the first argument is the program's name.
    for (size_t k = 1; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        // A value after '=' is cut off before the comparison: "--jbs=4" is looked up, and
        // reported, as "--jbs".
        const std::string name = argument.substr(0, argument.find('='));
        // Single-dash words and a bare "--" are left to CLI11. A name counts as known when some
        // call defines it, so "--jobs" after doctor passes here and it is for the parse to refuse
        // it.
        if (name.size() < 3 || name.compare(0, 2, "--") != 0 ||
            std::find(known.begin(), known.end(), name) != known.end())
            continue;
        const std::optional<std::string> nearest = NearestOption(name, known);
        std::cerr << "qent: unknown option " << PrintableText(name)
                  << (nearest ? "; did you mean " + *nearest + "?" : "") << "\n";
        unknown = true;
    }
    return unknown;
}

// The calls and the options that every call shares, read into `invocation`; `version` is set by
// --version, `noConfig` by --no-config.
Calls DefineCalls(CLI::App& app, Invocation& invocation, RunOptions& run, RunOptions& baseline, InputOptions& doctor,
                  bool& version, bool& noConfig) {
    app.footer(kExitCodesHelp);
    // Two blanks at least between each name and its text, the longest positional's as well: the
    // manual page is made from this help, and help2man cuts a line there.
    app.get_formatter()->column_width(32);
    // A usage error quotes what was typed, which can hold control characters: its text is shown
    // escaped, CLI11's line ends and hint as they are.
    app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
        // The simple message begins with the text of what(), so its length marks the place to cut:
        // for an error text of 30 characters, those 30 are escaped, and the line end and hint from
        // index 30 on stay as they are.
        const std::string said = CLI::FailureMessage::simple(failed, error);
        const size_t what = std::string(error.what()).size();
        return PrintableText(said.substr(0, what)) + said.substr(what);
    });
    // Zero subcommands are allowed so that --version can stand alone; ParseInvocation itself
    // refuses other calls that name none.
    app.require_subcommand(0, 1);
    // Lets shared options stand after the subcommand too, as in "qent run --config F". A CLI11
    // subcommand copies this setting from its parent when it is created, so it must be set before
    // the calls below are defined.
    app.fallthrough();
    app.add_option("--library", invocation.libraryPath,
                   "Drive this built library as the host does, instead of the engine that qent links, to check an "
                   "installed DLL: it reports texts only (no rules, places or files; run: text, json or jsonl, no "
                   "--check)");
    app.add_flag("--version", version, "Print the versions of qent and of the built library beside it");
    CLI::Option* config = app.add_option("--config", invocation.projectFile,
                                         "The project file to take the inputs and options of run and doctor from "
                                         "(default: qent.toml in the current folder or the nearest one above it, "
                                         "up to a folder that holds .git or the home folder)");
    app.add_flag("--no-config", noConfig, "Look for no project file")->excludes(config);
    DefineRun(app, invocation, run);
    DefineBaseline(app, invocation, baseline);
    // ParseInvocation finds the chosen call through this list, so a new subcommand needs its entry
    // here besides its definition.
    Calls calls = {
        {run.call, Call::kRun},
        {baseline.call, Call::kBaseline},
        {DefineSetDefaults(app, invocation.setDefaults), Call::kSetDefaults},
        {DefineProjectPath(app, invocation), Call::kProjectPath},
        {DefineOnlineMode(app, invocation), Call::kOnlineMode},
        {DefineDoctor(app, doctor), Call::kDoctor},
        {DefineRules(app, invocation), Call::kRules},
        {DefineRule(app, invocation), Call::kRule},
        {DefineCacheClean(app, invocation), Call::kCacheClean},
    };
    for (const auto& [call, kind] : calls) call->footer(kExitCodesHelp);
    // What --select, --ignore and a baseline name findings by, where a reader of run's help looks.
    const std::string rules = "Rules (qent rule ID explains one): " + KnownRuleIds() + "\n\n";
    // These two come after the loop because footer() replaces the earlier text and does not add to
    // it.
    run.call->footer(rules + kExitCodesHelp);
    baseline.call->footer(rules + kExitCodesHelp);
    return calls;
}

// The project file's settings, for each option that the command line leaves out: an input on the
// command line replaces all of the file's inputs, and a list replaces the file's list.
void TakeProjectFile(const ProjectFile& file, RunOptions& run, RunRequest& request) {
    // Stored even when inputs were typed; CompleteRun prefers the typed ones.
    run.fileInputs = file.inputs;
    // Asks whether the option was typed and does not compare values, so a typed "--lang 0x0409"
    // beats the project file although it equals the default.
    const auto unset = [&](const char* option) { return run.call->count(option) == 0; };
    if (file.lang && unset("--lang")) run.language = *file.lang;
    if (file.select && unset("--select")) run.select = *file.select;
    if (file.ignore && unset("--ignore")) run.ignore = *file.ignore;
    if (file.failOn && unset("--fail-on")) run.failOn = *file.failOn;
    if (file.root && unset("--root")) request.root = *file.root;
    // The call's name is tested before the option is counted, because baseline has no --jobs and
    // CLI11 throws for an option that the call does not define. The next two lines do the same for
    // --baseline and FILE.
    if (file.jobs && run.call->get_name() == "run" && unset("--jobs")) request.jobs = *file.jobs;
    if (file.baseline && run.call->get_name() == "run" && unset("--baseline")) request.baseline = *file.baseline;
    if (file.baseline && run.call->get_name() == "baseline" && unset("FILE")) request.recordBaseline = *file.baseline;
    if (file.formats && unset("--format") && !run.json) run.formats = *file.formats;
    run.fileCache = file.cache;
    run.fileFolder = FolderOf(file.path);
}

// The folder that `cache clean` cleans when none is named: the one that a check takes.
std::string CleanedFolder(const ProjectFile* file) {
    // The folder named in the project file is taken whether or not the file has the cache switched
    // on, so a cache can still be cleaned after it was turned off.
    if (file != nullptr && file->cache && !file->cache->folder.empty()) return file->cache->folder;
    return InFolder(file != nullptr ? FolderOf(file->path) : fs::current_path().u8string(), kCacheFolderName);
}

// Reads the project file that the call uses, if any, into its options; false, with `exitCode`
// set, when the file cannot be read or is wrong.
bool ReadProjectFile(Invocation& invocation, RunOptions& run, RunOptions& baseline, InputOptions& doctor, bool noConfig,
                     int& exitCode) {
    // The other calls return before a project file is looked for, so a faulty one cannot make them
    // fail.
    if (invocation.call != Call::kRun && invocation.call != Call::kBaseline && invocation.call != Call::kDoctor &&
        invocation.call != Call::kCacheClean)
        return true;
    // A folder that was typed leaves nothing to take from a project file.
    if (invocation.call == Call::kCacheClean && !invocation.cacheFolder.empty()) return true;
    const std::optional<std::string> named =
        invocation.projectFile.empty() ? std::nullopt : std::optional<std::string>(invocation.projectFile);
    const LoadedProjectFile loaded = LoadProjectFile(named, !noConfig);
    if (loaded.exitCode != kExitClean) {
        std::cerr << "qent: " << PrintableText(loaded.error) << "\n";
        exitCode = loaded.exitCode;
        return false;
    }
    // From here on this is the path of the file really used, found by the search or named by
    // --config, and empty when there is none. TakeFiles reads it in that sense.
    invocation.projectFile = loaded.file ? loaded.file->path : std::string();
    if (invocation.call == Call::kCacheClean) {
        invocation.cacheFolder = CleanedFolder(loaded.file ? &*loaded.file : nullptr);
        return true;
    }
    if (!loaded.file) return true;
    if (invocation.call == Call::kRun) TakeProjectFile(*loaded.file, run, invocation.run);
    if (invocation.call == Call::kBaseline) TakeProjectFile(*loaded.file, baseline, invocation.run);
    // ParseInvocation has already put typed inputs into doctorProject, so the file's are taken
    // only when there are none.
    if (invocation.call == Call::kDoctor && !PathsOf(doctor)) invocation.doctorProject = loaded.file->inputs;
    return true;
}

// `qent run --check -- FILES`: the files whose units alone the check runs, each made absolute as
// the inputs are; they need a project to belong to.
void TakeFiles(const RunOptions& run, const std::vector<std::string>& files, Invocation& invocation) {
    const char* const where = "run --check -- FILES";
    if (invocation.call != Call::kRun || !invocation.run.check)
        throw CLI::ValidationError(where, "files after -- are for qent run --check alone");
    if (!PathsOf(run.inputs) && !run.fileInputs)
        throw CLI::ValidationError(where,
                                   "no project file (qent.toml) was found in this folder or above it, and no inputs "
                                   "were given: the files are checked as part of their project, so put a qent.toml "
                                   "at the repository's root (see the README), or give --ini, --nodes and --project");
    RunRequest& request = invocation.run;
    // Set even when nothing follows the dashes, so "run --check --" stays distinct from a check of
    // the whole project.
    request.onlyFiles = true;
    // Needs the request's paths in their final state, because CompleteRun replaces request.paths
    // as a whole; that is why the files are taken after it.
    for (const std::string& file : files) request.files.push_back(AbsolutePath(file, request.paths.unplaced));
    if (!invocation.projectFile.empty())
        request.projectFile = AbsolutePath(invocation.projectFile, request.paths.unplaced);
}

}  // namespace

// Returns nothing when the call ends here, with `exitCode` set: after a usage error, a help text
// or a project file that could not be used. On success `exitCode` is left alone. The arguments
// include the program's name and are taken by value, because they are cut and handed to CLI11 as
// writable pointers.
std::optional<Invocation> ParseInvocation(std::vector<std::string> arguments, int& exitCode) {
    Invocation invocation;
    CLI::App app("qent: the run engine of QentHandleResource for people, scripts and build servers.", "qent");
    RunOptions run;
    RunOptions baseline;
    InputOptions doctor;
    bool version = false;
    bool noConfig = false;
    const Calls calls = DefineCalls(app, invocation, run, baseline, doctor, version, noConfig);
    // What follows -- is files, whatever they look like, and never an argument string.
    std::vector<std::string> files;
    // The search skips the program's name; the condition keeps the start inside an empty list.
    const auto dashes = std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), "--");
    const bool onlyFiles = dashes != arguments.end();
    if (onlyFiles) {
        // Copied before the erase that removes them. From "qent run --check -- a.set --b.set" the
        // files are "a.set" and "--b.set", and "qent run --check" is left to parse.
        files.assign(dashes + 1, arguments.end());
        arguments.erase(dashes, arguments.end());
    }
    // Runs after the cut, so that a file whose name begins with two dashes is not reported as an
    // option, and before the parse, which would take the word for a positional.
    if (SayUnknownOptions(app, arguments)) {
        std::cerr << "Run with --help for more information.\n";
        exitCode = kExitUsage;
        return std::nullopt;
    }
    std::vector<char*> pointers;
    pointers.reserve(arguments.size());
    // The pointers lead into the strings of `arguments`, which must not be changed or moved until
    // the parse is done.
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    try {
        app.parse(static_cast<int>(pointers.size()), pointers.data());
        if (version) invocation.call = Call::kVersion;
        if (!version && app.get_subcommands().empty()) throw CLI::RequiredError("A subcommand");
        for (const auto& [call, kind] : calls)
            if (call->parsed()) invocation.call = kind;
        if (invocation.call == Call::kDoctor) invocation.doctorProject = PathsOf(doctor);
        // A typed folder is made absolute against the current folder before ReadProjectFile, which
        // replaces the folder only when it is empty.
        if (invocation.call == Call::kCacheClean && !invocation.cacheFolder.empty())
            invocation.cacheFolder = fs::absolute(fs::u8path(invocation.cacheFolder)).u8string();
        if (!ReadProjectFile(invocation, run, baseline, doctor, noConfig, exitCode)) return std::nullopt;
        if (invocation.call == Call::kRun) {
            // CompleteRun and CompleteCache follow the project file because they use what it
            // supplies, such as the root and the cache setting. TakeFiles comes next, and for a
            // baseline it throws before CompleteBaseline is reached.
            CompleteRun(run, invocation.run);
            CompleteCache(run, invocation.libraryPath, invocation.run);
        }
        if (onlyFiles) TakeFiles(run, files, invocation);
        if (invocation.call == Call::kBaseline) CompleteBaseline(baseline, invocation.run);
    } catch (const CLI::ParseError& error) {
        // A request for help also arrives as a ParseError, with the code 0. exit() prints the help
        // or the error text, and CLI11's various error codes are reduced to the one for usage
        // errors.
        exitCode = app.exit(error) == 0 ? kExitClean : kExitUsage;
        return std::nullopt;
    }
    return invocation;
}

// Gives the 32 bits of the number as a signed value, or nothing when the text is not wholly a
// number that fits. "0x0409" and "1033" give the same result.
std::optional<int32_t> ParseLanguageId(const std::string& text) {
    // More than two characters are required, so "0x" alone is read as decimal and fails at the
    // 'x'.
    const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hexadecimal ? text.substr(2) : text;
    // Eight hexadecimal digits always fit in 32 bits. Ten decimal digits may not, but even
    // 9999999999 fits in 64, so strtoull cannot overflow and the range check below sees the true
    // value. Leading zeros count towards the limit.
    if (digits.empty() || digits.size() > (hexadecimal ? 8u : 10u)) return std::nullopt;
    // strtoull would accept leading blanks and a sign and stop at the first bad character, so each
    // character is tested beforehand. The cast matters because the ctype functions are undefined
    // for negative char values, which bytes above 127 can be.
    for (const char c : digits)
        if (!(hexadecimal ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            return std::nullopt;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hexadecimal ? 16 : 10);
    if (value > 0xFFFFFFFFull) return std::nullopt;
    // Keeps the bit pattern: 0xFFFFFFFF, or 4294967295, comes out as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace qent::cli
