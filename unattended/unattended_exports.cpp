// The installer actions of DorvanSetup.dll: the same work as Dorvan.dll's,
// each failure handed back as its message's id and text, never shown. Each
// takes its paths in the ANSI code page, or, as its ...W twin, in UTF-16,
// which names any path Windows can.
#include <cstring>

#include "dorvan_setup.h"
#include "edge/answers.h"
#include "edge/caller_paths.h"
#include "installer/installer_actions.h"
#include "unattended/custom_action_data.h"

namespace dorvan {

namespace {

// Finds the map data directory with read access to the key and hands it to the caller's buffer in
// the caller's character type. Returns the answer's message id, 0 on success, with its text in
// `message`.
template <typename Char>
int FindMapDataDirFor(Char *mapDataDir, wchar_t *message, int messageChars)
{
    char found[PathBufferSize];
    Status status = LocateMapDataDir(found, platform::KeyAccess::Read);
    if (status.Ok())
        status = HandOutDirectory(found, mapDataDir);
    return AnswerWithText(status, {}, message, messageChars);
}

template <typename Char>
int RegisterMapSetFor(const Char *sourceDir, const Char *mapDataDir, wchar_t *message, int messageChars)
{
    // When CallerPath cannot hold a path, the call answers PathsNotHeld and nothing is registered.
    const CallerPath source(sourceDir), target(mapDataDir);
    // A newer version's entry takes the place of an older one's.
    constexpr Registration how{EarlierEntries::Replaced, CopyRule::BestEffort, DataCheck::Understood};
    // CopyRule::BestEffort is used here, where the installer's deferred registration asks for
    // Required. The inputs name the map data directory first, then the source, in the same order
    // the deferred action gives them.
    return AnswerWithText(source.Held() && target.Held() ? PutEntryInDictionary(source.Get(), target.Get(), how)
                                                         : PathsNotHeld,
                          {target.Get(), source.Get()}, message, messageChars);
}

template <typename Char>
int UnregisterMapSetFor(const Char *mapDataDir, wchar_t *message, int messageChars)
{
    const CallerPath target(mapDataDir);
    // Works like the registration, except that only the map data directory is converted and named
    // in the message.
    return AnswerWithText(target.Held() ? CutMapSetRecords(target.Get(), CopyRule::BestEffort, DataCheck::Understood) : PathsNotHeld,
                          {target.Get()}, message, messageChars);
}

template <typename Char>
int TakeSnapshotFor(const Char *mapDataDir, char *snapshot, int snapshotChars, wchar_t *message, int messageChars)
{
    // A buffer shorter than SnapshotTextSize is refused before the dictionary is read, so the copy
    // at the end always fits it.
    if (snapshotChars < static_cast<int>(SnapshotTextSize))
        return AnswerBadArgument(message, messageChars);
    const CallerPath target(mapDataDir);
    DictionarySnapshot taken{};
    const Status status = target.Held() ? SnapshotDictionary(target.Get(), taken) : PathsNotHeld;
    // Starts empty and zero-filled, so a failed snapshot reaches the caller as an empty string.
    char text[WholeSnapshotTextSize] = "";
    if (status.Ok())
        FormatSnapshot(taken, text, ShortDigestBytes);
    // Copies SnapshotTextSize bytes whatever happened: the text, its terminator and the zeros
    // after it.
    std::memcpy(snapshot, text, SnapshotTextSize);
    return AnswerWithText(status, {target.Get()}, message, messageChars);
}

template <typename Char>
int RestoreSnapshotFor(const Char *mapDataDir, const char *snapshot, wchar_t *message, int messageChars)
{
    DictionarySnapshot wanted{};
    // Any text ParseSnapshot accepts will do, with a 16- or 64-digit digest. Anything else is a
    // bad argument, and the path is then never converted.
    if (!ParseSnapshot(snapshot, wanted))
        return AnswerBadArgument(message, messageChars);
    const CallerPath target(mapDataDir);
    return AnswerWithText(target.Held() ? RestoreFromSnapshot(target.Get(), wanted) : PathsNotHeld,
                          {target.Get()}, message, messageChars);
}

}  // namespace

}  // namespace dorvan

extern "C" DORVAN_API int DORVAN_CALL FindMapDataDir(char *mapDataDir, wchar_t *message, int messageChars)
{
    return dorvan::FindMapDataDirFor(mapDataDir, message, messageChars);
}

extern "C" DORVAN_API int DORVAN_CALL FindMapDataDirW(wchar_t *mapDataDir, wchar_t *message, int messageChars)
{
    return dorvan::FindMapDataDirFor(mapDataDir, message, messageChars);
}

extern "C" DORVAN_API int DORVAN_CALL RegisterMapSet(const char *sourceDir, const char *mapDataDir,
                                                     wchar_t *message, int messageChars)
{
    return dorvan::RegisterMapSetFor(sourceDir, mapDataDir, message, messageChars);
}

extern "C" DORVAN_API int DORVAN_CALL RegisterMapSetW(const wchar_t *sourceDir, const wchar_t *mapDataDir,
                                                      wchar_t *message, int messageChars)
{
    return dorvan::RegisterMapSetFor(sourceDir, mapDataDir, message, messageChars);
}

extern "C" DORVAN_API int DORVAN_CALL UnregisterMapSet(const char *mapDataDir, wchar_t *message, int messageChars)
{
    return dorvan::UnregisterMapSetFor(mapDataDir, message, messageChars);
}

extern "C" DORVAN_API int DORVAN_CALL UnregisterMapSetW(const wchar_t *mapDataDir, wchar_t *message,
                                                        int messageChars)
{
    return dorvan::UnregisterMapSetFor(mapDataDir, message, messageChars);
}

// The snapshot stays a char buffer in both forms, since it holds only decimal digits, lower-case
// hexadecimal digits and separators.
extern "C" DORVAN_API int DORVAN_CALL TakeDictionarySnapshot(const char *mapDataDir, char *snapshot,
                                                             int snapshotChars, wchar_t *message, int messageChars)
{
    return dorvan::TakeSnapshotFor(mapDataDir, snapshot, snapshotChars, message, messageChars);
}

extern "C" DORVAN_API int DORVAN_CALL TakeDictionarySnapshotW(const wchar_t *mapDataDir, char *snapshot,
                                                              int snapshotChars, wchar_t *message, int messageChars)
{
    return dorvan::TakeSnapshotFor(mapDataDir, snapshot, snapshotChars, message, messageChars);
}

// Takes back the text TakeDictionarySnapshot wrote, or the form with the whole digest.
extern "C" DORVAN_API int DORVAN_CALL RestoreDictionarySnapshot(const char *mapDataDir, const char *snapshot,
                                                                wchar_t *message, int messageChars)
{
    return dorvan::RestoreSnapshotFor(mapDataDir, snapshot, message, messageChars);
}

extern "C" DORVAN_API int DORVAN_CALL RestoreDictionarySnapshotW(const wchar_t *mapDataDir, const char *snapshot,
                                                                 wchar_t *message, int messageChars)
{
    return dorvan::RestoreSnapshotFor(mapDataDir, snapshot, message, messageChars);
}
