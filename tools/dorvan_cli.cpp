// dorvan: the library's exports from the command line, for setup authors
// and support staff, plus a listing of the dictionary's records.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>  // the folder's listing, which the library never needs
#include <string>
#include <vector>

#include "bytes/byte_search.h"
#include "dictionary/copy_restore.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"
#include "dictionary/dictionary_lock.h"
#include "dictionary/dictionary_paths.h"
#include "dictionary/dictionary_records.h"
#include "dictionary/numbered_copies.h"
#include "dorvan.h"
#include "platform/path_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// What the tool says of each finding: a finding added without a text here
// is a compile error.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
const char *JournalFindingText(dorvan::JournalFinding finding)
{
    using dorvan::JournalFinding;
    switch (finding) {
    case JournalFinding::None:
        return "none";
    case JournalFinding::InUse:
        return "in use by an edit running now";
    case JournalFinding::Unreadable:
        return "cannot be read: every call stops until it can";
    case JournalFinding::Incomplete:
        return "never made whole, so the dictionary was not changed: the next call discards it";
    case JournalFinding::Replaced:
        return "the dictionary was replaced since: the next call discards it and keeps the dictionary as it is";
    case JournalFinding::RollsBack:
        return "left by an interrupted edit: the next call puts back the old bytes";
    case JournalFinding::Untrusted:
        return "written by another account, or a file with other names: every call stops until it is taken away";
    }
    // Reached only by a value that names no enumerator, since every named finding returns inside
    // the switch.
    return "unknown";
}
#pragma GCC diagnostic pop

// The exit statuses the usage text describes. Negative is an answer of no, such as "not found",
// kept apart from Failure so a script can tell a no from an error.
enum ExitStatus { Success = 0, Failure = 1, BadUsage = 2, Negative = 3 };

// One command of the tool: its name on the command line, the argument synopsis shown in usage, and
// its help text.
struct Command {
    const char *name;
    const char *arguments;
    // main compares the number of words after the command with this. The value -1 lets records
    // take either a directory alone or a directory and a name.
    int count;  // arguments required; -1: one or two
    const char *help;
};

// Both the usage listing and main's lookup walk this table in order, and Run picks its branch by
// the same name. A new row therefore needs a branch in Run as well.
const Command Commands[] = {
    {"install-dir", "", 0, "Finds the host's map data directory (SetInstallDir) and prints it."},
    {"install", "SOURCE DIR", 2, "Appends SOURCE/GeoExt.gxt to DIR/Geodict.dct once, after a numbered backup (SetGeoDict)."},
    {"uninstall", "DIR", 1, "Cuts the records naming Pols0000.GST out of DIR/Geodict.dct, after a numbered backup (ClearGeoDict)."},
    {"installed", "DIR", 1, "Tells whether Pols0000.GST is registered in DIR/Geodict.dct (VorezuInstalled)."},
    {"find", "DIR NAME", 2, "Tells whether NAME occurs in DIR/Geodict.dct, exactly as written (GeoDictFind)."},
    {"glue", "DIR FILE", 2, "Appends FILE to DIR/Geodict.dct: no backup, no duplicate check (GeoDictGlue)."},
    {"remove", "DIR NAME", 2, "Cuts the records naming NAME in any letter case out of DIR/Geodict.dct, no backup (GeoDictRemove)."},
    {"search", "FILE STRING", 2, "Prints the offset of the first STRING in FILE (FindStringInFile)."},
    {"records", "DIR [NAME]", -1, "Lists the records of DIR/Geodict.dct: offset, span, and whether NAME (default Pols0000.GST, exact) occurs in it, i.e. what uninstall would cut."},
    {"check", "DIR", 1, "Checks DIR/Geodict.dct, the journal an interrupted edit left and every numbered copy; exit status 0 when all is sound, 1 when something needs a look."},
    {"restore", "DIR NUMBER", 2, "Puts DIR/Geodict.NUMBER back as DIR/Geodict.dct: any interrupted edit first rolled back, a numbered copy of the dictionary it replaces left, a crash leaving the old or the restored bytes."},
};

void PrintUsage(FILE *out)
{
    std::fprintf(out,
                 "usage: dorvan [OPTIONS] COMMAND ARGUMENTS\n\n"
                 "Installs and uninstalls the Poland map set in the host's geographic dictionary.\n\n"
                 "Commands:\n");
    for (const Command &command : Commands)
        std::fprintf(out, "  %-12s %-12s %s\n", command.name, command.arguments, command.help);
    std::fprintf(out,
                 "\nOptions:\n"
#ifdef _WIN32
                 "  --print-messages  write the library's message boxes to standard error and close them\n"
#else
                 "  --registry DIR    the folder holding the library's registry (default: $DORVAN_REGISTRY_ROOT)\n"
#endif
                 "  --help            this text; 'dorvan COMMAND --help' explains one command\n\n"
                 "Exit status: 0 success (or yes), 3 no (not registered, not found, nothing removed),\n"
                 "1 failure, 2 bad usage. Results go to standard output, problems to standard error.\n");
}

#ifdef _WIN32
// The hook set by --print-messages, kept so each hook call can be passed on. It stays null without
// the option.
HHOOK MessageHook = nullptr;

// Reads each message box the library shows, writes it out and presses OK.
LRESULT CALLBACK PrintAndCloseBox(int code, WPARAM wParam, LPARAM lParam)
{
    char windowClass[16] = {};
    // HCBT_ACTIVATE arrives as a window is about to be activated, with its handle in wParam. Only
    // windows of the dialog class #32770, the class of a message box, are read, and the
    // 16-character buffer holds that name.
    if (code == HCBT_ACTIVATE && GetClassNameA(reinterpret_cast<HWND>(wParam), windowClass, sizeof windowClass) &&
        std::strcmp(windowClass, "#32770") == 0) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t caption[256] = {}, text[2048] = {};
        GetWindowTextW(box, caption, 256);
        GetDlgItemTextW(box, 0xFFFF, text, 2048);
        // The UTF-8 buffers cover the worst case. A UTF-16 unit takes at most three bytes, so 256
        // units need at most 768 bytes and 2048 need at most 6144, within 1024 and 8192.
        char utf8Caption[1024] = {}, utf8Text[8192] = {};
        WideCharToMultiByte(CP_UTF8, 0, caption, -1, utf8Caption, sizeof utf8Caption, nullptr, nullptr);
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8Text, sizeof utf8Text, nullptr, nullptr);
        // Line breaks in the text become spaces, so each box makes exactly one line on standard
        // error.
        for (char *c = utf8Text; *c; ++c)
            if (*c == '\n' || *c == '\r')
                *c = ' ';
        std::fprintf(stderr, "message box \"%s\": %s\n", utf8Caption, utf8Text);
        // Posting the OK click closes the box once it appears, so the command goes on without
        // anyone pressing the button.
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    // Every hook call, whether read or not, is passed on to the next hook.
    return CallNextHookEx(MessageHook, code, wParam, lParam);
}

void *OwnerWindow()
{
    // Created once, on the first call, and never shown, since WS_VISIBLE is not among its styles.
    // It only gives the library's boxes an owner.
    static HWND window = CreateWindowExA(0, "STATIC", "dorvan", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                         GetModuleHandleA(nullptr), nullptr);
    return window;
}
#else
// The portable build writes its messages to standard error; any non-null
// owner makes the reader's messages appear too.
void *OwnerWindow()
{
    // Only the address matters: it is never null and stays the same for the life of the process.
    static int window;
    return &window;
}
#endif

// A file's path in the map data directory, composed as the library
// composes it.
std::string PathIn(const std::string &directory, const char *name)
{
    // The library's ComposePath joins directory and name, so the tool builds the same paths the
    // exports use and never joins them itself.
    dorvan::ComposedPath path;
    dorvan::ComposePath(path, directory.c_str(), name);
    return path.text;
}

std::string DictionaryPath(const std::string &directory)
{
    return PathIn(directory, dorvan::DictionaryFileName);
}

// The dictionary of a folder held shared, read whole by the library; false,
// said, when it cannot be read.
bool ReadHeldDictionary(const dorvan::DictionaryFolder &folder, const std::string &path, dorvan::WholeFile &dictionary)
{
    // The file is named relative to the folder's handle, the folder HoldShared opened, rather than
    // by its full path. The path argument serves only the message.
    if (dorvan::ReadWholeFile(folder.Get(), dorvan::DictionaryFileName, dorvan::platform::FileMode::ReadOnly,
                              dorvan::FileRole::Dictionary, dictionary)
            .Ok()) {
        // Only the file's handle is closed here; callers go on to use the bytes through begin()
        // and length.
        dictionary.handle.Close();
        return true;
    }
    std::fprintf(stderr, "dorvan: cannot read %s\n", path.c_str());
    return false;
}

// Opens the map data directory and holds the dictionary in it shared, as
// a query holds it, so that what the tool reads is no edit's passing
// state; false, said, when there is no dictionary or an edit holds it past
// the wait.
bool HoldShared(const std::string &directory, dorvan::DictionaryFolder &folder)
{
    const std::string path = DictionaryPath(directory);
    // The folder is opened first. If that fails, the message names the dictionary path, the file
    // the user asked about.
    if (!dorvan::OpenDictionaryFolder(directory.c_str(), folder).Ok()) {
        std::fprintf(stderr, "dorvan: cannot read %s\n", path.c_str());
        return false;
    }
    // Only FileInUse, an edit holding the dictionary past the wait, stops here. Any other status
    // lets the caller go on, and the read that follows reports a dictionary that is missing or
    // unreadable.
    if (dorvan::HoldDictionary(folder, dorvan::platform::FileLock::Shared).code != dorvan::StatusCode::FileInUse)
        return true;
    std::fprintf(stderr, "dorvan: %s is held by an edit running now; try again when it has ended\n", path.c_str());
    return false;
}

// The records as the library walks them, by the library's own walk.
int ListRecords(const std::string &directory, const std::string &name)
{
    const std::string path = DictionaryPath(directory);
    dorvan::DictionaryFolder folder;
    dorvan::WholeFile dictionary;
    if (!HoldShared(directory, folder) || !ReadHeldDictionary(folder, path, dictionary))
        return Failure;
    const uint8_t *bytes = dictionary.begin();
    const int32_t length = dictionary.length;
    size_t count = 0, named = 0;
    // The scan is given an empty name because it only walks the records here. The name is searched
    // separately in each record's bytes, so the listing can show it per record.
    const dorvan::RecordScan scan("", dorvan::NameMatching::Exact);
    dorvan::RecordSpan record;
    // Each search starts at the previous record's coveredEnd, so records follow one another
    // without overlap. The walk stops when NextRecord finds none.
    for (int32_t from = 0; scan.NextRecord(bytes, length, from, record); from = record.coveredEnd) {
        // The name is searched from the record's tag up to its coveredEnd. An empty name marks no
        // record.
        bool names = !name.empty() && dorvan::FindBytes(bytes + record.tag, name.c_str(), bytes + record.coveredEnd);
        // An end beyond the length marks a record whose stated span runs past the file. The span
        // is printed as stated, not clipped to the file.
        std::printf("offset %ld  span %lld%s  %s\n", static_cast<long>(record.tag),
                    static_cast<long long>(record.end - record.tag), record.end > length ? " (past the end)" : "",
                    names ? ("names " + name).c_str() : "-");
        ++count;
        named += names ? 1 : 0;
    }
    std::printf("%zu records, %zu naming %s, %ld bytes\n", count, named, name.c_str(), static_cast<long>(length));
    return Success;
}

// A numbered copy of the dictionary in its folder, named as the library
// names it.
struct NumberedCopy {
    uint32_t number;
    std::string name;
};

bool CopyNumberOf(const std::string &text, uint32_t &number)
{
    // Only 1 to 10 plain digits are accepted, so no sign, space or empty suffix reaches strtoull.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    number = static_cast<uint32_t>(value);
    // Ten digits can exceed 32 bits, so the range is checked on the full value. "4294967296"
    // parses but is refused, UINT32_MAX itself is refused too, and "003" gives 3.
    return value < UINT32_MAX;
}

std::vector<NumberedCopy> NumberedCopies(const std::string &directory)
{
    std::vector<NumberedCopy> copies;
    std::error_code failed;
    // A folder that cannot be read sets failed and yields no entries instead of throwing, so the
    // list comes back empty. An empty directory means the current one.
    for (const auto &file : std::filesystem::directory_iterator(directory.empty() ? "." : directory, failed)) {
        const std::string name = file.path().filename().string();
        const size_t dot = name.rfind('.');
        uint32_t number = 0;
        char expected[dorvan::PathBufferSize];
        // A name counts only if NumberedCopyName, given the parsed number, builds the same name
        // back. Other stems, or the same number with other zero padding, are skipped.
        if (dot != std::string::npos && CopyNumberOf(name.substr(dot + 1), number) &&
            dorvan::NumberedCopyName(dorvan::DictionaryFileName, number, expected) && name == expected)
            copies.push_back({number, name});
    }
    // Sorted by number, so the check lists copies in numeric order rather than directory order.
    std::sort(copies.begin(), copies.end(), [](const NumberedCopy &a, const NumberedCopy &b) {
        return a.number < b.number;
    });
    return copies;
}

// The records of a file read whole: how many, and the first one cut short,
// in one walk; how many name the map file, in the walk that searches the
// name through the data at once.
std::string RecordsOf(const dorvan::WholeFile &file, bool &whole, size_t &count)
{
    // cut keeps the tag of the first record that runs past the end; -1 means none did.
    int32_t cut = -1;
    size_t named = 0;
    count = 0;
    // The scan carries MapFileName for the second walk. The first walk, through NextRecord, counts
    // every record whatever it names.
    const dorvan::RecordScan scan(dorvan::MapFileName, dorvan::NameMatching::Exact);
    dorvan::RecordSpan record;
    for (int32_t from = 0; scan.NextRecord(file.begin(), file.length, from, record); from = record.coveredEnd) {
        ++count;
        if (cut < 0 && record.end > file.length)
            cut = record.tag;
    }
    // The second walk yields only the records NextMatchingRecord finds naming the map file
    // exactly; named counts them.
    for (int32_t from = 0; scan.NextMatchingRecord(file.begin(), file.length, from, record); from = record.coveredEnd)
        ++named;
    // For example, a 5000-byte file whose third record, at offset 4200, ends at 5100 gives "cut
    // short: the record at offset 4200 runs past the end", and whole is false.
    whole = cut < 0;
    return std::to_string(file.length) + " bytes, " + std::to_string(count) + " records, " + std::to_string(named) +
           " naming " + dorvan::MapFileName +
           (whole ? ", every record whole" : ", cut short: the record at offset " + std::to_string(cut) +
                                                 " runs past the end");
}

int CheckDictionary(const std::string &directory)
{
    const std::string path = DictionaryPath(directory);
    // Held shared, so that a journal found is a crash's.
    dorvan::DictionaryFolder folder;
    if (!HoldShared(directory, folder))
        return Failure;
    dorvan::WholeFile dictionary;
    // A dictionary that cannot be read after the hold ends with exit status 2, unlike the 1 of a
    // failed hold.
    if (!ReadHeldDictionary(folder, path, dictionary))
        return BadUsage;
    bool sound = true, whole = true;
    size_t records = 0;
    std::printf("%s: %s\n", path.c_str(), RecordsOf(dictionary, whole, records).c_str());
    // The dictionary is sound only with at least one record and none cut short. Each later finding
    // can only clear the flag, never set it again.
    sound = whole && records > 0;
    if (records == 0)
        std::printf("no records: this is no dictionary the library understands\n");
    // DorvanSetup.dll refuses to unregister from such a dictionary.
    if (dorvan::NamedOutsideRecords(dictionary.begin(), dictionary.length, dorvan::MapFileName)) {
        std::printf("%s is named outside any record: no removal takes it away, and every query finds it\n",
                    dorvan::MapFileName);
        sound = false;
    }

    const dorvan::JournalReport journal = dorvan::InspectJournal(folder);
    std::printf("journal: %s", JournalFindingText(journal.finding));
    // Only a roll-back journal has a span to print. For example, oldLength 5000 and firstChanged
    // 4200 print "800 bytes from offset 4200 on, 5000 bytes in all".
    if (journal.finding == dorvan::JournalFinding::RollsBack)
        std::printf(" (%ld bytes from offset %ld on, %ld bytes in all)",
                    static_cast<long>(journal.oldLength - journal.firstChanged), static_cast<long>(journal.firstChanged),
                    static_cast<long>(journal.oldLength));
    std::printf("\n");
    // Any journal at all, even one the next call discards, fails the check.
    sound = sound && journal.finding == dorvan::JournalFinding::None;

    // Any copy in progress left in the folder fails the check. Whether a trusted account wrote it
    // only changes the text printed.
    if (dorvan::platform::FileExists(folder.Get(), dorvan::CopyInProgressName)) {
        const bool trusted =
            dorvan::CheckWrittenByTrusted(folder, dorvan::CopyInProgressName, dorvan::FileRole::CopyInProgress).Ok();
        std::printf("copy in progress %s: %s\n", dorvan::CopyInProgressName,
                    trusted ? "left by a crash, the next edit removes it"
                            : "written by another account: every edit stops until it is taken away");
        sound = false;
    }
    const std::vector<NumberedCopy> copies = NumberedCopies(directory);
    std::printf("%zu numbered copies\n", copies.size());
    for (const NumberedCopy &copy : copies) {
        const std::string copyPath = PathIn(directory, copy.name.c_str());
        struct stat about {};
        // "?" stays when stat fails or the time cannot be made local.
        char when[32] = "?";
        if (stat(copyPath.c_str(), &about) == 0) {
            const std::time_t time = about.st_mtime;
            if (const std::tm *local = std::localtime(&time))
                std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
        }
        dorvan::WholeFile file;
        std::string verdict = "not a regular file, or unreadable";
        bool copyWhole = false;
        size_t copyRecords = 0;
        // A status of WrittenByOther gets its own verdict; any other failure keeps the default
        // one.
        const dorvan::Status read = dorvan::ReadTrustedCopy(folder, copy.number, file);
        if (read.Ok())
            verdict = RecordsOf(file, copyWhole, copyRecords);
        else if (read.code == dorvan::StatusCode::WrittenByOther)
            verdict = "written by another account, or a file with other names: never put back";
        std::printf("  %s  %s  %s\n", copy.name.c_str(), when, verdict.c_str());
        // A copy that cannot be read, or is cut short, fails the check. A readable copy with no
        // records still passes this line.
        sound = sound && copyWhole;
    }
    // Exit 0 only when every part above was sound, 1 otherwise.
    return sound ? Success : Failure;
}

int RestoreCopy(const std::string &directory, const std::string &numberText)
{
    uint32_t number = 0;
    // The number is checked before anything touches the folder, so a bad argument changes nothing.
    if (!CopyNumberOf(numberText, number)) {
        std::fprintf(stderr, "dorvan: %s is not the number of a copy (digits only, as in Geodict.003)\n",
                     numberText.c_str());
        return BadUsage;
    }
    const std::string path = DictionaryPath(directory);
    char copyName[dorvan::PathBufferSize];
    // The copy's name is built only for the messages below; the restore itself gets the number.
    if (!dorvan::NumberedCopyName(dorvan::DictionaryFileName, number, copyName)) {
        std::fprintf(stderr, "dorvan: the copy's name would be too long\n");
        return BadUsage;
    }
    const dorvan::Status status = dorvan::RestoreNumberedCopy(directory.c_str(), number);
    // A missing or broken copy means the user chose a wrong number and gives 2. A refusal or
    // failure in the folder gives 1.
    switch (status.code) {
    case dorvan::StatusCode::Ok:
        std::printf("restored %s as %s\n", copyName, path.c_str());
        return Success;
    case dorvan::StatusCode::CopyMissing:
        std::fprintf(stderr, "dorvan: there is no copy %s\n", copyName);
        return BadUsage;
    case dorvan::StatusCode::WrittenByOther:
        // status.file tells which file failed the check: the numbered copy itself, named here, or
        // another file beside it.
        std::fprintf(stderr, "dorvan: %s was not restored: %s is written by another account, or has other names\n",
                     path.c_str(), status.file == dorvan::FileRole::NumberedCopy ? copyName : "a file beside it");
        return Failure;
    case dorvan::StatusCode::CopyNotWhole:
        std::fprintf(stderr, "dorvan: %s is no whole dictionary (not a regular file, unreadable, or cut short)\n",
                     copyName);
        return BadUsage;
    default:
        std::fprintf(stderr, "dorvan: %s was not restored: the dictionary cannot be read, left as a copy or "
                             "rewritten; it is as it was\n", path.c_str());
        return Failure;
    }
}

// Maps the answer of the query exports: a negative code is a failure, 1 is yes with exit 0, and
// anything else is no with exit 3.
int Answer(int code, const char *yes, const char *no)
{
    if (code < 0) {
        std::fprintf(stderr, "dorvan: the dictionary is missing or cannot be read\n");
        return Failure;
    }
    std::printf("%s\n", code == 1 ? yes : no);
    return code == 1 ? Success : Negative;
}

int Run(const Command &command, char **arguments, int count)
{
    const std::string name = command.name;
    // One owner for every command, so the library's boxes have a window to belong to; on Windows
    // it is the hidden window made on the first call.
    void *owner = OwnerWindow();
    if (name == "install-dir") {
        char target[260] = {};
        // A false answer is a failure. On success the directory written into the zeroed target is
        // printed.
        if (!SetInstallDir(owner, "", "", target, ""))
            return Failure;
        std::printf("%s\n", target);
        return Success;
    }
    if (name == "install")
        return SetGeoDict(owner, "", arguments[0], arguments[1], "") ? (std::puts("installed"), Success) : Failure;
    if (name == "uninstall")
        return ClearGeoDict(owner, "", "", arguments[0], "") ? (std::puts("uninstalled"), Success) : Failure;
    if (name == "installed")
        return Answer(VorezuInstalled(arguments[0]), "registered", "not registered");
    if (name == "find")
        return Answer(GeoDictFind(arguments[0], arguments[1]), "found", "not found");
    if (name == "glue") {
        // GeoDictGlue answers 0 when the file was appended; any other answer is reported as one
        // failure.
        if (GeoDictGlue(arguments[0], arguments[1]) == 0)
            return std::puts("appended"), Success;
        std::fprintf(stderr, "dorvan: nothing appended: a file is missing or cannot be read or written\n");
        return Failure;
    }
    if (name == "remove") {
        // GeoDictRemove answers negative on failure and 1 when records were cut. Anything else
        // means none named the name and exits 3.
        int code = GeoDictRemove(arguments[0], arguments[1]);
        if (code < 0) {
            std::fprintf(stderr, "dorvan: the dictionary is missing, unreadable, or its rewrite failed\n");
            return Failure;
        }
        std::puts(code == 1 ? "removed" : "nothing to remove");
        return code == 1 ? Success : Negative;
    }
    if (name == "search") {
        // FindStringInFile answers -2 when the file cannot be read, -1 when the string is absent,
        // and otherwise the offset of its first occurrence.
        int offset = FindStringInFile(arguments[0], arguments[1]);
        if (offset == -2) {
            std::fprintf(stderr, "dorvan: cannot read %s\n", arguments[0]);
            return Failure;
        }
        if (offset == -1)
            return std::puts("not found"), Negative;
        std::printf("%d\n", offset);
        return Success;
    }
    // The rest reach the dictionary by the library's own routines, whose
    // paths are UTF-8; the exports above take the command line's ANSI.
    dorvan::platform::HeapBlock held;
    // The converted path is kept in held, which lives to the end of Run. A null answer stops the
    // command as out of memory.
    const char *directory = dorvan::platform::PathFromAnsi(arguments[0], held);
    if (!directory)
        return std::fprintf(stderr, "dorvan: out of memory\n"), Failure;
    if (name == "check")
        return CheckDictionary(directory);
    if (name == "restore")
        return RestoreCopy(directory, arguments[1]);
    // Only records is left here. With one argument, the map file name is the name searched.
    return ListRecords(directory, count > 1 ? arguments[1] : dorvan::MapFileName);
}

}  // namespace

int main(int argc, char **argv)
{
    int next = 1;
#ifndef _WIN32
    // The variable is the default; --registry on the command line wins.
    if (const char *root = std::getenv("DORVAN_REGISTRY_ROOT"))
        DorvanSetRegistryRoot(root);
#endif
    // Options come before the command and are read up to the first word not starting with --. Any
    // -- word after the command goes to it as an argument.
    for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next) {
        if (std::strcmp(argv[next], "--help") == 0) {
            // --help ends the run at once, whatever follows it.
            PrintUsage(stdout);
            return Success;
        }
#ifdef _WIN32
        if (std::strcmp(argv[next], "--print-messages") == 0) {
            // The hook watches only this thread's windows, so boxes shown by other threads are not
            // printed.
            MessageHook = SetWindowsHookExW(WH_CBT, PrintAndCloseBox, nullptr, GetCurrentThreadId());
            continue;
        }
#else
        // --registry with no following folder is not taken here and falls through to the
        // unknown-option error.
        if (std::strcmp(argv[next], "--registry") == 0 && next + 1 < argc) {
            DorvanSetRegistryRoot(argv[++next]);
            continue;
        }
#endif
        std::fprintf(stderr, "dorvan: unknown option %s\n", argv[next]);
        return BadUsage;
    }
    // Options alone, with no command, print the usage to standard error as bad usage.
    if (next >= argc) {
        PrintUsage(stderr);
        return BadUsage;
    }
    for (const Command &command : Commands) {
        if (std::strcmp(argv[next], command.name) != 0)
            continue;
        int count = argc - next - 1;
        // A lone --help after a command explains that command. --help among other arguments is
        // passed on as an argument.
        if (count == 1 && std::strcmp(argv[next + 1], "--help") == 0) {
            std::printf("usage: dorvan %s %s\n\n%s\n", command.name, command.arguments, command.help);
            return Success;
        }
        // records, with count -1, accepts one or two words; every other command needs exactly its
        // count. For example, "dorvan find DIR" gives 1 against 2 and prints that command's usage.
        bool fits = command.count < 0 ? count == 1 || count == 2 : count == command.count;
        if (!fits) {
            std::fprintf(stderr, "usage: dorvan %s %s\n", command.name, command.arguments);
            return BadUsage;
        }
        // Run gets only the words after the command, and how many there are.
        return Run(command, argv + next + 1, count);
    }
    std::fprintf(stderr, "dorvan: unknown command %s (see dorvan --help)\n", argv[next]);
    return BadUsage;
}
