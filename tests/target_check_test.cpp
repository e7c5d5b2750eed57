/*
 * Exercises two checks against a scratch directory and a scratch settings store: whether a
 * resource has a target, and whether simulation is selected. CheckTargetDefinition gives 0 when
 * the resource's .SET file has an IO_TARGET line or the per-user "Sim" value selects simulation,
 * and -1 otherwise. The tests first put files and store values in place and then call the check,
 * which finds them through its path arguments and the store. The fixtures build the directory
 * before the store, because the store is set up from the directory's path.
 */
#include "settings/target_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.h"
#include "scratch.h"
#include "store.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using qent::CheckTargetDefinition;
using qent::IsSimulationTarget;
using qent::test::kTargetSelectKey;
using qent::test::ScratchDir;
using qent::test::ScratchStore;
using qent::test::WriteBytes;

// What the engineering library finds in the resource settings file.
enum class SettingsFile { Defined, NotDefined, Unreadable };

struct TargetCase {
    const char* name;
    // Unreadable writes no file at all, so the check meets a missing Res1.SET in a folder that
    // exists.
    SettingsFile file;
    // An empty text is a different case from nothing: it writes a value that is present but empty.
    std::optional<std::string> sim;  // nothing: no "Sim" value
    int32_t result;
};

class TargetDefinition : public testing::TestWithParam<TargetCase> {
protected:
    // Must stay above store_: members are initialised in order of declaration, and store_ takes
    // its path from here. Destruction runs the other way round, so the store goes before its
    // directory.
    ScratchDir dir_;
    ScratchStore store_{dir_.Path()};
};

TEST_P(TargetDefinition, FollowsTheTargetAndTheSimulationSwitch) {
    const TargetCase& c = GetParam();
    const std::string resourceDir = dir_.Path() + "\\C\\Config1\\R\\Res1";
    qent::test::MakeFolder(resourceDir);
    // The two file contents differ only in the IO_TARGET line, so that line alone decides between
    // Defined and NotDefined.
    if (c.file == SettingsFile::Defined) WriteBytes(resourceDir + "\\Res1.SET", "BOOL8_OPTION: 1\nIO_TARGET: PLC1\n");
    if (c.file == SettingsFile::NotDefined) WriteBytes(resourceDir + "\\Res1.SET", "BOOL8_OPTION: 1\n");
    if (c.sim) store_.SetText(QentCurrentUser, kTargetSelectKey, "Sim", *c.sim);
    EXPECT_EQ(CheckTargetDefinition(resourceDir.c_str(), "Res1"), c.result);
}

// The rejected "Sim" texts are paired with files that give no target. A text wrongly accepted
// would then turn -1 into 0, while with a Defined file the result would be 0 either way. For
// example, NotDefined with "TRUE" gives 0, and the same file with "TRUE " gives -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetDefinition,
    testing::Values(TargetCase{"DefinedNoSim", SettingsFile::Defined, std::nullopt, 0},
                    TargetCase{"DefinedSimFalse", SettingsFile::Defined, "FALSE", 0},
                    TargetCase{"DefinedSim", SettingsFile::Defined, "TRUE", 0},
                    TargetCase{"NotDefinedSim", SettingsFile::NotDefined, "TRUE", 0},
                    TargetCase{"UnreadableSim", SettingsFile::Unreadable, "TRUE", 0},
                    TargetCase{"NotDefinedNoSim", SettingsFile::NotDefined, std::nullopt, -1},
                    TargetCase{"UnreadableNoSim", SettingsFile::Unreadable, std::nullopt, -1},
                    // Only the whole text "TRUE", in capitals and without blanks, selects simulation.
                    TargetCase{"SimLowerCase", SettingsFile::NotDefined, "true", -1},
                    TargetCase{"SimMixedCase", SettingsFile::NotDefined, "True", -1},
                    TargetCase{"SimTrailingBlank", SettingsFile::NotDefined, "TRUE ", -1},
                    TargetCase{"SimLeadingBlank", SettingsFile::Unreadable, " TRUE", -1},
                    TargetCase{"SimDigit", SettingsFile::NotDefined, "1", -1},
                    TargetCase{"SimEmpty", SettingsFile::Unreadable, "", -1}),
    qent::test::CaseName());

class TargetDefinitionPaths : public testing::Test {
protected:
    ScratchDir dir_;
    ScratchStore store_{dir_.Path()};
};

TEST_F(TargetDefinitionPaths, MissingArgumentsFailBeforeAnyLookUp) {
    // Simulation is selected and the file defines a target: only an early return gives -1.
    store_.SetText(QentCurrentUser, kTargetSelectKey, "Sim", "TRUE");
    WriteBytes(dir_.File("Res1.SET"), "IO_TARGET: PLC1\n");
    EXPECT_EQ(CheckTargetDefinition(dir_.Path().c_str(), nullptr), -1);
    EXPECT_EQ(CheckTargetDefinition(nullptr, "Res1"), -1);
    EXPECT_EQ(CheckTargetDefinition(nullptr, nullptr), -1);
}

// No "Sim" value is set, so the file alone decides. Res2 exists without the suffix and still gives
// -1, which shows that ".SET" is appended to the name and the bare name is not tried.
TEST_F(TargetDefinitionPaths, AsksAboutDirectoryBackslashNameDotSet) {
    WriteBytes(dir_.File("Res1.SET"), "IO_TARGET: PLC1\n");
    WriteBytes(dir_.File("Res2"), "IO_TARGET: PLC1\n");
    EXPECT_EQ(CheckTargetDefinition(dir_.Path().c_str(), "Res1"), 0);
    EXPECT_EQ(CheckTargetDefinition(dir_.Path().c_str(), "Res2"), -1);
    EXPECT_EQ(CheckTargetDefinition((dir_.Path() + "\\").c_str(), "Res1"), 0);  // nothing is normalised
}

// Unlike a null name, an empty one is looked up: the path becomes the directory, a backslash and
// ".SET". The result changes from -1 to 0 once that file exists.
TEST_F(TargetDefinitionPaths, TakesAnEmptyNameAsItIs) {
    EXPECT_EQ(CheckTargetDefinition(dir_.Path().c_str(), ""), -1);
    WriteBytes(dir_.File(".SET"), "IO_TARGET: PLC1\n");
    EXPECT_EQ(CheckTargetDefinition(dir_.Path().c_str(), ""), 0);
}

class SimulationTarget : public testing::Test {
protected:
    ScratchDir dir_;
    ScratchStore store_{dir_.Path()};
};

// The steps share one store and each builds on the value the step before left there, so their
// order matters.
TEST_F(SimulationTarget, IsSelectedOnlyByTheTextTrue) {
    EXPECT_EQ(IsSimulationTarget(), 0);
    store_.SetText(QentCurrentUser, kTargetSelectKey, "Sim", "TRUE");
    EXPECT_EQ(IsSimulationTarget(), 1);
    store_.SetText(QentCurrentUser, kTargetSelectKey, "Sim", "true");
    EXPECT_EQ(IsSimulationTarget(), 0);
    // A number 1 is present but is not the text "TRUE", so it does not select simulation.
    store_.SetNumber(QentCurrentUser, kTargetSelectKey, "Sim", 1);
    EXPECT_EQ(IsSimulationTarget(), 0);
    // The per-machine store does not count.
    store_.Remove(QentCurrentUser, kTargetSelectKey, "Sim");
    // The per-user value has to be gone by now; a value still there could hide a fallback to the
    // per-machine store.
    store_.SetText(QentLocalMachine, kTargetSelectKey, "Sim", "TRUE");
    EXPECT_EQ(IsSimulationTarget(), 0);
}

#ifdef _WIN32
TEST_F(SimulationTarget, ReadsTheTextOfTheRegistryValue) {
    // The length 5 keeps the closing NUL in the stored data; without it the string would stop at
    // four bytes. The expandable string type counts as text too.
    store_.SetTyped(QentCurrentUser, kTargetSelectKey, "Sim", REG_EXPAND_SZ, std::string("TRUE\0", 5));
    EXPECT_EQ(IsSimulationTarget(), 1);
    // A value of another type is present with empty text.
    store_.SetTyped(QentCurrentUser, kTargetSelectKey, "Sim", REG_BINARY, "TRUE");
    // The bytes spell TRUE, but the binary type keeps them from being read as text.
    EXPECT_EQ(IsSimulationTarget(), 0);
}
#endif

}  // namespace
