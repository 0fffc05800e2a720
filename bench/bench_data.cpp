#include "bench_data.h"

#include <cstring>
#include <fstream>

namespace dorvan::bench {

const char *NameOf(DataSet set)
{
    switch (set) {
    case DataSet::UpperNames: return "upper-case";
    case DataSet::LowerText: return "lower-case";
    case DataSet::RandomBytes: return "random";
    case DataSet::Repetitive: return "repetitive";
    }
    return "";
}

namespace {

// `count` characters drawn from `alphabet`.
std::string Draw(std::mt19937 &random, const char *alphabet, size_t count)
{
    const size_t size = std::strlen(alphabet);
    std::string text(count, ' ');
    for (char &c : text)
        c = alphabet[random() % size];
    return text;
}

// One record's text: a map file's name, then a description in the data
// set's kind; `polish` names the Poland map file.
std::string RecordText(DataSet set, std::mt19937 &random, bool polish)
{
    switch (set) {
    case DataSet::UpperNames:
        return (polish ? "Pols0000.GST" : Draw(random, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 8) + ".GST") + " " +
               Draw(random, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", 40 + random() % 80);
    case DataSet::LowerText: {
        std::string text = polish ? "Pols0000.GST" : Draw(random, "abcdefghijklmnopqrstuvwxyz", 8) + ".gst";
        while (text.size() < 60 + random() % 80)
            text += " " + Draw(random, "etaoinshrdlcumwfgypbvkjxqz", 2 + random() % 6);
        return text;
    }
    case DataSet::RandomBytes: {
        std::string text = polish ? "Pols0000.GST" : Draw(random, "0123456789", 8) + ".GST";
        for (size_t i = 40 + random() % 80; i > 0; --i)
            text += static_cast<char>(random());
        return text;
    }
    case DataSet::Repetitive:
        return (polish ? "Pols0000.GST" : "AAAAAAAA.GST") + std::string(60 + random() % 60, 'A');
    }
    return "";
}

}  // namespace

Bytes Record(const std::string &text)
{
    std::string record = "LBTG";
    record += static_cast<char>(text.size());
    record += "\x01\x02\x03" + text;
    return Bytes(record.begin(), record.end());
}

// A dictionary of `size` bytes: records, every second naming the Poland map
// file when asked, and a few opaque bytes between some.
Bytes MakeDictionary(DataSet set, size_t size, bool halfPolish)
{
    std::mt19937 random(64);
    Bytes data;
    data.reserve(size + 300);
    for (size_t i = 0; data.size() < size; ++i) {
        Bytes r = Record(RecordText(set, random, halfPolish && i % 2 == 1));
        data.insert(data.end(), r.begin(), r.end());
        if (i % 7 == 0)
            for (int j = 0; j < 9; ++j)
                data.push_back(static_cast<uint8_t>(set == DataSet::Repetitive ? 'A' : random() % 64));
    }
    return data;
}

// A string made like the data set's own, found nowhere in it.
std::string AbsentString(DataSet set)
{
    switch (set) {
    case DataSet::UpperNames: return "QZ7XW2KD.GST";
    case DataSet::LowerText: return "qzxwkdmv.gst";
    case DataSet::RandomBytes: return "\x9e\x17\xc3\x5a\xe1\x08\x7f\xb2\x44\xd9\x31\xa6";
    case DataSet::Repetitive: return "AAAAAAAA.GSA";
    }
    return "";
}

// A file for the file search: the data set's dictionary-like stream (pure
// random bytes for the random set), `size` bytes, then `tail`.
void MakeSearchFile(const fs::path &path, DataSet set, size_t size, const std::string &tail)
{
    if (fs::exists(path) && fs::file_size(path) == size + tail.size())
        return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937_64 random(1);
    Bytes piece = set == DataSet::RandomBytes ? Bytes(8 * MiB) : MakeDictionary(set, 8 * MiB, true);
    piece.resize(8 * MiB);
    for (size_t done = 0; done < size; done += piece.size()) {
        if (set == DataSet::RandomBytes)
            for (size_t i = 0; i < piece.size(); i += 8) {
                uint64_t v = random();
                std::memcpy(piece.data() + i, &v, 8);
            }
        out.write(reinterpret_cast<const char *>(piece.data()),
                  static_cast<std::streamsize>(std::min(piece.size(), size - done)));
    }
    out << tail;
}

}  // namespace dorvan::bench
