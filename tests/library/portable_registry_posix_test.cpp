// The portable build's folder registry as SetInstallDir meets it: letter
// case, keys that cannot be made, records kept across processes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "dictionary_builder.h"
#include "library_exports.h"
#include "message_capture.h"
#include "polish_texts.h"
#include "test_files.h"
#include "test_registry.h"

namespace dorvan::test {
namespace {

namespace fs = std::filesystem;

TEST(PortableRegistry, WithoutARegistryTheHostCountsAsMissing)
{
    { TestRegistry gone; }  // leaves a root that holds nothing
    MessageCapture capture;
    // A marker text; a failing call must leave the buffer as it was.
    char target[260] = "untouched";
    EXPECT_EQ(0, Library().SetInstallDir(nullptr, "", "", target, ""));
    EXPECT_STREQ("untouched", target);
    ASSERT_EQ(1u, capture.Messages().size());
    // The single message's style is checked here, not its text.
    EXPECT_EQ(0x10u, capture.Messages()[0].style);
}

TEST(PortableRegistry, KeyNamesMatchWithoutRegardToLetterCase)
{
    TestRegistry registry;
    // The key path and the value name are spelt in other letter case than in the other tests, yet
    // the value is still found.
    registry.SetString("Software\\Microsoft\\DATAMAP\\directories", "mapdata", "/srv/mapy");
    char target[260] = {};
    EXPECT_EQ(1, Library().SetInstallDir(nullptr, "", "", target, ""));
    EXPECT_STREQ("/srv/mapy", target);
}

TEST(PortableRegistry, AKeyThatCannotBeMadeFailsWithMessage24)
{
    TestRegistry registry;
    // A file where the folder of "Map" would go.
    WriteFileBytes(registry.FolderOfKey("Software\\Microsoft\\Shared Tools") / "Map", ToBytes("not a key"));
    MessageCapture capture;
    char target[260] = "untouched";
    // Failing to make the key fails the call: the buffer stays untouched and message 24 is shown.
    EXPECT_EQ(0, Library().SetInstallDir(nullptr, "", "", target, ""));
    EXPECT_STREQ("untouched", target);
    ASSERT_EQ(1u, capture.Messages().size());
    EXPECT_EQ(PolishText(24), capture.Messages()[0].text);
}

TEST(PortableRegistry, ARecordStoredByOneProcessAnswersTheNext)
{
    TestRegistry registry;
    TempDirectory commonFiles;
    // data is the folder holding the host's dictionary, which the fallback finds and records.
    const fs::path data = PlaceHostUnderCommonFiles(registry, commonFiles, {});

    // The child's call finds the host and stores its record; _exit reports the answer without
    // running the parent's destructors in the child.
    pid_t child = fork();
    if (child == 0) {
        char target[260] = {};
        _exit(Library().SetInstallDir(nullptr, "", "", target, "") == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // With the dictionary gone, the answer below can only come from the record the child stored.
    fs::remove(data / "Geodict.dct");
    char target[260] = {};
    EXPECT_EQ(1, Library().SetInstallDir(nullptr, "", "", target, ""));
    EXPECT_EQ((data.string() + "/"), target);
    // Stored by replacing the values file whole: nothing is left beside it.
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(registry.FolderOfKey("Software\\Microsoft\\Shared Tools\\Map\\Directories")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"values.reg"}, names);
}

// Values files and key folders that are not what they seem: nothing waits,
// nothing is read without limit, and nothing outside the registry's root
// is read or written. Each case leaves the host's first record unusable,
// so the fallback finds the host and stores its record.
TEST(PortableRegistry, HostileValuesFilesAndLinksNeitherWaitNorLeadOutside)
{
    const char DataMapKey[] = "Software\\Microsoft\\DataMap\\Directories";
    const char MapKey[] = "Software\\Microsoft\\Shared Tools\\Map\\Directories";
    TempDirectory outside;
    // A values file outside the registry's root; its content must never reach the answer, and it
    // must never change.
    WriteFileBytes(outside / "values.reg", ToBytes("\"MapData\"=sz:\"/elsewhere\"\n"));
    const Bytes outsideBefore = ReadFileBytes(outside / "values.reg");

    // Each case arranges its trap after the host is placed, in a fresh registry.
    struct Case {
        const char *name;
        std::function<void(TestRegistry &)> arrange;
    };
    const Case cases[] = {
        {"a FIFO as values file",
         [&](TestRegistry &r) {
             r.CreateKey(DataMapKey);
             // Opening a FIFO for reading would block until some writer opened it.
             ASSERT_EQ(0, mkfifo((r.FolderOfKey(DataMapKey) / "values.reg").c_str(), 0600));
         }},
        {"a link to an endless device as values file",
         [&](TestRegistry &r) {
             r.CreateKey(DataMapKey);
             // /dev/zero never ends, so a read without a bound would never finish.
             fs::create_symlink("/dev/zero", r.FolderOfKey(DataMapKey) / "values.reg");
         }},
        {"a link to a values file outside",
         [&](TestRegistry &r) {
             r.CreateKey(DataMapKey);
             // If followed, this link would make the answer "/elsewhere".
             fs::create_symlink(outside / "values.reg", r.FolderOfKey(DataMapKey) / "values.reg");
         }},
        {"an oversized values file",
         [&](TestRegistry &r) {
             r.CreateKey(DataMapKey);
             std::string text = "\"MapData\"=sz:\"/too/large\"\n";
             // 16 << 20 is 16777216 bytes, so the file is one byte past that size.
             text.resize((16u << 20) + 1, ';');
             WriteFileBytes(r.FolderOfKey(DataMapKey) / "values.reg", ToBytes(text));
         }},
        {"a link at the temporary name",
         [&](TestRegistry &r) {
             r.CreateKey(MapKey);
             // The temporary name carries this process's id, beside the key where the fallback
             // stores its record; writing through the link would change the outside file.
             fs::create_symlink(outside / "values.reg",
                                r.FolderOfKey(MapKey) / ("values.reg.new-" + std::to_string(getpid())));
         }},
        {"a linked key folder",
         [&](TestRegistry &r) {
             fs::create_directories(outside / "Directories");
             // The DataMap key folder links outside, where a Directories folder waits; no
             // values.reg may appear in it.
             fs::create_symlink(outside.Path(), r.FolderOfKey("Software\\Microsoft") / "DataMap");
         }},
    };
    for (const Case &test : cases) {
        TestRegistry registry;
        TempDirectory commonFiles;
        const fs::path data = PlaceHostUnderCommonFiles(registry, commonFiles, {});
        test.arrange(registry);
        MessageCapture capture;
        char target[260] = {};
        // Every case still succeeds through the fallback, with no message shown.
        EXPECT_EQ(1, Library().SetInstallDir(nullptr, "", "", target, "")) << test.name;
        EXPECT_EQ(data.string() + "/", target) << test.name;
        EXPECT_TRUE(capture.Messages().empty()) << test.name;
        EXPECT_EQ(outsideBefore, ReadFileBytes(outside / "values.reg")) << test.name;
        EXPECT_FALSE(fs::exists(outside / "Directories" / "values.reg")) << test.name;
    }
}

}  // namespace
}  // namespace dorvan::test
