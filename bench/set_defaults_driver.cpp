// Times QentSetResourceDefault on resource settings files of different lengths against its floor,
// side by side: each round, for every file in turn, puts the file's first content back (untimed,
// durably), times one call, which rewrites the file, puts the first content back again and times
// the floor: holding the file and putting the call's new bytes in its place (a new file written
// beside it, flushed, renamed over it, the folder flushed), which is what any atomic rewrite of
// the file costs. The order of the two flips every round, so that a noisy moment of the machine
// falls on both alike.
//
//   qent_bench_set_defaults ROUNDS DIR NAME [NAME ...]
//
// Prints one line per file: its name, the median microseconds of one call and of the floor, and
// the call's last result. Each file is left with its first content.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "QentHandleResource.h"
#include "platform/platform.h"
#include "settings/resource_defaults.h"

namespace {

using qent::platform::HeldFile;
using Clock = std::chrono::steady_clock;

bool PutInPlace(const std::string& path, const std::string& bytes) {
    std::optional<HeldFile> file = HeldFile::Open(path);
    return file && file->Replace(bytes);
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

template <typename Work>
double MicrosecondsOf(Work work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: qent_bench_set_defaults ROUNDS DIR NAME [NAME ...]\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const std::string dir = argv[2];
    for (int f = 3; f < argc; ++f) {
        const std::string path = dir + "\\" + argv[f] + ".SET";
        const std::optional<std::string> first = qent::platform::ReadWholeFile(path);
        if (!first) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        bool changed = false;
        const std::string rewritten = qent::ForceResourceDefaults(*first, qent::platform::AnsiCodePage(), changed);
        std::vector<double> calls;
        std::vector<double> floors;
        int32_t result = 0;
        for (int round = 0; round < rounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                if (!PutInPlace(path, *first)) return 1;
                if ((turn == 0) == (round % 2 == 0)) {
                    calls.push_back(MicrosecondsOf([&] { result = QentSetResourceDefault(dir.c_str(), argv[f]); }));
                } else {
                    floors.push_back(MicrosecondsOf([&] {
                        if (!PutInPlace(path, rewritten)) std::exit(1);
                    }));
                }
            }
        }
        // As it came, for whoever measures next.
        if (!PutInPlace(path, *first)) return 1;
        std::printf("%s %.1f %.1f %d\n", argv[f], Median(calls), Median(floors), static_cast<int>(result));
    }
    return 0;
}
