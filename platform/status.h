// The one way a failure travels up through the library: every routine,
// from the platform layer to the exports' own work, answers a Status, and
// only the exports turn it into what their callers see (edge/answers.h).
#pragma once

#include <cstdint>

namespace dorvan {

// Every status and its cause, in one list: the enum below and the list of
// all codes are made from it, and the edge's answers (edge/answers.cpp)
// give each its message in a switch that does not compile without it.
#define DORVAN_STATUS_CODES(X)                                                        \
    X(Ok)                                                                             \
    /* Files */                                                                       \
    X(FileMissing)    /* no such file */                                              \
    X(NameTaken)      /* a file to be created exclusively exists already */           \
    X(FileInUse)      /* held by another process's edit */                            \
    X(CannotOpen)     /* cannot be opened, is no regular file, or its path is too long */ \
    X(NotPermitted)   /* the folder or the file denies it (no rights) */              \
    X(CannotSize)     /* its length is unknown or beyond the 32-bit range */          \
    X(NoMemory)       /* no heap block for it */                                      \
    X(ReadFailed)     /* a read failed, or the file ended before its length */        \
    X(WriteFailed)    /* a write, cut, sync, close or removal failed */               \
    X(JournalStuck)   /* an interrupted edit's journal cannot be rolled back now, or  \
                         its rollback could not clear it before an edit */            \
    X(CopyMissing)    /* no numbered copy holds the bytes to put back */              \
    X(CopyNotWhole)   /* a numbered copy to put back is no whole dictionary */        \
    X(NotRecords)     /* an entry that is not whole records naming the map file, or   \
                         a dictionary naming it outside any record */                 \
    X(WrittenByOther) /* a journal or copy that another account may have written,     \
                         or a file with other names too: left alone */                \
    /* The registry and the host */                                                   \
    X(RegistryMissing)    /* no such key or value */                                  \
    X(RegistryFailed)     /* any other failure to read or write it */                 \
    X(RegistryKeyNotMade) /* the host's directory key cannot be created */            \
    X(HostNotFound)       /* the host is not installed */                             \
    /* The caller */                                                                  \
    X(CallerBufferTooSmall) /* a directory the caller's buffer cannot hold in its     \
                               code page */                                           \
    X(PropertyNotSet)       /* the installer session took no property value */

enum class StatusCode : uint8_t {
#define DORVAN_STATUS_ENUMERATOR(name) name,
    DORVAN_STATUS_CODES(DORVAN_STATUS_ENUMERATOR)
#undef DORVAN_STATUS_ENUMERATOR
};

// Every code, for what walks them all (the message tests).
constexpr StatusCode AllStatusCodes[] = {
#define DORVAN_STATUS_ELEMENT(name) StatusCode::name,
    DORVAN_STATUS_CODES(DORVAN_STATUS_ELEMENT)
#undef DORVAN_STATUS_ELEMENT
};

// Which file a status concerns, by its part in the work rather than by a
// path: the edge that answers composes the message's path from its own
// inputs, so no status can point at memory that is gone.
enum class FileRole : uint8_t {
    None,
    Dictionary,    // "Geodict.dct" in the map data directory
    Entry,         // "GeoExt.gxt" in the setup's source folder
    NumberedCopy,  // a numbered copy beside the dictionary
    Journal,       // the dictionary's rollback journal
    CopyInProgress,  // a numbered copy still being written
};

struct Status {
    StatusCode code = StatusCode::Ok;
    FileRole file = FileRole::None;

    bool Ok() const { return code == StatusCode::Ok; }
};

constexpr Status StatusOf(StatusCode code, FileRole file = FileRole::None)
{
    return Status{code, file};
}

// A failure as concerning `file`; success stays success.
constexpr Status Concerning(Status status, FileRole file)
{
    return status.code == StatusCode::Ok ? status : Status{status.code, file};
}

constexpr Status Success{};

}  // namespace dorvan
