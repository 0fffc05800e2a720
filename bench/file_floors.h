// The least the operating system lets a case do with the same bytes: the
// floors the benchmark measures each case against, and the plain file
// reads and writes the data generators use.
#pragma once

#include "bench_common.h"

namespace dorvan::bench {

void WriteFile(const fs::path &path, const Bytes &bytes);
Bytes ReadWhole(const fs::path &path);

// The floor of the file search: the same file read in the same chunks,
// into a buffer on a cache line as the search's chunk is. With `absent`,
// each chunk is also passed over once by the C library's memchr, looking
// for a byte the file lacks: the least a search that scans each chunk
// after reading it can add.
void ReadInChunks(const fs::path &path, int absent = -1);

// Reads `from` whole and writes `count` of its bytes (repeated as needed)
// to `to`, made durable when asked: the floor of an edit that reads the
// dictionary whole and writes as many bytes.
void CopyFloor(const fs::path &from, const fs::path &to, size_t count, bool durable);

// The least an edit under a rollback journal can do: read the dictionary
// whole; write a numbered copy of it durably, when asked; write the old
// bytes from `firstChanged` on to a journal durably; rewrite the dictionary
// from there on in place, cut to `newLength`, durably; remove the journal.
void JournalledEditFloor(const fs::path &dictionary, bool numberedCopy, size_t firstChanged, size_t newLength);

}  // namespace dorvan::bench
