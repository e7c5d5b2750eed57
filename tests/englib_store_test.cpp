/*
 * Checks how a setting is looked up, first in plain text and then through the library call the
 * rest of the program uses. The StoreText tests hand FindStoreValue a string and an explicit code
 * page, so they touch neither files nor registry. The Store tests put values in place through
 * ScratchStore and fetch them with QentGetRegValue, and the helper Read folds result code and
 * output text into one string to compare. On Windows a further test covers the registry's value
 * types. Elsewhere StoreFile writes whole store files and steers the lookup to them with
 * environment variables, which must be set before Read is called.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "QentEngCommonLib.h"
#include "platform/platform.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "store.h"
#include "text/store_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using qent::test::kGeneralKey;
using qent::test::kTargetSelectKey;
using qent::test::ScopedEnvironmentVariable;
using qent::test::ScratchDir;
using qent::test::ScratchStore;
using qent::text::FindStoreValue;

// ---- The text of a store file ----------------------------------------------------------------

constexpr const char* kStoreText =
    "Outside=before any section\n"
    "[SOFTWARE\\KARVELIN\\Quorvant\\General]\n"
    "InstallPath=C:\\Tool\n"
    "Pair=a=b\n"
    "Windows=v\r\n"
    "Spaced= v \n"
    "Name =with a blank\n"
    "Empty=\n"
    "Twice=first\n"
    "Twice=second\n"
    "no equals sign\n"
    "[odd=1\n"
    "[SOFTWARE\\KARVELIN\\Quorvant]\n"
    "Parent=p\n"
    "[Software\\KARVELIN\\NIMBRAX\\QentTargetSelect\\Ext]  comment after the name\n"
    "Sim=TRUE\n"
    "[software\\karvelin\\quorvant\\general]\n"
    "Later=in a second section of the same name\n"
    "Last=no line end\r";

// One lookup in kStoreText. The expected text is optional because a value that is present but
// empty ("Empty=" gives "") must be told apart from one that is not found (std::nullopt).
struct StoreTextCase {
    const char* subKey;
    const char* name;
    std::optional<std::string> text;
};

class StoreText : public testing::TestWithParam<StoreTextCase> {};

// Code page 1252 has one byte per character, so these cases test line and section handling without
// any double-byte effects. The section and name go into the failure message because the cases have
// no names of their own and gtest just numbers them.
TEST_P(StoreText, FindsTheValueOfTheSection) {
    const StoreTextCase& c = GetParam();
    EXPECT_EQ(FindStoreValue(kStoreText, c.subKey, c.name, 1252), c.text) << c.subKey << " / " << c.name;
}

// The cases depend on the order of lines in kStoreText. "Later" is found although two other
// sections stand between it and the first General section, so a search must not stop at the end of
// the first match. "[odd=1" splits at its '=' into the name "[odd" and the value "1", and leaves
// the General section open.
INSTANTIATE_TEST_SUITE_P(
    Lines, StoreText,
    testing::Values(StoreTextCase{kGeneralKey, "InstallPath", "C:\\Tool"},
                    // Sub-key paths and names compare case-insensitively.
                    StoreTextCase{"software\\karvelin\\QUORVANT\\general", "INSTALLPATH", "C:\\Tool"},
                    StoreTextCase{kGeneralKey, "installpath", "C:\\Tool"},
                    // The text is everything after the first '=', without a final CR, untrimmed.
                    StoreTextCase{kGeneralKey, "Pair", "a=b"}, StoreTextCase{kGeneralKey, "Windows", "v"},
                    StoreTextCase{kGeneralKey, "Spaced", " v "}, StoreTextCase{kGeneralKey, "Empty", ""},
                    StoreTextCase{kGeneralKey, "Name ", "with a blank"},
                    StoreTextCase{kGeneralKey, "Name", std::nullopt}, StoreTextCase{kGeneralKey, "Twice", "first"},
                    StoreTextCase{"SOFTWARE\\KARVELIN\\Quorvant\\General", "Last", "no line end"},
                    // A '[' line without ']' is a value line.
                    StoreTextCase{kGeneralKey, "[odd", "1"},
                    // Text after a section's ']' is passed over.
                    StoreTextCase{kTargetSelectKey, "Sim", "TRUE"},
                    // A later section of the same name is searched too.
                    StoreTextCase{kGeneralKey, "Later", "in a second section of the same name"},
                    // A value belongs to its own section only.
                    StoreTextCase{kGeneralKey, "Parent", std::nullopt},
                    StoreTextCase{"SOFTWARE\\KARVELIN\\Quorvant", "Parent", "p"},
                    StoreTextCase{"SOFTWARE\\KARVELIN\\Quorvant", "InstallPath", std::nullopt},
                    StoreTextCase{kTargetSelectKey, "InstallPath", std::nullopt},
                    StoreTextCase{"", "Outside", std::nullopt},
                    // Missing section, missing name, a line that is no value.
                    StoreTextCase{"SOFTWARE\\Other", "InstallPath", std::nullopt},
                    StoreTextCase{kGeneralKey, "Missing", std::nullopt},
                    StoreTextCase{kGeneralKey, "no equals sign", std::nullopt}));

// No text is the same as no match: the answer is std::nullopt, not an empty value.
TEST(StoreText, EmptyTextHoldsNothing) {
    EXPECT_EQ(FindStoreValue("", kGeneralKey, "InstallPath", 1252), std::nullopt);
}

// The second byte of a Shift-JIS character may be an ASCII letter or ']': 0x83 0x41 and 0x83 0x61
// are two different katakana, and 0x83 0x5D is one character, not 0x83 and a bracket.
TEST(StoreText, ComparesDoubleByteCharactersExactly) {
    const std::string text = "[Key]\n\x83\x41=katakana\n[\x83]\nBracket=inside\n";
    // In 932 the name is one character, so the lookup with 0x83 0x61 below must miss. Folding case
    // byte by byte would turn 0x61 'a' into 0x41 'A' and wrongly match, which is just what 1252 is
    // expected to do.
    EXPECT_EQ(FindStoreValue(text, "Key", "\x83\x41", 932), "katakana");
    EXPECT_EQ(FindStoreValue(text, "Key", "\x83\x61", 932), std::nullopt);
    EXPECT_EQ(FindStoreValue(text, "Key", "\x83\x61", 1252), "katakana");  // 0x83 is a character of its own here
    // In 1252 the bytes 0x83 and ']' are separate, so the bracket closes the header and a section
    // named 0x83 begins. In 932 they are one character, no header is seen, and the Bracket line
    // still belongs to Key.
    EXPECT_EQ(FindStoreValue(text, "\x83", "Bracket", 1252), "inside");
    EXPECT_EQ(FindStoreValue(text, "\x83", "Bracket", 932), std::nullopt);
    EXPECT_EQ(FindStoreValue(text, "Key", "Bracket", 932), "inside");  // "[\x83]" is a value line of Key in 932
}

// ---- The store itself: the registry on Windows, the store files on Linux ----------------------

class Store : public testing::Test {
protected:
    // The text of a value, or "<-1>" when it cannot be read; the output starts as "<untouched>"
    // and must stay so on -1.
    static std::string Read(QentRegRoot root, const char* subKey, const char* name) {
        // The marker text can't be confused with a stored value here, so any write to the output
        // on failure shows up.
        CString value("<untouched>");
        const int32_t result = QentGetRegValue(root, subKey, name, value);
        // A changed output makes the string longer than "<-1>", so a test expecting "<-1>" checks
        // the result code and the untouched output in a single comparison.
        if (result == -1) return std::string("<-1>") + (value == "<untouched>" ? "" : " and the output was changed");
        // Results other than 0 and -1 are failures too. EXPECT_EQ doesn't stop the test, so the
        // text is still returned for the caller's own comparison.
        EXPECT_EQ(result, 0);
        return value.GetString();
    }

    // dir_ must stay declared before store_: members are built in declaration order and store_
    // needs the folder's path. They are destroyed in reverse, so the folder outlives the store.
    ScratchDir dir_;
    ScratchStore store_{dir_.Path()};
};

// Numbers come back as unsigned decimal text. 4294967295 is the largest 32-bit value and would
// read as "-1" if it were treated as signed. An empty text is a successful read, not a missing
// value.
TEST_F(Store, ReadsTextAndNumbersFromBothRoots) {
    store_.SetText(QentLocalMachine, kGeneralKey, "InstallPath", "C:\\Tool");
    store_.SetText(QentLocalMachine, kGeneralKey, "Pair", "a=b");
    store_.SetText(QentLocalMachine, kGeneralKey, "Empty", "");
    store_.SetNumber(QentLocalMachine, kGeneralKey, "IgnoreCheckTaskScan", 1);
    store_.SetNumber(QentLocalMachine, kGeneralKey, "Zero", 0);
    store_.SetNumber(QentLocalMachine, kGeneralKey, "Largest", 4294967295UL);
    store_.SetText(QentCurrentUser, kTargetSelectKey, "Sim", "TRUE");

    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "InstallPath"), "C:\\Tool");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Pair"), "a=b");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Empty"), "");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "IgnoreCheckTaskScan"), "1");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Zero"), "0");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Largest"), "4294967295");
    EXPECT_EQ(Read(QentCurrentUser, kTargetSelectKey, "Sim"), "TRUE");
    // Each root is a store of its own.
    EXPECT_EQ(Read(QentCurrentUser, kGeneralKey, "InstallPath"), "<-1>");
    EXPECT_EQ(Read(QentLocalMachine, kTargetSelectKey, "Sim"), "<-1>");
}

TEST_F(Store, ComparesSubKeysAndNamesCaseInsensitively) {
    store_.SetText(QentLocalMachine, kGeneralKey, "InstallPath", "C:\\Tool");
    EXPECT_EQ(Read(QentLocalMachine, "software\\karvelin\\quorvant\\GENERAL", "installpath"), "C:\\Tool");
}

// InstallPath is stored first, so each miss comes from the one part that differs: the name, the
// sub-key, a parent key that doesn't pass on its child's values, or a root that is neither of the
// two used here. The removal comes last because the earlier lookups rely on the value being there.
TEST_F(Store, CannotReadWhatIsNotThere) {
    store_.SetText(QentLocalMachine, kGeneralKey, "InstallPath", "C:\\Tool");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Missing"), "<-1>");
    EXPECT_EQ(Read(QentLocalMachine, "SOFTWARE\\KARVELIN\\Missing", "InstallPath"), "<-1>");
    EXPECT_EQ(Read(QentLocalMachine, "SOFTWARE\\KARVELIN\\Quorvant", "InstallPath"), "<-1>");
    EXPECT_EQ(Read(static_cast<QentRegRoot>(7), kGeneralKey, "InstallPath"), "<-1>");
    store_.Remove(QentLocalMachine, kGeneralKey, "InstallPath");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "InstallPath"), "<-1>");
}

TEST_F(Store, NullArgumentsCannotBeRead) {
    store_.SetText(QentLocalMachine, kGeneralKey, "InstallPath", "C:\\Tool");
    EXPECT_EQ(Read(QentLocalMachine, nullptr, "InstallPath"), "<-1>");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, nullptr), "<-1>");
}

// QentGetRegValue takes no code page, unlike FindStoreValue, so this case makes sense only where
// the system's ANSI code page is 932.
TEST_F(Store, NamesInShiftJisCp932) {
    if (qent::platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    store_.SetText(QentCurrentUser, kTargetSelectKey, "\x83\x41", "katakana");
    EXPECT_EQ(Read(QentCurrentUser, kTargetSelectKey, "\x83\x41"), "katakana");
    EXPECT_EQ(Read(QentCurrentUser, kTargetSelectKey, "\x83\x61"), "<-1>");
}

#ifdef _WIN32

TEST_F(Store, RendersEachRegistryType) {
    // The explicit lengths count the zeros inside the data, which a plain literal would lose:
    // "%ProgramData%\x" is 15 characters and its terminator makes 16. "before", a zero, "after"
    // and a zero make 13.
    store_.SetTyped(QentLocalMachine, kGeneralKey, "Expand", REG_EXPAND_SZ, std::string("%ProgramData%\\x\0", 16));
    // Converting the literal to std::string drops its terminator, so the data handed over has no
    // closing zero and the reader can't rely on finding one.
    store_.SetTyped(QentLocalMachine, kGeneralKey, "Unterminated", REG_SZ, "no zero");
    store_.SetTyped(QentLocalMachine, kGeneralKey, "Cut", REG_SZ, std::string("before\0after\0", 13));
    store_.SetText(QentLocalMachine, kGeneralKey, "Carriage", "v\r");
    store_.SetTyped(QentLocalMachine, kGeneralKey, "Binary", REG_BINARY, "TRUE");
    store_.SetTyped(QentLocalMachine, kGeneralKey, "Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
    store_.SetTyped(QentLocalMachine, kGeneralKey, "Quad", REG_QWORD, std::string("\x01\0\0\0\0\0\0\0", 8));
    store_.SetTyped(QentLocalMachine, kGeneralKey, "None", REG_NONE, "");
    // Long enough that a reader with a small fixed buffer would cut it or fail.
    store_.SetText(QentLocalMachine, kGeneralKey, "Long", std::string(5000, 'x'));

    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Expand"), "%ProgramData%\\x");  // not expanded
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Unterminated"), "no zero");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Cut"), "before");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Carriage"), "v\r");  // the registry keeps what it was given
    // Types that are neither text nor a 32-bit number read as empty with result 0, not as -1, even
    // when the bytes spell a word such as "TRUE".
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Binary"), "");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Multi"), "");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Quad"), "");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "None"), "");
    EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "Long"), std::string(5000, 'x'));
}

#else

// The store files as a user writes them, read through the library.
class StoreFile : public Store {
protected:
    // Creates the parent folder first, cutting the path at its last slash, so
    // "config/qent/user.ini" gets its folder "config/qent". The returned path can go straight into
    // an environment variable.
    std::string WriteUserStore(const std::string& relative, const std::string& text) {
        std::string path = dir_.File(relative);
        qent::test::MakeFolder(path.substr(0, path.rfind('/')));
        qent::test::WriteBytes(path, text);
        return path;
    }
};

// The variable names the file that serves the current-user root. Section names aren't tied to a
// root, so the General section is found there as well.
TEST_F(StoreFile, ReadsTheFileAsWritten) {
    ScopedEnvironmentVariable user("QENT_USER_SETTINGS", WriteUserStore("user.ini", kStoreText));
    EXPECT_EQ(Read(QentCurrentUser, kGeneralKey, "Windows"), "v");
    EXPECT_EQ(Read(QentCurrentUser, kGeneralKey, "Spaced"), " v ");
    EXPECT_EQ(Read(QentCurrentUser, kTargetSelectKey, "Sim"), "TRUE");
}

TEST_F(StoreFile, CannotReadAMissingFileOrAFolder) {
    {
        ScopedEnvironmentVariable user("QENT_USER_SETTINGS", dir_.File("missing.ini"));
        EXPECT_EQ(Read(QentCurrentUser, kTargetSelectKey, "Sim"), "<-1>");
    }
    {
        // The path exists but is a folder, which must count as unreadable just like a missing
        // file.
        ScopedEnvironmentVariable machine("QENT_MACHINE_SETTINGS", dir_.Path());
        EXPECT_EQ(Read(QentLocalMachine, kGeneralKey, "InstallPath"), "<-1>");
    }
}

TEST_F(StoreFile, FindsTheUserStoreInTheConfigurationFolder) {
    // The text stops in the middle of the value. Each file adds its own ending, so the value read
    // back tells which file was used.
    const std::string text = "[Software\\KARVELIN\\NIMBRAX\\QentTargetSelect\\Ext]\nSim=from ";
    WriteUserStore("config/qent/user.ini", text + "XDG_CONFIG_HOME\n");
    WriteUserStore("home/.config/qent/user.ini", text + "HOME\n");
    // QENT_USER_SETTINGS has to be out of the way, because the configuration folders are searched
    // when it is unset.
    ScopedEnvironmentVariable user("QENT_USER_SETTINGS", std::nullopt);
    ScopedEnvironmentVariable home("HOME", dir_.File("home"));
    {
        ScopedEnvironmentVariable config("XDG_CONFIG_HOME", dir_.File("config"));
        EXPECT_EQ(Read(QentCurrentUser, kTargetSelectKey, "Sim"), "from XDG_CONFIG_HOME");
    }
    {
        // An empty XDG_CONFIG_HOME counts as unset, so the lookup goes on to .config under HOME.
        ScopedEnvironmentVariable config("XDG_CONFIG_HOME", std::string());
        EXPECT_EQ(Read(QentCurrentUser, kTargetSelectKey, "Sim"), "from HOME");
    }
    {
        ScopedEnvironmentVariable config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(Read(QentCurrentUser, kTargetSelectKey, "Sim"), "from HOME");
        // With neither variable there is no place to look, and the read gives -1. This must follow
        // the HOME check above, since it hides the HOME set for the whole test.
        ScopedEnvironmentVariable noHome("HOME", std::nullopt);
        EXPECT_EQ(Read(QentCurrentUser, kTargetSelectKey, "Sim"), "<-1>");
    }
}

#endif

}  // namespace
