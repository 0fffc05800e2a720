// What the benchmark's parts share: sizes and byte strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace dorvan::bench {

namespace fs = std::filesystem;

constexpr size_t MiB = 1024 * 1024;
using Bytes = std::vector<uint8_t>;

}  // namespace dorvan::bench
