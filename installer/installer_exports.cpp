// The three installer actions of Dorvan.dll: each shows its failure in a
// message box and answers one byte. Their strings are in the ANSI code
// page, as existing setups pass them.
#include "dorvan.h"
#include "edge/answers.h"
#include "edge/caller_paths.h"
#include "installer/installer_actions.h"

// Answers through the owner window's message box; only the fourth argument is used, as the buffer
// that receives the host's map data directory.
extern "C" DORVAN_API unsigned char DORVAN_CALL SetInstallDir(DorvanWindow owner, const char *, const char *,
                                                              char *targetDir, const char *)
{
    char found[dorvan::PathBufferSize];
    // Full key access, because Dorvan.dll may record a derived directory in the registry.
    dorvan::Status status = dorvan::LocateMapDataDir(found, dorvan::platform::KeyAccess::Full);
    if (status.Ok())
        status = dorvan::HandOutDirectory(found, targetDir);
    return dorvan::AnswerInstallerAction(owner, status);
}

extern "C" DORVAN_API unsigned char DORVAN_CALL SetGeoDict(DorvanWindow owner, const char *, const char *sourceDir,
                                                           const char *targetDir, const char *)
{
    // When either path is not held, nothing is read and the answer is PathsNotHeld.
    const dorvan::CallerPath source(sourceDir), target(targetDir);
    // These are the rules existing setups rely on: earlier entries kept, a copy made where it can
    // be, and data checked as always.
    constexpr dorvan::Registration how{dorvan::EarlierEntries::Kept, dorvan::CopyRule::BestEffort,
                                        dorvan::DataCheck::AsEver};
    // Both directories are handed on, so a failure can name its file's full path.
    return dorvan::AnswerInstallerAction(owner, source.Held() && target.Held()
                                                    ? dorvan::PutEntryInDictionary(source.Get(), target.Get(), how)
                                                    : dorvan::PathsNotHeld,
                                         {target.Get(), source.Get()});
}

extern "C" DORVAN_API unsigned char DORVAN_CALL ClearGeoDict(DorvanWindow owner, const char *, const char *,
                                                             const char *targetDir, const char *)
{
    const dorvan::CallerPath target(targetDir);
    // The backup copy is best effort, so a full disk does not stop the removal.
    return dorvan::AnswerInstallerAction(
        owner, target.Held() ? dorvan::CutMapSetRecords(target.Get(), dorvan::CopyRule::BestEffort, dorvan::DataCheck::AsEver) : dorvan::PathsNotHeld,
        {target.Get()});
}
