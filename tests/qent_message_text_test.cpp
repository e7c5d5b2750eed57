// qent's text of a finding: UTF-8 from the catalog's text and the run's names, each read in its own
// code page, whatever the ANSI code page is.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "case_name.h"
#include "engine.h"
#include "platform/platform.h"
#include "report/entries.h"
#include "scratch.h"
#include "store.h"

namespace qent::cli {
namespace {

using test::Join;

struct MessageCase {
    const char* name;
    unsigned ansiCodePage;  // the one the case needs
    int32_t languageId;
    std::string resource;  // as the node list names it, in the ANSI code page
    engine::Rule rule;
    std::string text;  // UTF-8
};

std::ostream& operator<<(std::ostream& out, const MessageCase& c) {
    return out << c.name;
}

// The node list names the case's resource of a listed type, with no I/O target, and its task T1;
// ResA's T1 breaks the unit of 10 ms on its second line.
class MessageText : public testing::TestWithParam<MessageCase> {
protected:
    class Texts : public engine::FindingSink {
    public:
        Texts(const std::string& project, engine::Rule rule) : files_(project, project), rule_(rule) {}
        void Take(const engine::Finding& finding) override {
            if (finding.rule == rule_) texts.push_back(EntryOf(finding, files_).text);
        }
        std::vector<std::string> texts;

    private:
        FileNames files_;
        engine::Rule rule_;
    };

    void Check() {
        const MessageCase& c = GetParam();
        if (platform::AnsiCodePage() != c.ansiCodePage) GTEST_SKIP() << "needs " << c.ansiCodePage;
        const std::string project = scratch_.File("project");
        const std::string folder = Join(Join(Join(Join(project, "C"), "Conf1"), "R"), "ResA");
        test::MakeFolder(folder);
        test::WriteBytes(Join(folder, "ResA.SET"), "RESOURCE\r\nEND_RESOURCE\r\n");
        test::WriteBytes(Join(folder, "T1.set"), "TYPE := CYCLIC;\r\nINTERVAL := T#25ms;\r\n");
        test::WriteBytes(scratch_.File("Plant.ini"), "[PROCTYPES]\r\nT=TypeA\r\n");
        test::WriteBytes(scratch_.File("nodes.txt"),
                         "CONFIGURATION,1,Conf1\r\nRESOURCE,2," + c.resource + ",TypeA\r\nTASK,3,T1,x,TypeA\r\n");
        Texts texts(project, c.rule);
        engine::Run({scratch_.File("Plant.ini"), scratch_.File("nodes.txt"), project}, c.languageId,
                    engine::WriteMode::kDryRun, texts);
        EXPECT_EQ(texts.texts, std::vector<std::string>{c.text});
    }

    test::ScratchDir scratch_;
    test::ScratchStore store_{scratch_.Path()};
};

using MessageTextCp1252 = MessageText;
using MessageTextCp932 = MessageText;

TEST_P(MessageTextCp1252, IsUtf8OfEachPiece) {
    Check();
}
TEST_P(MessageTextCp932, IsUtf8OfEachPiece) {
    Check();
}

const std::string kMissingTarget = "ﾀｰｹﾞｯﾄの設定が行われていません。ﾀｰｹﾞｯﾄ設定ﾀﾞｲｱﾛｸﾞでﾀｰｹﾞｯﾄの設定を行って下さい。";
const std::string kInterval = "ﾌﾟﾛｾｯｻﾀｲﾌﾟ 'TypeA' のﾀｽｸ周期は、10ms単位で指定してください。(ResA T1)";

INSTANTIATE_TEST_SUITE_P(
    Ansi1252, MessageTextCp1252,
    testing::Values(
        // The Japanese text in code page 932 and the name in 1252.
        MessageCase{"JapaneseTargetOfAnAccentedName", 1252, engine::kJapanese, "R\xE9", engine::Rule::kIoTargetMissing,
                    kMissingTarget + "(Ré)"},
        MessageCase{"JapaneseInterval", 1252, engine::kJapanese, "ResA", engine::Rule::kTaskIntervalUnit, kInterval},
        MessageCase{"AccentedName", 1252, engine::kEnglish, "R\xE9", engine::Rule::kIoTargetMissing,
                    "There is no target setting. Set the target definition using Target Setting Dialog. (Ré)"}),
    test::CaseName());

INSTANTIATE_TEST_SUITE_P(Ansi932, MessageTextCp932,
                         testing::Values(MessageCase{"JapaneseTarget", 932, engine::kJapanese, "ResA",
                                                     engine::Rule::kIoTargetMissing, kMissingTarget + "(ResA)"},
                                         MessageCase{"JapaneseInterval", 932, engine::kJapanese, "ResA",
                                                     engine::Rule::kTaskIntervalUnit, kInterval},
                                         // "テスト" in code page 932.
                                         MessageCase{"JapaneseName", 932, engine::kJapanese, "\x83\x65\x83\x58\x83\x67",
                                                     engine::Rule::kIoTargetMissing, kMissingTarget + "(テスト)"}),
                         test::CaseName());

}  // namespace
}  // namespace qent::cli
