// The message table and the two message routines, read back from the
// boxes actually shown.
#include <gtest/gtest.h>

#include <string>

#include "edge/answers.h"
#include "edge/messages.h"
#include "message_capture.h"
#include "polish_texts.h"
#include "platform/file_access.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/module_instance.h"
#endif

namespace dorvan::test {
namespace {

// Every box the library shows, from either routine and for any id, is expected to carry this
// caption.
const char Caption[] = "Instalacja RodOvodovidor";

// One expected message: its table id and the full text the box should show, in UTF-8 as PolishText
// builds it.
struct PlainText {
    unsigned id;
    std::string text;
};

// The ids whose text takes no insert. Later rows reach them by index, so [1] is 17, [3] is 21 and
// [4] is 24, and reordering this list changes what those rows check.
const PlainText PlainTexts[] = {
    {16, PolishText(16)}, {17, PolishText(17)}, {18, PolishText(18)}, {21, PolishText(21)}, {24, PolishText(24)},
};

const std::string Dictionary = "C:\\Mapy\\Geodict.dct";
// The ids whose text takes the path as %1, each built with Dictionary. By index, [0] is 19, [1] is
// 20, [2] is 22 and [3] is 23.
const PlainText FormattedTexts[] = {
    {19, PolishText(19, Dictionary)},
    {20, PolishText(20, Dictionary)},
    {22, PolishText(22, Dictionary)},
    {23, PolishText(23, Dictionary)},
};

#ifdef _WIN32
TEST(MessageTable, RunsInThePolishAnsiCodePage)
{
    // The expected ANSI texts come from ToAnsi, so the run must use the Polish ANSI code page,
    // 1250. The failure message says how to get it.
    EXPECT_EQ(1250u, GetACP()) << "run the Windows tests with LC_ALL=pl_PL.UTF-8";
}
#endif

TEST(MessageTable, EveryPlainTextShowsExactlyWithCaptionOwnerAndStyle)
{
    for (const PlainText &expected : PlainTexts) {
        // A fresh capture for each id, so Messages() holds only the box this iteration shows.
        MessageCapture capture;
        ShowMessage(TestOwnerWindow(), expected.id, StopStyle);
        ASSERT_EQ(1u, capture.Messages().size()) << "message " << expected.id;
        const ShownMessage &shown = capture.Messages()[0];
        EXPECT_EQ(expected.text, shown.text) << "message " << expected.id;
        EXPECT_EQ(ToAnsi(expected.text), shown.ansiText) << "message " << expected.id;
        EXPECT_EQ(Caption, shown.caption);
        EXPECT_EQ(TestOwnerWindow(), shown.owner);
        // The style is compared only where StyleIsObservable says the capture can see it.
        if (StyleIsObservable()) {
            EXPECT_EQ(0x10u, shown.style);
        }
    }
}

TEST(MessageTable, EveryFormattedTextCarriesThePathBetweenItsQuotes)
{
    for (const PlainText &expected : FormattedTexts) {
        MessageCapture capture;
        // The same path as Dictionary, so the expected texts built from it match.
        ShowFormattedMessage(TestOwnerWindow(), expected.id, StopStyle, "C:\\Mapy\\Geodict.dct");
        ASSERT_EQ(1u, capture.Messages().size()) << "message " << expected.id;
        EXPECT_EQ(expected.text, capture.Messages()[0].text) << "message " << expected.id;
        EXPECT_EQ(ToAnsi(expected.text), capture.Messages()[0].ansiText) << "message " << expected.id;
        EXPECT_EQ(Caption, capture.Messages()[0].caption);
    }
}

TEST(MessageTable, PercentSignsInTheInsertAreShownUnchanged)
{
    MessageCapture capture;
    // The insert goes into the text as plain characters. Its %1, %2 and %% are not read as further
    // places to fill, so the box shows the path exactly as given.
    ShowFormattedMessage(TestOwnerWindow(), MessageDictionaryMissing, StopStyle, "C:\\100%\\%1%2%%\\Geodict.dct");
    ASSERT_EQ(1u, capture.Messages().size());
    EXPECT_EQ(PolishText(19, "C:\\100%\\%1%2%%\\Geodict.dct"), capture.Messages()[0].text);
}

TEST(MessageTable, NationalLettersInTheInsertArePassedThrough)
{
    MessageCapture capture;
    // The path goes in converted to the ANSI code page while the expected text is UTF-8, so the
    // Polish letters must survive the round trip. A null owner is passed through to the box as
    // null.
    const std::string path = ToAnsi("C:\\Mapy Łódź\\Geodict.dct");
    ShowFormattedMessage(nullptr, MessageWriteFailed, StopStyle, path.c_str());
    ASSERT_EQ(1u, capture.Messages().size());
    EXPECT_EQ(PolishText(23, "C:\\Mapy Łódź\\Geodict.dct"), capture.Messages()[0].text);
    EXPECT_EQ(nullptr, capture.Messages()[0].owner);
}

TEST(MessageTable, AMissingResourceShowsAnEmptyBox)
{
    MessageCapture capture;
    // 99 and 15 lie outside the 16 to 24 the table holds, so both routines show a box with empty
    // text that still has the caption.
    ShowMessage(nullptr, 99, StopStyle);
    ShowFormattedMessage(nullptr, 15, StopStyle, "path");
    ASSERT_EQ(2u, capture.Messages().size());
    EXPECT_EQ("", capture.Messages()[0].text);
    EXPECT_EQ("", capture.Messages()[1].text);
    EXPECT_EQ(Caption, capture.Messages()[1].caption);
}

// Every status an export can end with: the box an installer action shows
// (once, and only with an owner window where so marked), and the message's
// id and text a DorvanSetup.dll export answers with instead.
TEST(Answers, EachStatusShowsOrAnswersItsMessage)
{
    // A 300-character directory with no trailing separator. Message 19 then runs 19 + 312 + 15 =
    // 346 characters, which still fits the 400-character buffer below, so the whole path must come
    // back.
    const std::string directory(300, 'd');
    struct Case {
        Status status;
        int id;
        std::string text;
        bool ownerOnly;
        // The default ends in a separator, so the composed path equals Dictionary and the rows can
        // reuse FormattedTexts.
        std::string mapDataDir = "C:\\Mapy\\";
    };
    constexpr FileRole dictionary = FileRole::Dictionary;
    const Case cases[] = {
        {StatusOf(StatusCode::HostNotFound), 17, PlainTexts[1].text, false},
        {StatusOf(StatusCode::RegistryKeyNotMade), 24, PlainTexts[4].text, false},
        {StatusOf(StatusCode::FileMissing, dictionary), 19, FormattedTexts[0].text, false},
        {StatusOf(StatusCode::FileMissing, dictionary), 19,
         PolishText(19, directory + platform::PathSeparator + "Geodict.dct"), false, directory},
        {StatusOf(StatusCode::CannotOpen, dictionary), 20, FormattedTexts[1].text, true},
        {StatusOf(StatusCode::JournalStuck, FileRole::Journal), 20, FormattedTexts[1].text, true},
        {StatusOf(StatusCode::NoMemory, dictionary), 21, PlainTexts[3].text, true},
        {StatusOf(StatusCode::CannotSize, dictionary), 22, FormattedTexts[2].text, true},
        {StatusOf(StatusCode::ReadFailed, dictionary), 22, FormattedTexts[2].text, true},
        {StatusOf(StatusCode::WriteFailed, FileRole::NumberedCopy), 23, FormattedTexts[3].text, false},
        {StatusOf(StatusCode::WriteFailed, dictionary), 23, FormattedTexts[3].text, false},
        {StatusOf(StatusCode::RegistryMissing), 24, PlainTexts[4].text, false},
        {StatusOf(StatusCode::RegistryFailed), 24, PlainTexts[4].text, false},
        {StatusOf(StatusCode::CallerBufferTooSmall), 24, PlainTexts[4].text, false},
        {StatusOf(StatusCode::PropertyNotSet), 21, PlainTexts[3].text, true},
        {StatusOf(StatusCode::NotPermitted, dictionary), 20, FormattedTexts[1].text, true},
        {StatusOf(StatusCode::NameTaken, dictionary), 20, FormattedTexts[1].text, true},
        {StatusOf(StatusCode::FileInUse, dictionary), 20, FormattedTexts[1].text, true},
        {StatusOf(StatusCode::CopyMissing, dictionary), 23, FormattedTexts[3].text, false},
        {StatusOf(StatusCode::CopyNotWhole, dictionary), 22, FormattedTexts[2].text, true},
        {StatusOf(StatusCode::NotRecords, dictionary), 22, FormattedTexts[2].text, true},
        {StatusOf(StatusCode::WrittenByOther, dictionary), 23, FormattedTexts[3].text, false},
    };
    // Every code but success has its row.
    for (StatusCode code : AllStatusCodes) {
        // Success has no row, so it starts out covered. Every other code must match the status of
        // at least one row.
        bool covered = code == StatusCode::Ok;
        for (const Case &c : cases)
            covered = covered || c.status.code == code;
        EXPECT_TRUE(covered) << "no case for status code " << static_cast<int>(code);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Each row runs twice, once with an owner window and once without.
        for (void *owner : {TestOwnerWindow(), static_cast<void *>(nullptr)}) {
            MessageCapture capture;
            EXPECT_EQ(0, AnswerInstallerAction(owner, c.status, {c.mapDataDir.c_str()}));
            // Rows marked ownerOnly show their box only when there is an owner; without one,
            // nothing is shown.
            if (c.ownerOnly && !owner) {
                EXPECT_TRUE(capture.Messages().empty());
                continue;
            }
            ASSERT_EQ(1u, capture.Messages().size());
            EXPECT_EQ(c.text, capture.Messages()[0].text);
            EXPECT_EQ(owner, capture.Messages()[0].owner);
            EXPECT_EQ(Caption, capture.Messages()[0].caption);
        }
        wchar_t text[400];
        // The export answers the message's id and writes the text as wide characters, converted
        // back to UTF-8 for the comparison.
        EXPECT_EQ(c.id, AnswerWithText(c.status, {c.mapDataDir.c_str()}, text, 400));
        EXPECT_EQ(c.text, WideToUtf8(text));
    }
    MessageCapture capture;
    // Success answers 1 and shows nothing.
    EXPECT_EQ(1, AnswerInstallerAction(TestOwnerWindow(), Success));
    EXPECT_TRUE(capture.Messages().empty());
}

// A text answer cut to the buffer keeps its id and its terminator.
TEST(Answers, ATextIsCutToTheBufferAndSuccessAnswersNone)
{
    const Status failed = StatusOf(StatusCode::WriteFailed, FileRole::Dictionary);
    const CallInputs inputs{"C:\\Mapy\\"};
    wchar_t text[300];
    // 25 characters and the terminator, the path cut too.
    EXPECT_EQ(23, AnswerWithText(failed, inputs, text, 26));
    // "Błąd zapisu do pliku \"C:\\" is exactly 25 characters; the 26th place goes to the
    // terminator.
    EXPECT_EQ("Błąd zapisu do pliku \"C:\\", WideToUtf8(text));
    // With no buffer and size zero, nothing is written, but the id still comes back.
    EXPECT_EQ(23, AnswerWithText(failed, inputs, nullptr, 0));
    // The x proves that the success answer writes an empty string rather than leaving the buffer
    // alone.
    text[0] = L'x';
    EXPECT_EQ(0, AnswerWithText(Success, inputs, text, 300));
    EXPECT_EQ(L'\0', text[0]);
}

#ifdef _WIN32
TEST(LibraryEntry, OnlyProcessAttachStoresTheModuleAndEveryReasonSucceeds)
{
    using platform::HandleLibraryEntry;
    using platform::ModuleInstance;
    // ModuleInstance is shared by every test in the process, so it is saved here and put back at
    // the end.
    void *const saved = ModuleInstance;
    int module = 0, other = 0;
    // Reason 1 is the process attach the test's name refers to. It stores the given module and
    // answers 1.
    EXPECT_EQ(1, HandleLibraryEntry(&module, 1));
    EXPECT_EQ(&module, ModuleInstance);
    // Every other reason answers 1 and leaves the stored module as it was.
    for (unsigned long reason : {0ul, 2ul, 3ul, 7ul}) {
        EXPECT_EQ(1, HandleLibraryEntry(&other, reason)) << "reason " << reason;
        EXPECT_EQ(&module, ModuleInstance) << "reason " << reason;
    }
    ModuleInstance = saved;
}
#endif

}  // namespace
}  // namespace dorvan::test
