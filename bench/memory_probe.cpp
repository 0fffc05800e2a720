/*
 * Measures how far one FindStringInFile call raises peak resident memory: a forked child reads its
 * high-water mark before and after the search and sends the difference to the parent through a
 * pipe, and the parent waits for it.
 */
#include "memory_probe.h"

#include <cstdlib>
#include <fstream>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "dorvan.h"

namespace dorvan::bench {

#ifndef _WIN32
namespace {

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    // Reads the VmHWM line's value in KiB after its six-character prefix; -1 when no such line is
    // read.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

long SearchMemoryGrowthKiB(const fs::path &file, const std::string &text)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        long before = PeakResidentKiB();
        FindStringInFile(file.c_str(), text.c_str());
        long growth = PeakResidentKiB() - before;
        (void)!write(pipeEnds[1], &growth, sizeof growth);
        // _exit skips the exit handlers and stream flushes the child inherited from the parent.
        _exit(0);
    }
    // Stays -1 if the read yields nothing.
    long growth = -1;
    (void)!read(pipeEnds[0], &growth, sizeof growth);
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return growth;
}
#endif

}  // namespace dorvan::bench
