// Times QentSetResourceDefault on resource settings files of different lengths, side by side:
// each round calls it once on every file, in turn, so that a noisy moment of the machine falls on
// all of them alike. Every call reads, rewrites and flushes the whole file; after the first call
// the file already holds its defaults, so later calls change nothing but still rewrite it.
//
//   qent_bench_set_defaults ROUNDS DIR NAME [NAME ...]
//
// Prints one line per file: its name, the median microseconds of one call, and the last result.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QentHandleResource.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: qent_bench_set_defaults ROUNDS DIR NAME [NAME ...]\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const char* dir = argv[2];
    const int files = argc - 3;
    std::vector<std::vector<double>> micros(static_cast<size_t>(files));
    std::vector<int32_t> results(static_cast<size_t>(files), 0);

    // One call first, outside the timing, so that every timed call finds the file in its final form.
    for (int f = 0; f < files; ++f) results[static_cast<size_t>(f)] = QentSetResourceDefault(dir, argv[3 + f]);
    for (int round = 0; round < rounds; ++round) {
        for (int f = 0; f < files; ++f) {
            const auto start = std::chrono::steady_clock::now();
            results[static_cast<size_t>(f)] = QentSetResourceDefault(dir, argv[3 + f]);
            const auto end = std::chrono::steady_clock::now();
            micros[static_cast<size_t>(f)].push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    for (int f = 0; f < files; ++f) {
        std::vector<double>& times = micros[static_cast<size_t>(f)];
        std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
        std::printf("%s %.1f %d\n", argv[3 + f], times[times.size() / 2],
                    static_cast<int>(results[static_cast<size_t>(f)]));
    }
    return 0;
}
