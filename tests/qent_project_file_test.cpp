// qent.toml read from text: what each key gives, paths taken from the file's folder, and every way
// the file can be wrong, each named by its line and key.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "case_name.h"
#include "options/project_file.h"

namespace qent::cli {
namespace {

// The ANSI code page of these cases spells ASCII alone.
bool AsciiOnly(const std::string& text) {
    // The cast matters where char is signed: the byte 0xC3 of an accented letter would be negative
    // there and pass as smaller than 0x80.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// For text that must parse. A fault is recorded with its full text but does not end the test, and
// the caller gets an empty ProjectFile, so tests assert an optional before they look inside it.
ProjectFile Read(const std::string& text, const std::string& folder = "/p") {
    std::variant<ProjectFile, ProjectFileFault> parsed = ParseProjectFile(text, folder, AsciiOnly);
    if (const ProjectFileFault* fault = std::get_if<ProjectFileFault>(&parsed))
        ADD_FAILURE() << text << "\nis refused: " << FaultText("qent.toml", *fault);
    return std::holds_alternative<ProjectFile>(parsed) ? std::get<ProjectFile>(parsed) : ProjectFile{};
}

TEST(ProjectFile, GivesEachKeyWithItsPathsTakenFromTheFilesFolder) {
    const ProjectFile file = Read(
        "ini = 'project/Plant.ini'\nnodes = '/abs/nodes.txt'\nproject = 'project'\nlang = 0x0411\n"
        "select = ['io-target-missing', 'task-interval-unit']\nignore = ['node-list-empty']\n"
        "fail-on = ['error']\nroot = '.'\nformat = ['text', 'sarif=out/a.sarif']\njobs = 4\n");
    // Ends the test here if the paths are absent, since the lines below dereference the optional.
    ASSERT_TRUE(file.inputs);
    EXPECT_FALSE(file.inputs->whole);
    EXPECT_EQ(file.inputs->iniFile, "/p/project/Plant.ini");
    EXPECT_EQ(file.inputs->nodesFile, "/abs/nodes.txt");
    EXPECT_EQ(file.inputs->project, "/p/project");
    // The integer comes back as decimal text: 0x0411 is 4 * 256 + 1 * 16 + 1 = 1041.
    EXPECT_EQ(file.lang, "1041");
    // A list of rules becomes one string joined by commas without spaces.
    EXPECT_EQ(file.select, "io-target-missing,task-interval-unit");
    EXPECT_EQ(file.ignore, "node-list-empty");
    EXPECT_EQ(file.failOn, "error");
    // The folder is put in front of '.' and nothing is tidied away, so the dot stays in the path.
    EXPECT_EQ(file.root, "/p/.");
    ASSERT_TRUE(file.formats);
    // Only what follows the '=' is a path and gets the folder; 'text' names no file and is kept as
    // written.
    EXPECT_EQ(*file.formats, (std::vector<std::string>{"text", "sarif=/p/out/a.sarif"}));
    EXPECT_EQ(file.jobs, std::optional<size_t>(4));
}

TEST(ProjectFile, LeavesOutWhatTheFileLeavesOut) {
    // A file of comments alone parses, and its optionals stay empty, so a caller can tell a key
    // that was left out from one that was given.
    const ProjectFile file = Read("# nothing but a comment\n");
    EXPECT_FALSE(file.inputs);
    EXPECT_FALSE(file.lang);
    EXPECT_FALSE(file.select);
    EXPECT_FALSE(file.failOn);
    EXPECT_FALSE(file.root);
    EXPECT_FALSE(file.formats);
}

TEST(ProjectFile, ReadsTheArgumentStringsPathsFromTheFilesFolder) {
    // The single quotes make a TOML literal string, so the double quotes and backslashes inside
    // reach the argument parser untouched. The quotes around P.ini are gone from the result, and
    // APPPATH, which gives none of the three paths, raises no fault.
    const ProjectFile file =
        Read("argument-string = 'INIFILE=\"P.ini\" NODES=n.txt PROJECT=\"C:\\Proj\" APPPATH=x'\n", "C:\\Work\\Plant");
    ASSERT_TRUE(file.inputs);
    EXPECT_FALSE(file.inputs->whole);
    EXPECT_EQ(file.inputs->iniFile, "C:\\Work\\Plant\\P.ini");
    EXPECT_EQ(file.inputs->nodesFile, "C:\\Work\\Plant\\n.txt");
    EXPECT_EQ(file.inputs->project, "C:\\Proj");
}

TEST(ProjectFile, CompletesAPathFromTheRootOfTheFoldersDrive) {
    // Three kinds of rooted path: one leading backslash lacks a drive and borrows C: from the
    // folder, while a network path and a path with its own drive stay as they are.
    const ProjectFile file =
        Read("ini = '\\Shared\\P.ini'\nnodes = '\\\\server\\n.txt'\nproject = 'D:\\Proj'\n", "C:\\Work");
    ASSERT_TRUE(file.inputs);
    EXPECT_EQ(file.inputs->iniFile, "C:\\Shared\\P.ini");
    EXPECT_EQ(file.inputs->nodesFile, "\\\\server\\n.txt");
    EXPECT_EQ(file.inputs->project, "D:\\Proj");
}

struct FaultCase {
    const char* name;
    const char* text;
    int line;
    // Empty when the fault belongs to no key, as for text that does not parse.
    const char* key;
    const char* message;  // a piece of the message
};

class ProjectFileFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProjectFileFaults, NameTheLineAndTheKey) {
    const FaultCase& c = GetParam();
    // Calls the parser directly, because Read would record the expected fault as a test failure.
    std::variant<ProjectFile, ProjectFileFault> parsed = ParseProjectFile(c.text, "/p", AsciiOnly);
    // Must end the test on a mismatch: std::get below would throw if the variant held a
    // ProjectFile.
    ASSERT_TRUE(std::holds_alternative<ProjectFileFault>(parsed)) << c.text;
    const ProjectFileFault& fault = std::get<ProjectFileFault>(parsed);
    EXPECT_EQ(fault.line, c.line);
    EXPECT_EQ(fault.key, c.key);
    // Looks for a piece, not the whole message. The empty piece of DoesNotParse is found in any
    // text, which leaves the wording of a syntax error open.
    EXPECT_NE(fault.message.find(c.message), std::string::npos) << fault.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFileFaults,
    ::testing::Values(
        FaultCase{"DoesNotParse", "ini = 'a'\nnodes = \n", 2, "", ""},
        FaultCase{"UnknownKeyWithTheNearestOne", "ini = 'a'\n\nnodez = 'n'\n", 3, "nodez", "did you mean 'nodes'?"},
        FaultCase{"UnknownKeyNearNone", "colour = true\n", 1, "colour", "not a key"},
        FaultCase{"PathNotAString", "ini = 3\n", 1, "ini", "takes a string"},
        FaultCase{"LanguageNotAnInteger", "lang = '0x0411'\n", 1, "lang", "takes an integer"},
        FaultCase{"LanguageBeyond32Bits", "lang = 0x100000000\n", 1, "lang", "32 bits"},
        FaultCase{"NegativeLanguage", "lang = -1\n", 1, "lang", "32 bits"},
        FaultCase{"SelectNotAList", "select = 'io-target-missing'\n", 1, "select", "list of strings"},
        FaultCase{"UnknownRule", "ignore = ['io-target-missing', 'no-such-rule']\n", 1, "ignore", "'no-such-rule'"},
        FaultCase{"ListOfNumbers", "select = [1]\n", 1, "select", "takes a string"},
        FaultCase{"FailOnUnknown", "fail-on = ['warning']\n", 1, "fail-on", "error, change or never"},
        FaultCase{"FormatUnknown", "format = ['xml']\n", 1, "format", "not xml"},
        FaultCase{"FormatWithoutItsFile", "format = ['json=']\n", 1, "format", "not json="},
        FaultCase{"NoJobs", "jobs = 0\n", 1, "jobs", "from 1 to 64"},
        FaultCase{"TooManyJobs", "jobs = 65\n", 1, "jobs", "from 1 to 64"},
        FaultCase{"JobsNotANumber", "jobs = 'all'\n", 1, "jobs", "from 1 to 64"},
        FaultCase{"BothPathsAndArgumentString", "ini = 'a'\nargument-string = 'INIFILE=a NODES=b PROJECT=c'\n", 2,
                  "argument-string", "one or the other"},
        FaultCase{"TextTheCodePageCannotSpell", "project = 'Pr\xC3\xA9sse'\n", 1, "project", "ANSI code page"}),
    test::CaseName());

TEST(ProjectFile, FaultTextNamesTheFileTheLineAndTheKey) {
    // The words "key 'nodez'" come from FaultText, not from the message; with an empty key they
    // are dropped and the message follows the line number directly.
    EXPECT_EQ(FaultText("/p/qent.toml", {3, "nodez", "is not a key of qent.toml"}),
              "/p/qent.toml:3: key 'nodez' is not a key of qent.toml");
    EXPECT_EQ(FaultText("/p/qent.toml", {2, "", "expected a value"}), "/p/qent.toml:2: expected a value");
}

}  // namespace
}  // namespace qent::cli
