#include <gtest/gtest.h>

#include <string>

#include "QentEngCommonLib.h"

namespace {

struct HookArgumentCase {
    const char* argument;
    const char* key;
    const char* value;
};

class HookArgument : public testing::TestWithParam<HookArgumentCase> {};

TEST_P(HookArgument, GivesTheValueOfTheFirstItemWithTheKey) {
    const HookArgumentCase& c = GetParam();
    EXPECT_EQ(std::string(QentGetParamFromBrenvikHookArg(c.argument, c.key).GetString()), c.value)
        << "argument [" << c.argument << "], key " << c.key;
}

constexpr const char* kHostArgument =
    "INIFILE=\"C:\\Proj\\Plant.ini\" NODES=\"C:\\Proj\\nodes.txt\" PROJECT=\"C:\\Proj\" APPPATH=\"C:\\Tool\"";

INSTANTIATE_TEST_SUITE_P(
    Items, HookArgument,
    testing::Values(
        // The host's own argument string.
        HookArgumentCase{kHostArgument, "INIFILE", "C:\\Proj\\Plant.ini"},
        HookArgumentCase{kHostArgument, "NODES", "C:\\Proj\\nodes.txt"},
        HookArgumentCase{kHostArgument, "PROJECT", "C:\\Proj"}, HookArgumentCase{kHostArgument, "APPPATH", "C:\\Tool"},
        // Unquoted values run to the next blank; tabs and runs of blanks separate items.
        HookArgumentCase{"A=1 B=2", "B", "2"}, HookArgumentCase{"  A=1\t\t B=2  ", "A", "1"},
        HookArgumentCase{"A=1\tB=2", "B", "2"},
        // Quoted values keep their blanks, and what looks like an item inside them is not one.
        HookArgumentCase{"A=\"x y\" B=z", "A", "x y"}, HookArgumentCase{"A=\"B=1 C=2\" B=3", "B", "3"},
        HookArgumentCase{"A=\"\" B=1", "A", ""},
        // Keys compare whole and case-sensitively.
        HookArgumentCase{"XNODES=\"x\" NODES=\"y\"", "NODES", "y"}, HookArgumentCase{"XNODES=\"x\"", "NODES", ""},
        HookArgumentCase{"NODESX=1", "NODES", ""}, HookArgumentCase{"nodes=1", "NODES", ""},
        HookArgumentCase{"NODES=1", "nodes", ""},
        // The first item with the key counts.
        HookArgumentCase{"A=1 A=2", "A", "1"}, HookArgumentCase{"A=\"\" A=2", "A", ""},
        // A value may hold '=' and, unquoted, a quote.
        HookArgumentCase{"A=b=c D=1", "A", "b=c"}, HookArgumentCase{"A=\"b=c d\"", "A", "b=c d"},
        HookArgumentCase{"A=x\"y B=z", "A", "x\"y"}, HookArgumentCase{"A=x\"y B=z", "B", "z"},
        // Odd endings.
        HookArgumentCase{"A=\"x y", "A", "x y"}, HookArgumentCase{"B=1 A=\"", "A", ""}, HookArgumentCase{"A=", "A", ""},
        HookArgumentCase{"A= B=1", "A", ""}, HookArgumentCase{"A= B=1", "B", "1"}, HookArgumentCase{"B=1 A", "A", ""},
        // Words without '=' are not items.
        HookArgumentCase{"word A=1", "A", "1"}, HookArgumentCase{"A", "A", ""}, HookArgumentCase{"=1 A=2", "A", "2"},
        // Nothing to find.
        HookArgumentCase{"", "A", ""}, HookArgumentCase{"   ", "A", ""}, HookArgumentCase{"A=1", "", ""},
        HookArgumentCase{"=1", "", ""}));

TEST(HookArgumentNull, GivesEmptyText) {
    EXPECT_TRUE(QentGetParamFromBrenvikHookArg(nullptr, "A").IsEmpty());
    EXPECT_TRUE(QentGetParamFromBrenvikHookArg("A=1", nullptr).IsEmpty());
}

// Shift-JIS text whose second bytes are ASCII ('\' 0x5C, '|' 0x7C) comes back byte for byte.
TEST(HookArgumentCp932, KeepsDoubleByteCharacters) {
    const std::string argument = "PROJECT=\"C:\\\x95\x5C\\\x83\x7C\" NODES=\x95\x5C";
    EXPECT_EQ(std::string(QentGetParamFromBrenvikHookArg(argument.c_str(), "PROJECT").GetString()),
              "C:\\\x95\x5C\\\x83\x7C");
    EXPECT_EQ(std::string(QentGetParamFromBrenvikHookArg(argument.c_str(), "NODES").GetString()), "\x95\x5C");
}

}  // namespace
