// Peak resident memory, as the kernel counts it (portable build only).
#pragma once

#include <string>

#include "bench_common.h"

namespace dorvan::bench {

#ifndef _WIN32
// Peak resident memory growth of one FindStringInFile, measured in a fresh
// process.
long SearchMemoryGrowthKiB(const fs::path &file, const std::string &text);
#endif

}  // namespace dorvan::bench
