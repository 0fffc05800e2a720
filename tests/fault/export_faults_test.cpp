// Every file operation and heap block of every export made to fail in
// turn, and made to come back short, and the process stopped before each:
// no crash, nothing left acquired, the failure reported, and the
// dictionary and its copies never lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "dictionary/copy_restore.h"
#include "dictionary/dictionary_journal.h"
#include "dorvan.h"
#include "dorvan_setup.h"
#include "export_fault_harness.h"
#ifndef _WIN32
#include "session_stand_in.h"
#endif
#include "test_registry.h"

namespace dorvan::test {
namespace {

// Whatever fails, the dictionary is never left lost: an edit that answers
// success has made its change, one that answers failure has not, once the
// next call (any export) has rolled back what a journal describes.
TEST_F(ExportFaults, EveryEditLeavesTheOldOrTheNewDictionary)
{
    for (const Edit &edit : Edits()) {
        for (const Mode &mode : Modes) {
            int injected = Loop(mode.kind, [&] { return Outcome{edit.call(), 0}; },
                [&](const Outcome &outcome, int k) {
                    if (edit.reports)
                        ExpectReported(outcome, k);
                    else
                        EXPECT_EQ(0u, outcome.messages);
                    Bytes now = Dictionary();
                    if (outcome.succeeded) {
                        EXPECT_EQ(edit.after, now) << edit.name << ", fault at operation " << k;
                    }
                    GeoDictFind(data_.Name().c_str(), "");
                    now = Dictionary();
                    EXPECT_EQ(outcome.succeeded ? edit.after : old_, now)
                        << edit.name << " (" << mode.name << "), after the next call; fault at operation " << k;
                    EXPECT_FALSE(fs::exists(data_ / "Geodict.dct-journal")) << edit.name << ", fault " << k;
                    // A copy cut short is removed, where anything still can be.
                    const bool allFail = mode.kind == Fault::Lasting || mode.kind == Fault::Cut;
                    if (!allFail || mode.operation != Operation::Any) {
                        EXPECT_TRUE(!fs::exists(data_ / "Geodict.001") || ReadFileBytes(data_ / "Geodict.001") == old_)
                            << edit.name << " (" << mode.name << "), a backup cut short; fault " << k;
                        GeoDictRemove(data_.Name().c_str(), "no such map set");
                        EXPECT_FALSE(fs::exists(data_ / "Geodict.~cp")) << edit.name << ", fault " << k;
                    }
                }, mode.operation, edit.twin);
            EXPECT_GT(injected, mode.operation == Operation::Any ? 10 : 0) << edit.name << ", " << mode.name;
        }
    }
    EXPECT_GT(twinsCompared_, 0);
    EXPECT_EQ(twinsCompared_, twinsAgreed_) << "DorvanSetup's twins differing in answer, text or files";
}

#ifndef _WIN32
// Runs `call` in a child killed just before its k-th file operation: -1
// when it was killed, else 0 for success and 1 for failure.
int RunKilledBefore(int k, const std::function<bool()> &call)
{
    pid_t child = fork();
    if (child == 0) {
        fault::Before(Operation::Any, k, [] { raise(SIGKILL); });
        _exit(call() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -1 : WEXITSTATUS(status);
}

// Windows Installer's transaction, as msiexec plays it when a later action
// fails: the immediate action takes its snapshot, the deferred action
// edits, its rollback puts the dictionary back, every operation of the
// three failing in turn. After the next call the dictionary holds the old
// or the new bytes, and the old ones whenever the rollback answered
// success; a rollback that cannot put them back answers its failure.
TEST_F(ExportFaults, EveryInstallerTransactionRollsBackOrAnswersWhyNot)
{
    DorvanSetSessionProperty("DORVANMAPDATA", data_.Name().c_str());
    DorvanSetSessionProperty("DORVANENTRYDIR", source_.Name().c_str());
    const struct {
        const char *name;
        unsigned (*action)(unsigned long);
        const char *rollback;
    } actions[] = {{"DorvanRegisterMapSet", RegisterMapSetAction, "DorvanRegisterMapSetRollback"},
                   {"DorvanUnregisterMapSet", UnregisterMapSetAction, "DorvanUnregisterMapSetRollback"}};
    for (const auto &action : actions) {
        for (const Mode &mode : Modes) {
            unsigned changed = 0, restored = 0;

            int injected = Loop(mode.kind,
                [&] {
                    // Failing here, the installation ends before any change.
                    changed = 1603;
                    restored = 0;
                    if (PrepareMapSetActions(0) != 0)
                        return Outcome{false, 0};
                    changed = RunWithActionData(action.action, action.name);
                    restored = RunWithActionData(RestoreDictionaryAction, action.rollback);
                    return Outcome{changed == 0 && restored == 0 && Dictionary() == old_, 0};
                },
                [&](const Outcome &, int k) {
                    if (restored == 0) {
                        EXPECT_EQ(old_, Dictionary()) << action.name << " (" << mode.name << "), fault " << k;
                    }
                    GeoDictFind(data_.Name().c_str(), "");
                    const Bytes now = Dictionary();
                    EXPECT_TRUE(now == old_ || restored != 0) << action.name << " (" << mode.name << "), fault " << k;
                    EXPECT_FALSE(fs::exists(data_ / "Geodict.dct-journal")) << action.name << ", fault " << k;
                }, mode.operation);
            EXPECT_GT(injected, mode.operation == Operation::Any ? 10 : 0) << action.name << ", " << mode.name;
        }
    }
}

// The process stopped before each file operation of each edit in turn,
// those of the journal included: the next call finds the old or the new
// dictionary.
TEST_F(ExportFaults, EveryEditKilledAtEveryStepLeavesTheOldOrTheNewDictionary)
{
    for (const Edit &edit : Edits()) {
        int kills = 0;
        for (int k = 1; k < 500; ++k) {
            Arrange();
            const int answer = RunKilledBefore(k, edit.call);
            if (answer >= 0) {
                EXPECT_EQ(0, answer) << edit.name << " not killed";
                EXPECT_EQ(edit.after, Dictionary()) << edit.name << " not killed";
                break;
            }
            ++kills;
            EXPECT_EQ(1, GeoDictFind(data_.Name().c_str(), "Wlochy.GST")) << edit.name << ", killed at step " << k;
            Bytes now = Dictionary();
            EXPECT_TRUE(now == old_ || now == edit.after) << edit.name << ", killed at step " << k;
            EXPECT_FALSE(fs::exists(data_ / "Geodict.dct-journal")) << edit.name << ", killed at step " << k;
            EXPECT_TRUE(!fs::exists(data_ / "Geodict.001") || ReadFileBytes(data_ / "Geodict.001") == old_)
                << edit.name << ", killed at step " << k << ": a copy cut short";
            // The next edit removes a copy the kill left in progress.
            GeoDictRemove(data_.Name().c_str(), "no such map set");
            EXPECT_FALSE(fs::exists(data_ / "Geodict.~cp")) << edit.name << ", killed at step " << k;
        }
        EXPECT_GT(kills, 10) << edit.name;
    }
}
#endif

#ifndef _WIN32
// What the next call will do with the journal beside the dictionary in
// `mapDataDir`.
JournalFinding InspectJournalOf(const std::string &mapDataDir)
{
    DictionaryFolder folder;
    return OpenDictionaryFolder(mapDataDir.c_str(), folder).Ok() ? InspectJournal(folder).finding
                                                                 : JournalFinding::Unreadable;
}

// Support staff's restore: over an edit a crash left half done, the
// journal is rolled back first and the dictionary it replaces kept; killed
// at every step itself, the next call finds the old or the restored bytes,
// and every numbered copy is whole.
TEST_F(ExportFaults, ARestoreOverACrashAndKilledAtEveryStepLeavesTheOldOrTheRestoredDictionary)
{
    const Bytes restored = Concat({MakeRecord("Wlochy.GST"), MakeRecord("Pols0000.GST restored")});
    auto killedAt = [](int k, const std::function<bool()> &call) { return RunKilledBefore(k, call) < 0; };
    // A removal killed once its journal is whole and the dictionary changing.
    int k = 1;
    for (; k < 100; ++k) {
        Arrange();
        ASSERT_TRUE(killedAt(k, [&] { return ClearGeoDict(owner_, "", "", data_.Name().c_str(), "") == 1; }));
        if (InspectJournalOf(data_.Name()) == JournalFinding::RollsBack && Dictionary() != old_)
            break;
    }
    ASSERT_LT(k, 100) << "no kill left a journal to roll back";
    WriteFileBytes(data_ / "Geodict.005", restored);
    EXPECT_TRUE(RestoreNumberedCopy(data_.Name().c_str(), 5).Ok());
    EXPECT_EQ(restored, Dictionary());
    EXPECT_EQ(JournalFinding::None, InspectJournalOf(data_.Name()));
    EXPECT_EQ(old_, ReadFileBytes(data_ / "Geodict.002")) << "the dictionary it replaced, rolled back first";

    int kills = 0;
    for (k = 1; k < 200; ++k) {
        Arrange();
        WriteFileBytes(data_ / "Geodict.005", restored);
        if (!killedAt(k, [&] { return RestoreNumberedCopy(data_.Name().c_str(), 5).Ok(); }))
            break;
        ++kills;
        GeoDictFind(data_.Name().c_str(), "");
        EXPECT_TRUE(Dictionary() == old_ || Dictionary() == restored) << "killed at step " << k;
        for (const auto &[name, bytes] : Files()) {
            if (name != "Geodict.dct" && name != "Geodict.000" && name != "Geodict.~cp") {
                EXPECT_TRUE(bytes == old_ || bytes == restored) << name << ", killed at step " << k;
            }
        }
    }
    EXPECT_GT(kills, 10);
    EXPECT_EQ(restored, Dictionary()) << "the restore not killed";
}
#endif

TEST_F(ExportFaults, QueriesAnswerMinusOneAndChangeNothing)
{
    for (Fault kind : {Fault::Fail, Fault::Short, Fault::Partial}) {
        Loop(kind,
            [&] {
                int found = GeoDictFind(data_.Name().c_str(), "Niemcy");
                int installed = VorezuInstalled(data_.Name().c_str());
                EXPECT_TRUE(found == 1 || found == -1) << found;
                EXPECT_TRUE(installed == 1 || installed == -1) << installed;
                return Outcome{found == 1 && installed == 1, 0};
            },
            [&](const Outcome &outcome, int) {
                EXPECT_EQ(0u, outcome.messages);
                EXPECT_EQ(old_, Dictionary());
            }, Operation::Any, [&](wchar_t *text, int) {
                text[0] = L'\0';
                const bool found = GeoDictFindW(wide_.WideName().c_str(), "Niemcy") == 1;
                return found && VorezuInstalledW(wide_.WideName().c_str()) == 1 ? 0 : -1;
            });
    }
}

TEST_F(ExportFaults, FileSearchAnswersMinusTwoOrTheOffset)
{
    Bytes big = Concat({Bytes(250000, 'x'), ToBytes("needle")});
    for (Fault kind : {Fault::Fail, Fault::Short, Fault::Partial}) {
        Loop(kind,
            [&] {
                WriteFileBytes(data_ / "big.bin", big);
                int offset = FindStringInFile((data_ / "big.bin").string().c_str(), "needle");
                EXPECT_TRUE(offset == 250000 || offset == -2) << offset;
                return Outcome{offset == 250000, 0};
            },
            [&](const Outcome &outcome, int) { EXPECT_EQ(0u, outcome.messages); }, Operation::Any,
            [&](wchar_t *text, int) {
                WriteFileBytes(wide_ / "big.bin", big);
                text[0] = L'\0';
                return FindStringInFileW((wide_.WideName() + L"/big.bin").c_str(), "needle") == 250000 ? 0 : -1;
            });
    }
}

#ifndef _WIN32
// The map data directory's path taken over during a call: before each of
// its file operations in turn, the folder is moved away and a link to
// another folder holding files of the same names (a journal that would
// roll back included) put in its place. Every later step stays in the
// folder the call opened, so the other folder never changes.
TEST_F(ExportFaults, AFolderSwappedForALinkDuringACallSendsNoStepElsewhere)
{
    Arrange();
    TempDirectory parent, elsewhere;
    const fs::path maps = parent / "maps", moved = parent / "moved";
    const std::map<std::string, Bytes> theirs = {
        {"Geodict.dct", Concat({MakeRecord("Niemcy.GST"), MakeRecord("Pols0000.GST elsewhere")})},
        {"Geodict.dct-journal", MakeJournal(MakeRecord("Czechy.GST"), 0)},
        {"Geodict.~cp", ToBytes("elsewhere's copy in progress")},
    };
    const std::string folder = maps.string(), source = source_.Name();
    const std::function<bool()> calls[] = {
        [&] { return VorezuInstalled(folder.c_str()) == 1; },
        [&] { return SetGeoDict(owner_, "", source.c_str(), folder.c_str(), "") == 1; },
    };
    auto arrange = [&] {
        fs::remove_all(maps);
        fs::remove_all(moved);
        fs::create_directory(maps);
        WriteFileBytes(maps / "Geodict.dct", Concat({old_, ToBytes("half")}));
        WriteFileBytes(maps / "Geodict.dct-journal", MakeJournal(old_, static_cast<uint32_t>(old_.size())));
        for (const auto &[name, bytes] : theirs)
            WriteFileBytes(elsewhere / name, bytes);
        fault::Reset();
    };
    for (const auto &call : calls) {
        // Swapped before the folder is opened, the link is the folder.
        int opened = 0;
        arrange();
        fault::Before(Operation::OpenFolder, 1, [&] { opened = fault::OperationsCounted(); });
        call();
        ASSERT_GT(opened, 0);
        for (int k = opened + 1;; ++k) {
            arrange();
            MessageCapture capture;
            fault::Before(Operation::Any, k, [&] {
                fs::rename(maps, moved);
                fs::create_directory_symlink(elsewhere.Path(), maps);
            });
            call();
            const bool swapped = fault::OperationsCounted() >= k;
            fault::Reset();
            for (const auto &[name, bytes] : theirs)
                EXPECT_EQ(bytes, ReadFileBytes(elsewhere / name)) << name << ", swapped before operation " << k;
            EXPECT_EQ(3u, elsewhere.Listing().size()) << "swapped before operation " << k;
            if (!swapped) {
                EXPECT_GT(k - opened - 1, 3) << "operations after the folder's open";
                break;
            }
        }
    }
}
#endif

TEST_F(ExportFaults, DirectoryDiscoveryFailsWithMessage17OrFindsTheDerivedDirectory)
{
    TestRegistry registry;
    TempDirectory commonFiles;
    PlaceHostUnderCommonFiles(registry, commonFiles, old_);
    const Twin findMapDataDir = [&](wchar_t *text, int chars) {
        registry.DeleteKey("Software\\Microsoft\\Shared Tools\\Map");
        wchar_t target[260] = L"untouched";
        return FindMapDataDirW(target, text, chars);
    };
    for (Fault kind : {Fault::Fail, Fault::Short}) {
        int injected = Loop(kind,
            [&] {
                registry.DeleteKey("Software\\Microsoft\\Shared Tools\\Map");
                char target[260] = "untouched";
                bool found = SetInstallDir(owner_, "", "", target, "") == 1;
                EXPECT_TRUE(found || std::string(target) == "untouched");
                return Outcome{found, 0};
            },
            [&](const Outcome &outcome, int k) { ExpectReported(outcome, k); }, Operation::Any, findMapDataDir);
        EXPECT_GE(injected, 1);
    }
    EXPECT_GT(twinsCompared_, 0);
    EXPECT_EQ(twinsCompared_, twinsAgreed_) << "FindMapDataDir differing from SetInstallDir";
}

}  // namespace
}  // namespace dorvan::test
