// Numbers written as text by hand, where the library carries no formatted
// printing of its own (a backup's number goes through the run-time
// library's sprintf instead, as it always has).
#pragma once

#include <cstdint>

namespace dorvan::platform {

// `value` in decimal at `out`, unterminated (at most 20 digits); returns
// the end of what was written.
inline char *PutDecimal(char *out, uint64_t value)
{
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

}  // namespace dorvan::platform
