#include "bench_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace dorvan::bench {

double Seconds(const std::function<void()> &run)
{
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes the page cache's dirty pages out, so that one run's writing is
// not paid for by the next run.
void Settle()
{
#ifndef _WIN32
    sync();
#endif
}

void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark result wrong: %s\n", what);
        std::exit(1);
    }
}

// Medians of 5 timed runs of a case and of each of its floors after one
// warm-up each, all taking turns so that drift of the machine touches them
// alike; `prepare` runs untimed before each run of the case.
std::vector<double> Medians(const std::function<void()> &run, const std::vector<std::function<void()>> &floors,
                            const std::function<void()> &prepare)
{
    std::vector<std::vector<double>> times(1 + floors.size());
    prepare();
    Settle();
    run();
    for (const auto &floor : floors)
        floor();
    for (int i = 0; i < 5; ++i) {
        prepare();
        Settle();
        times[0].push_back(Seconds(run));
        for (size_t f = 0; f < floors.size(); ++f) {
            Settle();
            times[1 + f].push_back(Seconds(floors[f]));
        }
    }
    std::vector<double> medians;
    for (auto &series : times) {
        std::sort(series.begin(), series.end());
        medians.push_back(series[2]);
    }
    return medians;
}

// The table: one row per case and data set, then each case's worst.
namespace {

struct Worst {
    std::string name, dataSet, goal;
    double ratio, limit;
};
std::vector<Worst> Figures;

}  // namespace

void Header()
{
    std::printf("| %-34s | %-10s | %8s | %9s | %-26s | %9s | %5s | %-8s |\n", "case", "data", "size", "median",
                "floor or peer", "median", "ratio", "goal");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(12, '-').c_str(),
                std::string(10, '-').c_str(), std::string(11, '-').c_str(), std::string(28, '-').c_str(),
                std::string(11, '-').c_str(), std::string(7, '-').c_str(), std::string(10, '-').c_str());
}

// `limit` 0: shown, with no goal.
void Row(const char *name, const char *dataSet, size_t bytes, double time, const char *floorName, double floorTime,
         double limit, const char *goal)
{
    const double ratio = time / floorTime;
    std::printf("| %-34s | %-10s | %4.0f MiB | %6.1f ms | %-26s | %6.1f ms | %5.2f | %-8s |\n", name, dataSet,
                bytes / double(MiB), time * 1e3, floorName, floorTime * 1e3, ratio, goal);
    if (limit == 0)
        return;
    for (Worst &worst : Figures) {
        if (worst.name == name) {
            if (ratio > worst.ratio) {
                worst.ratio = ratio;
                worst.dataSet = dataSet;
            }
            return;
        }
    }
    Figures.push_back({name, dataSet, goal, ratio, limit});
}

void AddFigure(const char *name, const char *dataSet, const char *goal, double ratio, double limit)
{
    Figures.push_back({name, dataSet, goal, ratio, limit});
}

void Summary()
{
    std::printf("\n| %-34s | %-10s | %5s | %-8s | %-4s |\n", "case, on its worst data set", "data", "ratio", "goal",
                "met");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(12, '-').c_str(),
                std::string(7, '-').c_str(), std::string(10, '-').c_str(), std::string(6, '-').c_str());
    for (const Worst &worst : Figures)
        std::printf("| %-34s | %-10s | %5.2f | %-8s | %-4s |\n", worst.name.c_str(), worst.dataSet.c_str(),
                    worst.ratio, worst.goal.c_str(), worst.ratio <= worst.limit ? "yes" : "no");
}

}  // namespace dorvan::bench
