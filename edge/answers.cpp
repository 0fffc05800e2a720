#include "edge/answers.h"

#include "edge/messages.h"

namespace dorvan {

// Every status an installer action can end with, and its message: a code
// added without a case here is a compile error.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
FailureMessage MessageFor(StatusCode code)
{
    switch (code) {
    case StatusCode::Ok:
    case StatusCode::HostNotFound:
        return {MessageHostMissing, false, false};
    case StatusCode::RegistryKeyNotMade:
    case StatusCode::RegistryMissing:
    case StatusCode::RegistryFailed:
    case StatusCode::CallerBufferTooSmall:  // as the host's record would read
        return {MessageRegistryFailed, false, false};
    case StatusCode::FileMissing:
        return {MessageDictionaryMissing, true, false};
    case StatusCode::CannotOpen:
    case StatusCode::NotPermitted:
    case StatusCode::NameTaken:
    case StatusCode::FileInUse:
    case StatusCode::JournalStuck:
        return {MessageOpenFailed, true, true};
    case StatusCode::NoMemory:
    case StatusCode::PropertyNotSet:  // a session out of room to hold it
        return {MessageOutOfMemory, false, true};
    case StatusCode::CannotSize:
    case StatusCode::ReadFailed:
    case StatusCode::CopyNotWhole:
    case StatusCode::NotRecords:
        return {MessageReadFailed, true, true};
    case StatusCode::WriteFailed:
    case StatusCode::CopyMissing:
    case StatusCode::WrittenByOther:
        return {MessageWriteFailed, true, false};
    }
    // Only a value outside the enum comes here.
    return {MessageHostMissing, false, false};
}
#pragma GCC diagnostic pop

const char *StatusFileText(const Status &status, const CallInputs &inputs, platform::HeapBlock &whole,
                           char (&fitting)[PathBufferSize])
{
    const char *directory = nullptr, *fileName = nullptr;
    switch (status.file) {
    case FileRole::Dictionary:
    case FileRole::Journal:
    case FileRole::CopyInProgress:
    case FileRole::NumberedCopy:
        // A file left alone as another account's is named itself, so that
        // an administrator knows what to look at and take away.
        directory = inputs.mapDataDir;
        fileName = status.code != StatusCode::WrittenByOther ? DictionaryFileName
                   : status.file == FileRole::Journal        ? JournalName
                   : status.file == FileRole::CopyInProgress ? CopyInProgressName
                                                             : DictionaryFileName;
        break;
    case FileRole::Entry:
        directory = inputs.sourceDir;
        fileName = EntryFileName;
        break;
    default:
        break;
    }
    if (!directory)
        return "";
    const size_t size = ComposePathInto(fitting, sizeof fitting, directory, fileName) + 1;
    if (size <= sizeof fitting || !(whole = platform::AllocateBlock(size)))
        return fitting;
    ComposePathInto(reinterpret_cast<char *>(whole.get()), size, directory, fileName);
    return reinterpret_cast<const char *>(whole.get());
}

int AnswerServiceFunction(const Status &status, int success, int failure)
{
    return status.Ok() ? success : failure;
}

}  // namespace dorvan
