#include "file_floors.h"

#include <array>
#include <cstring>
#include <fstream>

#include "bench_table.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dorvan::bench {

void WriteFile(const fs::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadWhole(const fs::path &path)
{
    Bytes bytes(fs::file_size(path));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The floor of the file search: the same file read in the same chunks,
// into a buffer on a cache line as the search's chunk is.
// With `absent`, each chunk is also passed over once by the C library's
// memchr, looking for a byte the file lacks: the least a search that scans
// each chunk after reading it can add.
void ReadInChunks(const fs::path &path, int absent)
{
    alignas(64) static std::array<char, 102400> buffer;
#ifdef _WIN32
    int file = _open(path.string().c_str(), _O_RDONLY | _O_BINARY);
    for (int got; (got = _read(file, buffer.data(), 102400)) > 0;)
        Check(absent < 0 || std::memchr(buffer.data(), absent, static_cast<size_t>(got)) == nullptr, "byte absent");
    _close(file);
#else
    int file = open(path.c_str(), O_RDONLY);
    for (ssize_t got; (got = read(file, buffer.data(), 102400)) > 0;)
        Check(absent < 0 || std::memchr(buffer.data(), absent, static_cast<size_t>(got)) == nullptr, "byte absent");
    close(file);
#endif
}

namespace {

// An open file to write, created when missing and emptied when asked; made
// durable, cut and closed below.
int OpenToWrite(const fs::path &path, bool empty)
{
#ifdef _WIN32
    return _open(path.string().c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | (empty ? _O_TRUNC : 0), 0600);
#else
    return open(path.c_str(), O_WRONLY | O_CREAT | (empty ? O_TRUNC : 0), 0644);
#endif
}

// Writes `count` bytes at `offset`, taken from `bytes` from `from` on, over
// and over.
void WriteRepeated(int handle, size_t offset, const Bytes &bytes, size_t count, size_t from = 0)
{
    for (size_t done = 0; done < count;) {
        const size_t piece = std::min(count - done, bytes.size() - from);
#ifdef _WIN32
        Check(_lseeki64(handle, static_cast<long long>(offset + done), SEEK_SET) >= 0 &&
                  _write(handle, bytes.data() + from, static_cast<unsigned>(piece)) == static_cast<int>(piece),
              "written");
#else
        Check(pwrite(handle, bytes.data() + from, piece, static_cast<off_t>(offset + done)) ==
                  static_cast<ssize_t>(piece),
              "written");
#endif
        done += piece;
    }
}

void Finish(int handle, bool durable, long long length = -1)
{
#ifdef _WIN32
    Check((length < 0 || _chsize_s(handle, length) == 0) && (!durable || _commit(handle) == 0) && _close(handle) == 0,
          "finished");
#else
    Check((length < 0 || ftruncate(handle, length) == 0) && (!durable || fsync(handle) == 0) && close(handle) == 0,
          "finished");
#endif
}

}  // namespace

// Reads `from` whole and writes `count` of its bytes (repeated as needed)
// to `to`, made durable when asked: the floor of an edit that reads the
// dictionary whole and writes as many bytes.
void CopyFloor(const fs::path &from, const fs::path &to, size_t count, bool durable)
{
    const Bytes bytes = ReadWhole(from);
    const int handle = OpenToWrite(to, true);
    Check(handle >= 0, "copy opened");
    WriteRepeated(handle, 0, bytes, count);
    Finish(handle, durable);
}

// The least an edit under a rollback journal can do: read the dictionary
// whole; write a numbered copy of it durably, when asked; write the old
// bytes from `firstChanged` on to a journal durably; rewrite the dictionary
// from there on in place, cut to `newLength`, durably; remove the journal.
void JournalledEditFloor(const fs::path &dictionary, bool numberedCopy, size_t firstChanged, size_t newLength)
{
    const Bytes bytes = ReadWhole(dictionary);
    const fs::path journal = dictionary.string() + "-floor-journal";
    if (numberedCopy) {
        const int copy = OpenToWrite(dictionary.string() + ".floor-copy", true);
        Check(copy >= 0, "numbered copy opened");
        WriteRepeated(copy, 0, bytes, bytes.size());
        Finish(copy, true);
    }
    const int saved = OpenToWrite(journal, true);
    Check(saved >= 0, "journal opened");
    WriteRepeated(saved, 0, bytes, bytes.size() - firstChanged, firstChanged);
    Finish(saved, true);
    const int rewritten = OpenToWrite(dictionary, false);
    Check(rewritten >= 0, "dictionary opened");
    WriteRepeated(rewritten, firstChanged, bytes, newLength - firstChanged);
    Finish(rewritten, true, static_cast<long long>(newLength));
    fs::remove(journal);
}

}  // namespace dorvan::bench
