// Speed and memory of the library's heavy paths, each case measured on
// four kinds of data beside a floor or a peer in the same run: median of 5
// timed runs after a warm-up, case and floor taking turns. Each case's
// figure is its worst ratio over the data sets.
//
//   dorvan_bench DATA_FOLDER [--search-only | --dictionary-only]
//
// The data is generated deterministically in DATA_FOLDER.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "bench_data.h"
#include "bench_table.h"
#include "dorvan.h"
#include "file_floors.h"
#include "memory_probe.h"
#ifdef DORVAN_BENCH_TIERS
#include "bytes/scan_tiers.h"
#endif

using namespace dorvan::bench;

namespace {

// The command-line tool, built beside the benchmark.
std::string Tool;

// FindStringInFile on one data set: 256 MiB, then the string, against
// reading the file in the same chunks, and with `peers` against grep and a
// pass of memchr.
void SearchCase(const fs::path &folder, DataSet set, size_t size, const char *name, bool peers)
{
    const std::string needle = AbsentString(set) + "#end";
    const fs::path file = folder / (std::string("search-") + NameOf(set) + ".bin");
    MakeSearchFile(file, set, size, needle);
    Settle();
    int found = 0;
    std::vector<std::function<void()>> floors = {[&] { ReadInChunks(file); }};
#ifdef _WIN32
    (void)peers;  // neither grep nor a shell to start it
#else
    const std::string grep = "grep -F -a -b -o -m1 '" + needle + "' '" + file.string() + "' >/dev/null";
    if (peers && set != DataSet::RandomBytes) {  // a quoted random string is no shell word; every byte occurs
        floors.push_back([&] { Check(std::system(grep.c_str()) == 0, "grep ran"); });
        floors.push_back([&] { ReadInChunks(file, 0xff); });
    }
#endif
    std::vector<double> t = Medians([&] { found = FindStringInFile(file.string().c_str(), needle.c_str()); },
                                    floors);
    Check(found == static_cast<int>(size), "string at the end of the search file");
    Row(name, NameOf(set), size, t[0], "chunked read", t[1], 1.10, "<= 1.10");
    if (t.size() > 2) {
        Row("FindStringInFile, against grep", NameOf(set), size, t[0], "grep -F -b -o -m1", t[2], 0.99, "< 1");
        Row("  chunked read and memchr", NameOf(set), size, t[3], "chunked read", t[1], 0);
    }
}

// FindStringInFile on each data set, with the pathological string and
// memory beside.
void SearchCases(const fs::path &folder)
{
    const size_t size = 256 * MiB;
    for (DataSet set : DataSets)
        SearchCase(folder, set, size, "FindStringInFile", true);
#ifdef DORVAN_BENCH_TIERS
    // As a processor without AVX-512, without AVX2, or without any vector
    // scan the search uses would run it.
    const std::pair<dorvan::ScanTier, const char *> narrower[] = {
        {dorvan::ScanTier::Avx2, "FindStringInFile, AVX2 tier"},
        {dorvan::ScanTier::Sse2, "FindStringInFile, SSE2 tier"},
        {dorvan::ScanTier::Portable, "FindStringInFile, portable tier"},
    };
    for (const auto &[tier, name] : narrower) {
        if (!dorvan::ScanTierAvailable(tier))
            continue;
        const dorvan::ScopedScanTier limit(tier);
        for (DataSet set : DataSets)
            SearchCase(folder, set, size, name, false);
    }
#endif

    // The pathological string: 'a' runs with a string of 4,095 'a' and a 'b',
    // against the ordinary search over as many random bytes.
    const std::string nearly = std::string(4095, 'a') + "b";
    const fs::path runs = folder / "a-runs.bin", ordinary = folder / "search-random.bin";
    if (!fs::exists(runs) || fs::file_size(runs) != size + nearly.size()) {
        std::ofstream out(runs, std::ios::binary | std::ios::trunc);
        Bytes piece(8 * MiB, 'a');
        for (size_t done = 0; done < size; done += piece.size())
            out.write(reinterpret_cast<const char *>(piece.data()), static_cast<std::streamsize>(piece.size()));
        out << nearly;
    }
    Settle();
    int found = 0;
    const std::string ordinaryNeedle = AbsentString(DataSet::RandomBytes) + "#end";
    std::vector<double> t =
        Medians([&] { found = FindStringInFile(runs.string().c_str(), nearly.c_str()); },
                {[&] { FindStringInFile(ordinary.string().c_str(), ordinaryNeedle.c_str()); }});
    Check(found == static_cast<int>(size), "string at the end of the 'a' runs");
    Row("FindStringInFile, 'a' runs", "a runs", size, t[0], "ordinary search, random", t[1], 2, "<= 2");

#ifndef _WIN32
    // Memory on 1 GiB: four of the random files' sizes, built once.
    const fs::path large = folder / "search-1gib.bin";
    MakeSearchFile(large, DataSet::RandomBytes, 1024 * MiB, ordinaryNeedle);
    long growth = SearchMemoryGrowthKiB(large, ordinaryNeedle);
    std::printf("| %-34s | %-10s | %4.0f MiB | %9s | %-26s | %9s | %5s | %-8s |\n", "FindStringInFile, memory",
                "random", 1024.0, "", ("peak growth " + std::to_string(growth) + " KiB").c_str(), "", "",
                "< 1 MiB");
    AddFigure("FindStringInFile, memory (MiB)", "random", "< 1", growth / 1024.0, 0.999);
#endif
}

// The dictionary cases on each data set, 64 MiB each. Every edit is made
// durable under its journal; its floor is the same edit's bytes written the
// least way a journal allows (JournalledEditFloor). A plain copy of the
// dictionary, not made durable, is shown beside.
void DictionaryCases(const fs::path &folder)
{
    for (DataSet set : DataSets) {
        const Bytes dictionary = MakeDictionary(set, 64 * MiB, true);
        const char *name = NameOf(set);
        const fs::path data = folder / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        const fs::path dictionaryPath = data / "Geodict.dct", original = folder / "Geodict.original";
        WriteFile(original, dictionary);
        auto restore = [&] {
            for (const auto &entry : fs::directory_iterator(data))
                fs::remove(entry.path());
            fs::copy_file(original, dictionaryPath);
        };
        const std::string dir = data.string();
        const size_t size = dictionary.size();
        // The first record naming the map file: an edit rewrites the
        // dictionary from its tag on.
        const std::string polish = "Pols0000.GST";
        const size_t firstChanged =
            static_cast<size_t>(std::search(dictionary.begin(), dictionary.end(), polish.begin(), polish.end()) -
                                dictionary.begin()) - 8;

        // Each edit beside the least a journalled edit of the same bytes
        // can do, on a copy of the dictionary made afresh before each run.
        const fs::path floorDictionary = folder / "floor.dct";
        auto edit = [&](const char *caseName, double goal, const std::function<void()> &call, bool numberedCopy,
                        size_t changedFrom) {
            restore();
            call();
            const size_t newLength = fs::file_size(dictionaryPath);
            const fs::path copy = folder / "copy.bin";
            const std::vector<double> t = Medians(
                call,
                {[&] { JournalledEditFloor(floorDictionary, numberedCopy, changedFrom, newLength); },
                 [&] { CopyFloor(original, copy, size, false); }},
                [&] {
                    restore();
                    fs::copy_file(original, floorDictionary, fs::copy_options::overwrite_existing);
                    fs::remove(floorDictionary.string() + ".floor-copy");
                });
            Row(caseName, name, size, t[0], "journalled rewrite, fsync", t[1], goal, goal == 1.2 ? "<= 1.2" : "<= 1.5");
            Row("  the same, against a plain copy", name, size, t[0], "copy (read, write)", t[2], 0);
        };
        int code = 0;
        edit("GeoDictRemove, half the records", 1.2, [&] { code = GeoDictRemove(dir.c_str(), "POLS0000.gst"); },
             false, firstChanged);
        Check(code == 1, "GeoDictRemove removed records");
        unsigned char result = 0;
        edit("ClearGeoDict, half the records", 1.5, [&] { result = ClearGeoDict(nullptr, "", "", dir.c_str(), ""); },
             true, firstChanged);
        Check(result == 1, "ClearGeoDict succeeded");

        // A repetitive entry of 1 MiB, found nowhere in the dictionary.
        const fs::path source = folder / "source";
        fs::create_directories(source);
        Bytes entry(MiB);
        for (size_t i = 0; i < entry.size(); ++i)
            entry[i] = "LBTGx"[i % 5];
        WriteFile(source / "GeoExt.gxt", entry);
        const std::string sourceDir = source.string();
        edit("SetGeoDict, entry absent", 1.5,
             [&] { result = SetGeoDict(nullptr, "", sourceDir.c_str(), dir.c_str(), ""); }, true, size);
        Check(result == 1 && fs::file_size(dictionaryPath) == size + entry.size(), "SetGeoDict appended");
        std::vector<double> t;

#ifndef _WIN32
        // Support staff's commands, through the tool beside the benchmark:
        // check reads the dictionary and one copy of it; restore leaves a
        // durable copy of the dictionary and writes the restored bytes in.
        restore();
        fs::copy_file(original, data / "Geodict.000");
        const std::string check = Tool + " check '" + dir + "' >/dev/null";
        t = Medians([&] { Check(std::system(check.c_str()) == 0, "dorvan check"); },
                    {[&] { Check(ReadWhole(dictionaryPath).size() + ReadWhole(data / "Geodict.000").size() == 2 * size,
                                 "read"); }});
        Row("dorvan check, one copy", name, size, t[0], "read both whole", t[1], 1.5, "<= 1.5");
        WriteFile(folder / "Geodict.other", MakeDictionary(set, 64 * MiB, false));
        const std::string restoreCommand = Tool + " restore '" + dir + "' 1 >/dev/null";
        const fs::path copy = folder / "copy.bin";
        t = Medians([&] { Check(std::system(restoreCommand.c_str()) == 0, "dorvan restore"); },
                    {[&] { CopyFloor(original, copy, size, true); }}, [&] {
                        restore();
                        fs::copy_file(folder / "Geodict.other", data / "Geodict.001");
                    });
        Row("dorvan restore", name, size, t[0], "copy, fsync, 64 MiB", t[1], 0);
#endif

        restore();
        const std::string absent = AbsentString(set);
        t = Medians([&] { code = GeoDictFind(dir.c_str(), absent.c_str()); },
                                        {[&] { Check(ReadWhole(dictionaryPath).size() == size, "read"); }});
        Check(code == 0, "GeoDictFind answered 0");
        Row("GeoDictFind, name absent", name, size, t[0], "read whole", t[1], 1.2, "<= 1.2");
    }
}

#ifndef _WIN32
// The portable registry reads in time linear in its size: SetInstallDir
// answered from a record behind 100,000 values, against ten times the same
// call behind 10,000.
void RegistryCase(const fs::path &folder)
{
    auto registryWith = [&](int count) {
        const fs::path root = folder / ("registry-" + std::to_string(count));
        const fs::path key = root / "HKEY_LOCAL_MACHINE" / "Software" / "Microsoft" / "DataMap" / "Directories";
        fs::create_directories(key);
        std::string values;
        for (int i = 0; i < count; ++i)
            values += "\"Value" + std::to_string(i) + "\"=sz:\"/some/path/number/" + std::to_string(i) + "\"\n";
        values += "\"MapData\"=sz:\"/opt/host/data/\"\n";
        WriteFile(key / "values.reg", Bytes(values.begin(), values.end()));
        return std::make_pair(root.string(), values.size());
    };
    const auto large = registryWith(100000), small = registryWith(10000);
    char target[260] = {};
    auto lookUp = [&](const std::string &root) {
        Check(DorvanSetRegistryRoot(root.c_str()) == 0, "registry root chosen");
        Check(SetInstallDir(nullptr, "", "", target, "") == 1 && std::strcmp(target, "/opt/host/data/") == 0,
              "SetInstallDir found the record");
    };
    std::vector<double> t = Medians([&] { lookUp(large.first); },
                                    {[&] {
                                        for (int i = 0; i < 10; ++i)
                                            lookUp(small.first);
                                    }});
    Row("SetInstallDir, 100,000 values", "registry", large.second, t[0], "10 x 10,000 values", t[1], 1.5, "<= 1.5");
}

// Eight setups at once, each installing and uninstalling the map set on one
// 4 MiB dictionary in processes of their own, against the same eight run
// one after another: edits that wait their turn lose little time waiting.
void SetupsSideBySideCase(const fs::path &folder)
{
    const fs::path data = folder / "setups", source = folder / "setups-entry";
    fs::remove_all(data);
    fs::create_directories(data);
    fs::create_directories(source);
    const Bytes dictionary = MakeDictionary(DataSet::UpperNames, 4 * MiB, false);
    WriteFile(data / "Geodict.dct", dictionary);
    WriteFile(source / "GeoExt.gxt", Record("Pols0000.GST Poland"));
    const std::string dir = data.string(), entry = source.string();
    auto setup = [&] {
        Check(SetGeoDict(nullptr, "", entry.c_str(), dir.c_str(), "") == 1 &&
                  ClearGeoDict(nullptr, "", "", dir.c_str(), "") == 1,
              "a setup installed and uninstalled");
    };
    // Eight setups, each a process of its own, `together` or each started
    // when the one before has ended.
    auto setups = [&](bool together) {
        pid_t children[8];
        for (pid_t &child : children) {
            if ((child = fork()) == 0) {
                setup();
                _exit(0);
            }
            int status = 0;
            if (!together)
                Check(waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0,
                      "a setup ended well");
        }
        for (pid_t child : children) {
            int status = 0;
            if (together)
                Check(waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0,
                      "a setup side by side ended well");
        }
    };
    std::vector<double> t = Medians([&] { setups(true); }, {[&] { setups(false); }});
    Row("8 setups side by side", NameOf(DataSet::UpperNames), dictionary.size(), t[0], "8 one after another", t[1], 1.10,
        "<= 1.10");
    fs::remove_all(data);
}
#endif

}  // namespace

int main(int argc, char **argv)
{
    Tool = (fs::path(argv[0]).parent_path() / "dorvan").string();
    if (argc < 2) {
        std::fprintf(stderr, "usage: dorvan_bench DATA_FOLDER [--search-only | --dictionary-only]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string only = argc > 2 ? argv[2] : "";
    fs::create_directories(folder);

    Header();
    if (only != "--dictionary-only")
        SearchCases(folder);
    if (only != "--search-only") {
        DictionaryCases(folder);
#ifndef _WIN32
        RegistryCase(folder);
        SetupsSideBySideCase(folder);
#endif
    }
    Summary();
    return 0;
}
