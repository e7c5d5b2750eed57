// The command line's paths as it hands them on: each relative one made absolute against the
// current folder, nothing else about it changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "options/run_inputs.h"
#include "platform/platform.h"
#include "scoped_environment.h"
#include "scratch.h"

namespace qent::cli {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

struct PathForm {
    std::string given;
    std::string expected;  // what the engine receives
};

// The forms of a path and what each becomes, the current folder being `folder` (absolute, no
// final separator).
std::vector<PathForm> PathForms(const std::string& folder) {
    const std::string here = folder + kSeparator;
    std::vector<PathForm> forms = {
        {"Plant.ini", here + "Plant.ini"},
        {"./Plant.ini", here + "./Plant.ini"},
        {"../Plant.ini", here + "../Plant.ini"},
        {"sub/../a b/Plant.ini", here + "sub/../a b/Plant.ini"},
        {"", ""},
    };
#ifdef _WIN32
    const std::string drive = folder.substr(0, 2);  // the current folder's, "Z:" under Wine
    forms.insert(forms.end(), {
                                  {".\\Plant.ini", here + ".\\Plant.ini"},
                                  {"..\\Plant.ini", here + "..\\Plant.ini"},
                                  // The current drive: after the current folder.
                                  {drive + "Plant.ini", here + "Plant.ini"},
                                  // A drive with no current folder of its own: after its root.
                                  {"Q:Plant.ini", "Q:\\Plant.ini"},
                                  {"\\Plant.ini", drive + "\\Plant.ini"},
                                  {"/x/Plant.ini", drive + "/x/Plant.ini"},
                                  {"Z:\\x\\Plant.ini", "Z:\\x\\Plant.ini"},
                                  {"Q:/x/Plant.ini", "Q:/x/Plant.ini"},
                                  {"\\\\server\\share\\Plant.ini", "\\\\server\\share\\Plant.ini"},
                                  {"//server/share/Plant.ini", "//server/share/Plant.ini"},
                              });
#else
    forms.insert(forms.end(), {
                                  {"/x/../Plant.ini", "/x/../Plant.ini"},
                                  // The run's paths take a backslash for a separator.
                                  {"\\x\\Plant.ini", "\\x\\Plant.ini"},
                                  {"C:Plant.ini", here + "C:Plant.ini"},
                              });
#endif
    return forms;
}

class QentRunInputs : public ::testing::Test {
protected:
    test::ScratchDir scratch_;
};

TEST_F(QentRunInputs, EachPathFormBecomesTheCurrentFolderAndThePath) {
    const test::ScopedCurrentDirectory inScratch(std::filesystem::u8path(scratch_.Path()));
    for (const PathForm& form : PathForms(scratch_.Path())) {
        RunPaths given;
        given.whole = false;
        given.iniFile = form.given;
        given.nodesFile = form.given;
        given.project = form.given;
        const RunPaths absolute = Absolute(given);
        EXPECT_EQ(absolute.iniFile, form.expected) << form.given;
        EXPECT_EQ(absolute.nodesFile, form.expected) << form.given;
        EXPECT_EQ(absolute.project, form.expected) << form.given;
        EXPECT_EQ(absolute.unplaced, "") << form.given;
    }
}

TEST_F(QentRunInputs, TheArgumentStringKeepsItsOtherItems) {
    const test::ScopedCurrentDirectory inScratch(std::filesystem::u8path(scratch_.Path()));
    const std::string here = scratch_.Path() + kSeparator;
    const std::string absolute = here + "nodes.txt";
    struct Case {
        std::string given, expected;
    };
    const Case cases[] = {
        // A bare value is quoted, as the folder may hold blanks; the first item of a key counts.
        {"APPPATH=tool INIFILE=Plant.ini\tNODES=\"nodes.txt\"  PROJECT=\"project\" INIFILE=Other.ini X=\"y z\"",
         "APPPATH=tool INIFILE=\"" + here + "Plant.ini\"\tNODES=\"" + here + "nodes.txt\"  PROJECT=\"" + here +
             "project\" INIFILE=Other.ini X=\"y z\""},
        // Absolute values and an empty one stay; a missing item stays missing.
        {"NODES=\"" + absolute + "\" INIFILE= OTHER", "NODES=\"" + absolute + "\" INIFILE= OTHER"},
        // A quoted value that runs to the end of the text still does.
        {"PROJECT=\"project", "PROJECT=\"" + here + "project"},
    };
    for (const Case& c : cases) {
        RunPaths given;
        given.argumentString = c.given;
        const RunPaths made = Absolute(given);
        EXPECT_EQ(made.argumentString, c.expected) << c.given;
        EXPECT_EQ(made.unplaced, "") << c.given;
    }
    RunPaths given;
    given.argumentString = "INIFILE=Plant.ini NODES=\"nodes.txt\" PROJECT=project";
    const RunPaths resolved = Absolute(given);
    EXPECT_EQ(resolved.iniFile, here + "Plant.ini");
    EXPECT_EQ(resolved.nodesFile, here + "nodes.txt");
    EXPECT_EQ(resolved.project, here + "project");
}

// A folder whose name the ANSI code page lacks a character of ("日本" in code page 1252) cannot be
// put in front of a relative path: a '?' in its place would name another folder.
TEST_F(QentRunInputs, ACurrentFolderTheCodePageCannotSpellLeavesRelativePathsUnplaced) {
    const test::ScopedEnvironmentVariable codePage("QENT_ACP", "1252");  // Linux; under Wine the locale's
    if (platform::AnsiCodePage() != 1252) GTEST_SKIP() << "needs 1252 as the ANSI code page";
    const std::filesystem::path folder = std::filesystem::u8path(scratch_.Path()) / std::filesystem::u8path("日本");
    std::filesystem::create_directory(folder);
    const test::ScopedCurrentDirectory inFolder(folder);
    RunPaths given;
    given.whole = false;
    given.iniFile = scratch_.Path() + kSeparator + "Plant.ini";
    given.nodesFile = "nodes.txt";
    given.project = scratch_.Path();
    RunPaths made = Absolute(given);
    EXPECT_EQ(made.iniFile, given.iniFile);
    EXPECT_EQ(made.nodesFile, "nodes.txt");
    EXPECT_NE(made.unplaced.find("nodes.txt cannot be made absolute"), std::string::npos) << made.unplaced;
    given.nodesFile = scratch_.Path() + kSeparator + "nodes.txt";
    made = Absolute(given);
    EXPECT_EQ(made.unplaced, "");
    RunPaths whole;
    whole.argumentString = "INIFILE=\"" + given.iniFile + "\" NODES=nodes.txt PROJECT=\"" + given.project + "\"";
    made = Absolute(whole);
    EXPECT_EQ(made.argumentString, whole.argumentString);
    EXPECT_NE(made.unplaced.find("nodes.txt cannot be made absolute"), std::string::npos) << made.unplaced;
}

}  // namespace
}  // namespace qent::cli
