// Registering and unregistering the map set, and the quiet dictionary
// edits, through the shipped library: the dictionary's bytes, the copies
// beside it and the messages shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dictionary_builder.h"
#include "library_exports.h"
#include "message_capture.h"
#include "polish_texts.h"
#include "test_files.h"

namespace dorvan::test {
namespace {

namespace fs = std::filesystem;

// The records the cases are built from. Host holds the Italy and Germany records with opaque bytes
// between them that belong to no record. Polish is the record that the entry names first.
const Bytes Italy = MakeRecord("Wlochy.GST"), Germany = MakeRecord("Niemcy.GST"), Polish = MakeRecord("Pols0000.GST");
// The explicit length of 8 keeps both embedded zeros; without it the literal would end at its
// first zero and the gap would be empty.
const Bytes Host = Concat({Italy, ToBytes(std::string("\0opaque\0", 8)), Germany});
// Entry is what an install appends: the Polish record, then a second record whose text names the
// same map file.
const Bytes Entry = Concat({Polish, MakeRecord("mapa Pols0000.GST 1:500000")});

// Before each test the data folder holds Geodict.dct with Host and the source folder holds
// GeoExt.gxt with Entry; every message the library shows meanwhile is captured.
class DictionaryEdits : public testing::Test {
protected:
    void SetUp() override
    {
        // Cases that need another start overwrite or remove these two files.
        WriteFileBytes(dictionaryPath_, Host);
        WriteFileBytes(entryPath_, Entry);
    }

    // SetGeoDict gets the source folder, where GeoExt.gxt lies, and the data folder, where the
    // dictionary lies; the "unused" strings fill the other parameters. owner is null unless a
    // window is given.
    unsigned char Install(void *owner = nullptr)
    {
        return Library().SetGeoDict(owner, "unused", source_.Name().c_str(), data_.Name().c_str(), "unused");
    }
    // ClearGeoDict is given only the data folder, with no source folder.
    unsigned char Uninstall(void *owner = nullptr)
    {
        return Library().ClearGeoDict(owner, "unused", "unused", data_.Name().c_str(), "unused");
    }
    // Read from disk on every call, so a check sees what the library has just written.
    Bytes Dictionary() const { return ReadFileBytes(dictionaryPath_); }

    // These are declared before the paths below, so they exist when the paths are built from them.
    TempDirectory data_, source_;
    const fs::path dictionaryPath_ = data_ / "Geodict.dct";
    const fs::path entryPath_ = source_ / "GeoExt.gxt";
    MessageCapture capture_;
};

// One call of a case: an installer action (1 success) or a service
// function (its code); `argument` is the name removed or the file glued
// (in the source folder; "Geodict.dct" is the dictionary itself).
enum class Call { Install, Uninstall, Glue, Remove };
struct Step {
    Call call;
    // Compared with the call's result as an int: installer actions expect 1; Glue expects 0 or -1;
    // Remove expects 1, 0 or -1, as the cases give.
    int answer;
    // Empty by default; for Glue it resolves to the source folder itself, and for Remove it is
    // passed on as an empty name.
    std::string argument = "";
};

// Each case starts from its dictionary (none when null) and entry, makes
// its calls, and ends with its dictionary and exactly its files beside it,
// the numbered copies holding what is given. None shows a message.
struct EditCase {
    // Fed to SCOPED_TRACE, so a failure names its case.
    const char *name;
    // A pointer, so that null can mean no dictionary is written; every pointee is a local or a
    // global that outlives the loop.
    const Bytes *dictionary;
    Bytes entry;
    std::vector<Step> steps;
    // Compared only when a dictionary was given.
    Bytes result;
    // Compared as a whole vector, so it must list every file in the order Listing returns them.
    std::vector<std::string> listing;
    // Checked by content; a file in listing but not here is checked only for being there.
    std::vector<std::pair<std::string, Bytes>> copies = {};
};

TEST_F(DictionaryEdits, EachCaseEndsWithItsDictionaryAndCopies)
{
    // The entry sits inside the dictionary with a further record after it, so presence is found in
    // the middle, not only at the end.
    const Bytes withEntry = Concat({Host, Entry, MakeRecord("Czechy.GST")});
    // 26 bytes with embedded zeros, so the explicit length is needed.
    const Bytes zeroEntry = ToBytes(std::string("LBTG\x02\0\0\0Pols0000.GST\0\0tail", 26));
    // partOfZeroEntry ends with the first five bytes of zeroEntry, so a comparison that stopped at
    // the entry's first zero would see a match; the case expects the entry appended. shortest has
    // two bytes, fewer than any entry.
    const Bytes partOfZeroEntry = Concat({Host, ToBytes("LBTG\x02")}), shortest = ToBytes("LB");
    // A record naming the map file in other letter case comes first; uninstall keeps it and
    // removes only the exact Entry.
    const Bytes otherCase = Concat({MakeRecord("POLS0000.gst"), Entry, Host});
    // untagged holds the map file's name outside any record.
    const Bytes hostAndEntry = Concat({Host, Entry}), untagged = ToBytes("Pols0000.GST outside any record");
    const Bytes polishTwice = Concat({Polish, Polish}), glued = ToBytes(std::string("LBTG\x03\0\0\0abc\0", 12));
    // withPolish and withoutPolish differ only in the Polish record; the bytes outside records
    // stay in both.
    const Bytes withPolish = Concat({Italy, Polish, ToBytes("\x01opaque"), Germany});
    const Bytes withoutPolish = Concat({Italy, ToBytes("\x01opaque"), Germany});
    const Bytes national = Concat({MakeRecord("\xa3odz.GST"), Host});  // code page 1250: L with stroke
    const std::vector<std::string> alone = {"Geodict.dct"}, oneCopy = {"Geodict.000", "Geodict.dct"};
    const std::vector<std::string> twoCopies = {"Geodict.000", "Geodict.001", "Geodict.dct"};
    const EditCase cases[] = {
        {"a second install finds the entry and makes no second copy", &Host, Entry,
         {{Call::Install, 1}, {Call::Install, 1}}, hostAndEntry, oneCopy, {{"Geodict.000", Host}}},
        {"an entry inside the dictionary counts as present", &withEntry, Entry, {{Call::Install, 1}}, withEntry,
         alone},
        {"an empty entry counts as present", &Host, {}, {{Call::Install, 1}}, Host, alone},
        {"an entry with zero bytes is compared and appended whole", &partOfZeroEntry, zeroEntry,
         {{Call::Install, 1}, {Call::Install, 1}}, Concat({partOfZeroEntry, zeroEntry}), oneCopy},
        {"a dictionary shorter than the entry is appended to", &shortest, Entry, {{Call::Install, 1}},
         Concat({shortest, Entry}), oneCopy, {{"Geodict.000", shortest}}},
        {"uninstall matches the map file's name exactly", &otherCase, Entry, {{Call::Uninstall, 1}},
         Concat({MakeRecord("POLS0000.gst"), Host}), oneCopy},
        {"a second uninstall removes nothing and still leaves a copy", &hostAndEntry, Entry,
         {{Call::Uninstall, 1}, {Call::Uninstall, 1}}, Host, twoCopies, {{"Geodict.001", Host}}},
        {"uninstall of a dictionary without records only leaves a copy", &untagged, Entry, {{Call::Uninstall, 1}},
         untagged, oneCopy, {{"Geodict.000", untagged}}},
        {"uninstall of every record leaves an empty dictionary", &Entry, Entry, {{Call::Uninstall, 1}}, {}, oneCopy},
        {"glue appends every byte each time", &Host, glued, {{Call::Glue, 0, "GeoExt.gxt"}, {Call::Glue, 0, "GeoExt.gxt"}},
         Concat({Host, glued, glued}), alone},
        {"glue of an empty file writes nothing", &Host, {}, {{Call::Glue, 0, "GeoExt.gxt"}}, Host, alone},
        {"glue of the dictionary itself appends a copy of its content", &Host, Entry,
         {{Call::Glue, 0, "Geodict.dct"}}, Concat({Host, Host}), alone},
        {"glue of a missing file fails", &Host, Entry, {{Call::Glue, -1, "missing"}}, Host, alone},
        {"glue without a dictionary fails and never creates it", nullptr, Entry, {{Call::Glue, -1, "GeoExt.gxt"}},
         {}, {}},
        {"remove matches the name in every letter case", &withPolish, Entry,
         {{Call::Remove, 1, "POLS0000.GST"}, {Call::Remove, 0, "pols0000.gst"}}, withoutPolish, alone},
        {"remove in small letters", &withPolish, Entry, {{Call::Remove, 1, "pols0000.gst"}}, withoutPolish, alone},
        {"remove folds no national letter", &national, Entry, {{Call::Remove, 0, "\xb3odz.gst"}}, national, alone},
        {"remove matches national letters exactly", &national, Entry, {{Call::Remove, 1, "\xa3ODZ.gst"}}, Host,
         alone},
        {"remove with nothing to remove writes nothing", &withPolish, Entry,
         {{Call::Remove, 0, ""}, {Call::Remove, 0, "Czechy.GST"}}, withPolish, alone},
        {"remove of a name outside any record writes nothing", &untagged, Entry, {{Call::Remove, 0, "Pols0000.GST"}},
         untagged, alone},
        {"remove of every record leaves an empty dictionary", &polishTwice, Entry, {{Call::Remove, 1, "Pols0000.GST"}},
         {}, alone},
        {"remove without a dictionary answers -1", nullptr, Entry,
         {{Call::Remove, -1, "Pols0000.GST"}, {Call::Remove, -1, ""}}, {}, {}},
    };
    // All cases share one fixture, so each one begins by emptying the data folder, copies from the
    // previous case included.
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &name : data_.Listing())
            fs::remove(data_ / name);
        // With a null dictionary nothing is written, and the data folder stays empty.
        if (c.dictionary)
            WriteFileBytes(dictionaryPath_, *c.dictionary);
        WriteFileBytes(entryPath_, c.entry);
        for (const Step &step : c.steps) {
            // "Geodict.dct" names the dictionary in the data folder; any other argument, "missing"
            // and "" included, is taken inside the source folder.
            const fs::path file = step.argument == "Geodict.dct" ? dictionaryPath_ : source_ / step.argument;
            // Held in a local so that its c_str stays valid for the whole call.
            const std::string data = data_.Name();
            int answer = 0;
            switch (step.call) {
            case Call::Install: answer = Install(); break;
            case Call::Uninstall: answer = Uninstall(); break;
            // GeoDictGlue takes the full path of the file whose bytes it appends.
            case Call::Glue: answer = Library().GeoDictGlue(data.c_str(), file.string().c_str()); break;
            // GeoDictRemove takes a bare record name, not a path.
            case Call::Remove: answer = Library().GeoDictRemove(data.c_str(), step.argument.c_str()); break;
            }
            // The call and its argument are printed, since one case can hold two steps of the same
            // kind.
            EXPECT_EQ(step.answer, answer) << "call " << static_cast<int>(step.call) << " " << step.argument;
        }
        // Checked after all the steps, so an extra numbered copy or a created dictionary fails the
        // case.
        EXPECT_EQ(c.listing, data_.Listing());
        if (c.dictionary) {
            EXPECT_EQ(c.result, Dictionary());
        }
        for (const auto &copy : c.copies)
            EXPECT_EQ(copy.second, ReadFileBytes(data_ / copy.first)) << copy.first;
        // Installer actions run here without an owner window, and no case shows a message.
        EXPECT_TRUE(capture_.Messages().empty());
    }
}

TEST_F(DictionaryEdits, InstallThenUninstallRestoresTheDictionaryAndLeavesTwoCopies)
{
    // The first install copies Host to Geodict.000 before appending Entry.
    EXPECT_EQ(1, Install(TestOwnerWindow()));
    EXPECT_EQ(Concat({Host, Entry}), Dictionary());
    // VorezuInstalled answers 1 while the entry is in the dictionary and 0 after the uninstall.
    EXPECT_EQ(1, Library().VorezuInstalled(data_.Name().c_str()));

    EXPECT_EQ(1, Uninstall(TestOwnerWindow()));
    EXPECT_EQ(Host, Dictionary());
    EXPECT_EQ(0, Library().VorezuInstalled(data_.Name().c_str()));

    // Each action leaves its own numbered copy: .000 holds the dictionary from before the install,
    // .001 the one from before the uninstall.
    EXPECT_EQ((std::vector<std::string>{"Geodict.000", "Geodict.001", "Geodict.dct"}), data_.Listing());
    EXPECT_EQ(Host, ReadFileBytes(data_ / "Geodict.000"));
    EXPECT_EQ(Concat({Host, Entry}), ReadFileBytes(data_ / "Geodict.001"));
    EXPECT_TRUE(capture_.Messages().empty());
}

TEST_F(DictionaryEdits, AMissingDictionaryIsShownEvenWithoutOwnerWindow)
{
    // Only the dictionary is removed, so the data folder is empty.
    fs::remove(dictionaryPath_);
    for (void *owner : {TestOwnerWindow(), static_cast<void *>(nullptr)}) {
        // Cleared on each pass, so each owner's two messages are counted alone.
        capture_.Clear();
        EXPECT_EQ(0, Install(owner));
        EXPECT_EQ(0, Uninstall(owner));
        ASSERT_EQ(2u, capture_.Messages().size());
        for (const ShownMessage &shown : capture_.Messages()) {
            EXPECT_EQ(PolishText(19, dictionaryPath_.string()), shown.text);
            // Each message belongs to the owner that was passed, null included.
            EXPECT_EQ(owner, shown.owner);
        }
    }
    // Neither call created a dictionary or a copy.
    EXPECT_TRUE(data_.Listing().empty());
}

TEST_F(DictionaryEdits, AMissingEntryIsShownOnlyWithAnOwnerWindow)
{
    fs::remove(entryPath_);
    // Without an owner a missing entry fails and shows nothing.
    EXPECT_EQ(0, Install());
    EXPECT_TRUE(capture_.Messages().empty());
    EXPECT_EQ(0, Install(TestOwnerWindow()));
    ASSERT_EQ(1u, capture_.Messages().size());
    EXPECT_EQ(PolishText(20, entryPath_.string()), capture_.Messages()[0].text);
    // The failed install left the dictionary unchanged and made no copy.
    EXPECT_EQ(Host, Dictionary());
    EXPECT_EQ(std::vector<std::string>{"Geodict.dct"}, data_.Listing());
}

TEST_F(DictionaryEdits, AnEmptySourceDirectoryReadsTheEntryFromTheCurrentDirectory)
{
    // The current directory is shared by the whole process, so it is restored before any
    // expectation can fail.
    const fs::path saved = fs::current_path();
    fs::current_path(source_.Path());
    // With an empty source folder the entry is read as GeoExt.gxt from the current directory,
    // which is source_.
    unsigned char result = Library().SetGeoDict(nullptr, "", "", data_.Name().c_str(), "");
    fs::current_path(saved);
    EXPECT_EQ(1, result);
    EXPECT_EQ(Concat({Host, Entry}), Dictionary());
}

}  // namespace
}  // namespace dorvan::test
