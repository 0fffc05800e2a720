// The benchmark's data, generated deterministically: four kinds of
// dictionary, and files for the file search.
#pragma once

#include <random>
#include <string>

#include "bench_common.h"

namespace dorvan::bench {

// The four kinds of data every case runs on.
enum class DataSet { UpperNames, LowerText, RandomBytes, Repetitive };
constexpr DataSet DataSets[] = {DataSet::UpperNames, DataSet::LowerText, DataSet::RandomBytes, DataSet::Repetitive};

const char *NameOf(DataSet set);

// One dictionary record of `text`.
Bytes Record(const std::string &text);

// A dictionary of `size` bytes: records, every second naming the Poland map
// file when asked, and a few opaque bytes between some.
Bytes MakeDictionary(DataSet set, size_t size, bool halfPolish);

// A string made like the data set's own, found nowhere in it.
std::string AbsentString(DataSet set);

// A file for the file search: the data set's dictionary-like stream (pure
// random bytes for the random set), `size` bytes, then `tail`.
void MakeSearchFile(const fs::path &path, DataSet set, size_t size, const std::string &tail);

}  // namespace dorvan::bench
