// The benchmark's timing and its table: medians of timed runs taking
// turns with their floors, one row per case and data set, and each case's
// worst ratio against its goal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench_common.h"

namespace dorvan::bench {

double Seconds(const std::function<void()> &run);

// Writes the page cache's dirty pages out, so that one run's writing is
// not paid for by the next run.
void Settle();

// Ends the benchmark when a case's result is wrong.
void Check(bool ok, const char *what);

// Medians of 5 timed runs of a case and of each of its floors after one
// warm-up each, all taking turns so that drift of the machine touches them
// alike; `prepare` runs untimed before each run of the case.
std::vector<double> Medians(const std::function<void()> &run, const std::vector<std::function<void()>> &floors,
                            const std::function<void()> &prepare = [] {});

void Header();
// `limit` 0: shown, with no goal.
void Row(const char *name, const char *dataSet, size_t bytes, double time, const char *floorName, double floorTime,
         double limit, const char *goal = "");
// A figure for the summary that has no row of timings: its `ratio` met
// when at most `limit`.
void AddFigure(const char *name, const char *dataSet, const char *goal, double ratio, double limit);
void Summary();

}  // namespace dorvan::bench
