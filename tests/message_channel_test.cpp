/*
 * Sends printf-style reports through ReportError and ReportProgress and checks what reaches the
 * host callbacks: the text in UTF-16, the fixed arguments beside it and the cut of long text. The
 * recorder keeps messages in arrival order, so tests read them by index after checking the count.
 * The two callback slots and the recorded list are shared state that a test may replace or clear
 * between reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/host_channel.h"
#include "hook_recorder.h"
#include "platform/platform.h"
#include "recording_channel.h"

namespace qent {
namespace {

using test::ClearMessages;
using test::HostMessage;
using test::RecordedLines;
using test::RecordedMessages;

using MessageChannel = test::RecordingChannel;

TEST_F(MessageChannel, ErrorCarriesTheMessageTwoEmptyTextsZeroAndTheCode) {
    ReportError(0, "FileOpenError (%s)", "C:\\Proj\\Plant.ini");
    ReportError(0x90002, "%s %d", "Res 1", -15);
    // The count comes first because the loop below would pass without checking anything on an
    // empty list.
    ASSERT_EQ(RecordedMessages().size(), 2u);
    for (const HostMessage& message : RecordedMessages()) {
        EXPECT_TRUE(message.isError);
        EXPECT_FALSE(message.isNull);
        // Two null pointers would also compare equal, so null is ruled out before the pointers are
        // compared.
        ASSERT_NE(message.empty1Pointer, nullptr);
        EXPECT_EQ(message.empty1Pointer, message.empty2Pointer) << "the same empty text twice";
        EXPECT_EQ(message.empty1, u"");
        EXPECT_EQ(message.zero, 0);
    }
    EXPECT_EQ(RecordedMessages()[0].code, 0);
    EXPECT_EQ(RecordedMessages()[1].code, 0x90002);
    EXPECT_EQ(RecordedLines(),
              (std::vector<std::string>{"error: FileOpenError (C:\\Proj\\Plant.ini)", "error: Res 1 -15"}));
}

TEST_F(MessageChannel, ProgressCarriesPositionZeroRangeHundredAndOneStatusAddress) {
    ReportProgress("%s Resource setting has been set to default %s %s", "----------", "ResA", "----------");
    ReportProgress("second");
    ASSERT_EQ(RecordedMessages().size(), 2u);
    for (const HostMessage& message : RecordedMessages()) {
        EXPECT_FALSE(message.isError);
        EXPECT_EQ(message.position, 0);
        EXPECT_EQ(message.range, 100);
        // The address is compared, not the value: the host must get the shared variable itself.
        EXPECT_EQ(message.status, &ProgressStatus);
    }
    EXPECT_EQ(RecordedLines(),
              (std::vector<std::string>{"progress: ---------- Resource setting has been set to default ResA ----------",
                                        "progress: second"}));
    EXPECT_EQ(ProgressStatus, 0);
    EXPECT_EQ(ProgressStep, 0);
}

TEST_F(MessageChannel, EmptyMessageArrivesAsEmptyTextNotNull) {
    ReportError(0, "%s", "");
    ReportProgress("%s", "");
    ASSERT_EQ(RecordedMessages().size(), 2u);
    for (const HostMessage& message : RecordedMessages()) {
        EXPECT_FALSE(message.isNull) << message.Line();
        EXPECT_EQ(message.wide, u"");
    }
}

TEST_F(MessageChannel, LongMessageIsCutToItsFirst2047Bytes) {
    const std::string longText(3000, 'x');
    ReportError(0, "%s", longText.c_str());
    ReportProgress("<%s>", longText.c_str());
    ASSERT_EQ(RecordedMessages().size(), 2u);
    EXPECT_EQ(RecordedMessages()[0].wide, std::u16string(2047, u'x'));
    // The limit applies to the formatted text, not to the argument: "<" takes one of the 2047
    // places, which leaves 2046 for the x's, and the closing ">" is lost.
    EXPECT_EQ(RecordedMessages()[1].wide, u"<" + std::u16string(2046, u'x'));
    // Exactly 2047 bytes are not cut.
    ClearMessages();
    // 2046 letters and the "!" make 2047, so the last character must survive.
    ReportError(0, "%s!", std::string(2046, 'y').c_str());
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].wide, std::u16string(2046, u'y') + u"!");
}

TEST_F(MessageChannel, NullCallbackDropsOnlyItsOwnReports) {
    // Each kind is switched off in turn while the other still has its receiver, so four reports
    // leave two lines.
    ProgressCallbackSlot = nullptr;
    ReportProgress("dropped");
    ReportError(0, "kept");
    ErrorCallbackSlot = nullptr;
    ProgressCallbackSlot = &test::RecordProgress;
    ReportError(0, "dropped");
    ReportProgress("kept too");
    EXPECT_EQ(RecordedLines(), (std::vector<std::string>{"error: kept", "progress: kept too"}));
}

// Code page 932 text of ten half-width katakana and a few double-byte characters.
const char kJapaneseBytes[] = "\xC0\xB0\xB9\xDE\xAF\xC4\x82\xCC\x90\xDD\x92\xE8\x81\x42";

TEST_F(MessageChannel, JapaneseTextArrivesAsUnicodeUnderCp932) {
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    ReportError(0, "%s(%s)", kJapaneseBytes, "ResA");
    ReportProgress("%s", kJapaneseBytes);
    ASSERT_EQ(RecordedMessages().size(), 2u);
    // The 14 bytes become ten characters, six from single bytes and four from byte pairs, before
    // the plain "(ResA)".
    EXPECT_EQ(RecordedMessages()[0].wide, u"ﾀｰｹﾞｯﾄの設定。(ResA)");
    EXPECT_EQ(RecordedMessages()[1].wide, u"ﾀｰｹﾞｯﾄの設定。");
}

TEST_F(MessageChannel, JapaneseBytesArriveAsWhatCode1252MakesOfThem) {
    if (platform::AnsiCodePage() != 1252) GTEST_SKIP() << "needs 1252 as the ANSI code page";
    ReportError(0, "%s", "\xC0\xB0\x82\xCC");
    ReportProgress("%s", "\xC0\xB0\x82\xCC");
    ASSERT_EQ(RecordedMessages().size(), 2u);
    // Code page 1252 has no byte pairs, so four bytes give four characters; 932 would join the
    // last two into one.
    EXPECT_EQ(RecordedMessages()[0].wide, u"\u00C0\u00B0\u201A\u00CC");
    EXPECT_EQ(RecordedMessages()[1].wide, u"\u00C0\u00B0\u201A\u00CC");
}

}  // namespace
}  // namespace qent
