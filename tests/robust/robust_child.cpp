// A second program for the tests of files that several programs use at once.
//
//   qent_robust_child rewrite DIR NAME TAG ROUNDS RESULT
//     ROUNDS times: holds DIR\NAME.SET, checks that it is one whole state, writes this writer's
//     state for the round and lets go; then forces the defaults with QentSetResourceDefault, as
//     another tool would. Writes "forced F refused R" to RESULT; exits 1 when a state was torn.
//   qent_robust_child hold FILE HELD RELEASE
//     Holds FILE as the library's rewrite does (no sharing), makes the file HELD, and lets go once
//     the file RELEASE appears (or after a minute).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "QentHandleResource.h"
#include "platform/platform.h"
#include "rewrite_states.h"

namespace {

using qent::platform::HeldFile;
using Clock = std::chrono::steady_clock;

bool Exists(const std::string& path) {
    return qent::platform::ReadWholeFile(path).has_value();
}

void Touch(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "1";
}

std::optional<HeldFile> HoldWithin(const std::string& path, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        std::optional<HeldFile> file = HeldFile::Open(path);
        if (file || Clock::now() > end) return file;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int Rewrite(const std::string& dir, const std::string& name, char tag, int rounds, const std::string& result) {
    const std::string path = dir + "\\" + name + ".SET";
    int forced = 0;
    int refused = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            std::optional<HeldFile> file = HoldWithin(path, std::chrono::seconds(60));
            std::string content;
            if (!file || !file->ReadAll(content)) {
                (void)std::fprintf(stderr, "writer %c could not hold or read %s\n", tag, path.c_str());
                return 2;
            }
            if (!qent::test::IsWholeState(content)) {
                (void)std::fprintf(stderr, "writer %c found a torn file in round %d (%zu bytes)\n", tag, round,
                                   content.size());
                return 1;
            }
            const std::string state = qent::test::RawState(tag, round);
            if (!file->Reserve(state.size()) || !file->WriteAt(0, state) || !file->Resize(state.size())) return 2;
        }
        const int32_t outcome = QentSetResourceDefault(dir.c_str(), name.c_str());
        if (outcome == -1)
            ++refused;
        else
            ++forced;
    }
    std::ofstream(result, std::ios::binary) << "forced " << forced << " refused " << refused;
    return 0;
}

int Hold(const std::string& path, const std::string& held, const std::string& release) {
    std::optional<HeldFile> file = HeldFile::Open(path);
    if (!file) return 2;
    Touch(held);
    const auto end = Clock::now() + std::chrono::minutes(1);
    while (!Exists(release) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "rewrite" && argc == 7) return Rewrite(argv[2], argv[3], argv[4][0], std::atoi(argv[5]), argv[6]);
    if (mode == "hold" && argc == 5) return Hold(argv[2], argv[3], argv[4]);
    (void)std::fprintf(stderr,
                       "usage: qent_robust_child rewrite DIR NAME TAG ROUNDS RESULT | hold FILE HELD RELEASE\n");
    return 64;
}
