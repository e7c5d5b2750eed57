#include <gtest/gtest.h>

#include <string>

#include "QentEngCommonLib.h"
#include "case_name.h"
#include "scratch.h"

namespace {

using qent::test::ScratchDir;
using qent::test::WriteBytes;

struct IoTargetCase {
    const char* name;
    std::string content;
    int32_t result;
    std::string target;  // "<untouched>" when the output must stay as it was
};

class IoTarget : public testing::TestWithParam<IoTargetCase> {};

TEST_P(IoTarget, ReadsTheFirstDefinition) {
    const IoTargetCase& c = GetParam();
    ScratchDir dir;
    // The library names files with backslashes, as its callers build the paths.
    const std::string path = dir.Path() + "\\Res1.SET";
    WriteBytes(dir.File("Res1.SET"), c.content);
    CString target("<untouched>");
    EXPECT_EQ(QentGetIoTarget(path.c_str(), target), c.result);
    EXPECT_EQ(std::string(target.GetString()), c.target);
}

const std::string kLongTarget(5000, 't');

INSTANTIATE_TEST_SUITE_P(
    Files, IoTarget,
    testing::Values(IoTargetCase{"Empty", "", 0, "<untouched>"},
                    IoTargetCase{"NoDefinition", "BOOL8_OPTION: 1\nEND_RESOURCE\n", 0, "<untouched>"},
                    IoTargetCase{"Plain", "BOOL8_OPTION: 1\nIO_TARGET: X\nEND_RESOURCE\n", 1, "X"},
                    IoTargetCase{"NoBlank", "IO_TARGET:X", 1, "X"},
                    IoTargetCase{"Indented", "\tIO_TARGET:  Y\r\n", 1, "Y"},
                    IoTargetCase{"BlankInsteadOfColon", "IO_TARGET \t Z\n", 1, "Z"},
                    IoTargetCase{"RestOfTheLine", "IO_TARGET: PLC 1 : rack\t2  \r\n", 1, "PLC 1 : rack\t2  "},
                    IoTargetCase{"LastLineWithoutEnd", "IO_TARGET: X\r", 1, "X"},
                    IoTargetCase{"NulEndsTheLine", std::string("IO_TARGET: A\0B\n", 15), 1, "A"},
                    // A key without a second field defines nothing, and the search goes on.
                    IoTargetCase{"KeyAlone", "IO_TARGET\nIO_TARGET:\nIO_TARGET: \t :\n", 0, "<untouched>"},
                    IoTargetCase{"KeyAloneThenDefinition", "IO_TARGET:\nIO_TARGET: Z\n", 1, "Z"},
                    IoTargetCase{"FirstWins", "IO_TARGET: A\nIO_TARGET: B\n", 1, "A"},
                    // The key is the whole first field, in capitals.
                    IoTargetCase{"LowerCase", "io_target: X\n", 0, "<untouched>"},
                    IoTargetCase{"Longer", "IO_TARGETS: X\nXIO_TARGET: X\n", 0, "<untouched>"},
                    IoTargetCase{"NotFirstField", "NOTE IO_TARGET: X\n", 0, "<untouched>"},
                    // Lines of any length: a long line is neither cut into two nor its end lost.
                    IoTargetCase{"LongTarget", "IO_TARGET: " + kLongTarget + "\n", 1, kLongTarget},
                    IoTargetCase{"KeyPastTheLineBuffer", std::string(2047, 'a') + "IO_TARGET: X\n", 0, "<untouched>"}),
    qent::test::CaseName());

TEST(IoTargetFile, CannotReadAMissingFileOrAFolder) {
    ScratchDir dir;
    CString target("<untouched>");
    EXPECT_EQ(QentGetIoTarget((dir.Path() + "\\Missing.SET").c_str(), target), -1);
    EXPECT_EQ(QentGetIoTarget(dir.Path().c_str(), target), -1);
    EXPECT_EQ(QentGetIoTarget(nullptr, target), -1);
    EXPECT_EQ(std::string(target.GetString()), "<untouched>");
}

}  // namespace
