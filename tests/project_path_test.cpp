#include <gtest/gtest.h>

#include <string>

#include "QentHandleResource.h"
#include "platform/platform.h"

namespace {

const char* const kUntouched = "previous text";

struct ProjectPathCase {
    const char* configuration;
    const char* path;
    int32_t result;
    const char* projectPath;  // the output after the call
};

void ExpectCases(std::initializer_list<ProjectPathCase> cases) {
    for (const ProjectPathCase& c : cases) {
        CString output(kUntouched);
        EXPECT_EQ(QentGetProjectPath(c.configuration, c.path, output), c.result)
            << (c.configuration ? c.configuration : "(null)") << " in " << (c.path ? c.path : "(null)");
        EXPECT_STREQ(output.GetString(), c.projectPath) << (c.path ? c.path : "(null)");
    }
}

TEST(ProjectPath, IsTheTextInFrontOfTheConfigurationMarker) {
    ExpectCases({
        {"Cfg1", "D:\\Plant\\Line1\\C\\Cfg1\\R\\Res1\\Res1.SET", QENT_PROJECT_PATH_FOUND, "D:\\Plant\\Line1"},
        {"Cfg1", "D:\\Plant\\C\\Cfg1\\", QENT_PROJECT_PATH_FOUND, "D:\\Plant"},
        {"Cfg1", "\\C\\Cfg1\\R\\Res1", QENT_PROJECT_PATH_FOUND, ""},
        // The first of two markers counts.
        {"Cfg1", "D:\\A\\C\\Cfg1\\B\\C\\Cfg1\\R", QENT_PROJECT_PATH_FOUND, "D:\\A"},
        // Nothing is normalised: slashes, doubled separators and relative parts stay as they are.
        {"Cfg1", "D:/x/..\\\\C\\Cfg1\\R", QENT_PROJECT_PATH_FOUND, "D:/x/..\\"},
        {"My Cfg", "C:\\P r j\\C\\My Cfg\\R", QENT_PROJECT_PATH_FOUND, "C:\\P r j"},
    });
}

TEST(ProjectPath, NeedsTheWholeMarkerInItsExactCase) {
    ExpectCases({
        {"Cfg", "D:\\Plant\\C\\Cfg1\\R\\Res1", QENT_PROJECT_PATH_NOT_FOUND,
         kUntouched},  // the closing backslash counts
        {"Cfg1", "D:\\Plant\\C\\Cfg1", QENT_PROJECT_PATH_NOT_FOUND, kUntouched},
        {"cfg1", "D:\\Plant\\C\\Cfg1\\R", QENT_PROJECT_PATH_NOT_FOUND, kUntouched},
        {"Cfg1", "D:\\Plant\\c\\Cfg1\\R", QENT_PROJECT_PATH_NOT_FOUND, kUntouched},
        {"Cfg1", "D:/Plant/C/Cfg1/R", QENT_PROJECT_PATH_NOT_FOUND, kUntouched},
        {"Cfg1", "C\\Cfg1\\R", QENT_PROJECT_PATH_NOT_FOUND, kUntouched},
        {"Cfg1", "D:\\Plant\\R\\Cfg1\\R", QENT_PROJECT_PATH_NOT_FOUND, kUntouched},
    });
}

TEST(ProjectPath, MissingOrEmptyArgumentsLeaveTheOutputAlone) {
    ExpectCases({
        {nullptr, "D:\\P\\C\\Cfg1\\R", QENT_MISSING_ARGUMENT, kUntouched},
        {"", "D:\\P\\C\\Cfg1\\R", QENT_MISSING_ARGUMENT, kUntouched},
        {"Cfg1", nullptr, QENT_MISSING_ARGUMENT, kUntouched},
        {"Cfg1", "", QENT_MISSING_ARGUMENT, kUntouched},
        {nullptr, nullptr, QENT_MISSING_ARGUMENT, kUntouched},
        {"", "", QENT_MISSING_ARGUMENT, kUntouched},
    });
}

TEST(ProjectPath, ReplacesTheWholeOutput) {
    CString output("a much longer text than the project directory");
    EXPECT_EQ(QentGetProjectPath("K", "P\\C\\K\\x", output), QENT_PROJECT_PATH_FOUND);
    EXPECT_STREQ(output.GetString(), "P");
}

// In code page 932 the second byte of a double-byte character may be 0x5C, the backslash.
TEST(ProjectPath, Cp932MarkerNeverStartsInsideADoubleByteCharacter) {
    if (qent::platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
    // 0x95 0x5C is one character; read bytewise, its second byte would begin "\C\Cfg1\".
    ExpectCases({
        {"Cfg1", "D:\\\x95\\C\\Cfg1\\R", QENT_PROJECT_PATH_NOT_FOUND, kUntouched},
        {"Cfg1", "D:\\\x95\\C\\Cfg1\\R\\C\\Cfg1\\x", QENT_PROJECT_PATH_FOUND, "D:\\\x95\\C\\Cfg1\\R"},
        // A character that ends in the byte 0x5C, right before a real marker.
        {"Cfg1", "\x83\x5C\\C\\Cfg1\\", QENT_PROJECT_PATH_FOUND, "\x83\x5C"},
        // Half-width katakana are single bytes: the marker right after one is found.
        {"Cfg1", "D:\\\xB1\\C\\Cfg1\\R", QENT_PROJECT_PATH_FOUND, "D:\\\xB1"},
    });
}

}  // namespace
