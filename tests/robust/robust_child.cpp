// A second program for the tests of files that several programs use at once.
//
//   qent_robust_child rewrite DIR NAME TAG ROUNDS RESULT
//     ROUNDS times: holds DIR\NAME.SET, checks that it is one whole state, writes this writer's
//     state for the round and lets go; then forces the defaults with QentSetResourceDefault, as
//     another tool would. A writer whose every call so far was refused goes on for more rounds,
//     up to twenty times ROUNDS: the other writer may have held the file at each of its calls.
//     Writes "forced F refused R" to RESULT (a round whose write or call was refused counts
//     once); exits 1 when a state was torn.
//   qent_robust_child hold FILE HELD RELEASE
//     Holds FILE as the library's rewrite does (no sharing), makes the file HELD, and lets go once
//     the file RELEASE appears (or after a minute).
//   qent_robust_child die-at DIR NAME STEPS
//     Forces the defaults of DIR\NAME.SET with QentSetResourceDefault, told to die after STEPS steps
//     of the held file, as if it were killed there. When the call comes back instead, exits
//     with ExitOfSetDefaults of the call's result (second_program.h).
//   qent_robust_child run READY GO ARGUMENTS MESSAGES
//     Makes the file READY and waits for the file GO to appear (a minute at most), then runs the hook with the argument
//     string ARGUMENTS (ASCII) and writes the messages it sent to MESSAGES, one a line in UTF-8:
//     "progress: TEXT" or "error: TEXT".
//   qent_robust_child pause-before-rename DIR NAME PAUSED GO-ON
//     Forces the defaults of DIR\NAME.SET with QentSetResourceDefault, stopping just before the
//     new file takes the name: makes the file PAUSED there and goes on once GO-ON appears. Exits
//     as die-at does.
//   qent_robust_child take FILE
//     Takes FILE every way another program might (locks, an open that shares everything) and
//     exits with the bits of the ways that succeeded (see lock_attempt.h).
//   qent_robust_child copy-dying-after MICROSECONDS FROM TO RESULT
//     Copies FROM over TO through the engine's real writer, as a run copies the revision file, and
//     dies MICROSECONDS after the copy began, as if it were killed there. With a negative
//     MICROSECONDS it lives, and writes how many microseconds the copy took to RESULT. When the
//     copy comes back, exits 100 plus one when it was made.
//   qent_robust_child within-memory MIB DIR NAME                                    (Linux only)
//     The same call with no fault, in an address space of MIB mebibytes; exits as die-at does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "QentHandleResource.h"
#include "lock_attempt.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "rewrite_states.h"
#include "second_program.h"
#include "text/text.h"
#include "writes/writer.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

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
    for (int round = 0; round < rounds || (forced == 0 && round < rounds * 20); ++round) {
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
            // On Windows the old file is let go just before the new one takes its name; the other
            // writer may open it in between, and the replace is then refused as the open would be.
            if (!file->Replace(qent::test::RawState(tag, round))) {
                ++refused;
                continue;
            }
        }
        const int32_t outcome = QentSetResourceDefault(dir.c_str(), name.c_str());
        if (outcome == QENT_SETTINGS_FAILED)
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

std::string& RunMessages() {
    static std::string messages;
    return messages;
}

void Note(const char* kind, const QentWideChar* message) {
    RunMessages() += std::string(kind) + ": " + qent::text::Utf16ToUtf8(qent::text::Utf16Of(message)) + "\n";
}

void QENT_CDECL NoteProgress(const QentWideChar* message, int32_t, int32_t, int32_t*) {
    Note("progress", message);
}

void QENT_CDECL NoteError(const QentWideChar* message, const QentWideChar*, const QentWideChar*, int32_t, int32_t) {
    Note("error", message);
}

int RunHook(const std::string& ready, const std::string& go, const std::string& arguments,
            const std::string& messages) {
    Touch(ready);
    const auto end = Clock::now() + std::chrono::minutes(1);
    while (!Exists(go))
        if (Clock::now() > end) return 2;
    const std::basic_string<QentWideChar> wide(arguments.begin(), arguments.end());
    QentHandleResource(wide.c_str(), 0x0409, &NoteProgress, &NoteError);
    std::ofstream(messages, std::ios::binary) << RunMessages();
    return 0;
}

}  // namespace

// Far from any code that a killed program or a failing start gives.
constexpr int kReturned = 100;

int DieAt(const std::string& dir, const std::string& name, int steps) {
    qent::platform::DieAtHeldFileOperationAfter(steps);
    return static_cast<int>(qent::test::ExitOfSetDefaults(QentSetResourceDefault(dir.c_str(), name.c_str())));
}

int PauseBeforeRename(const std::string& dir, const std::string& name, const std::string& paused,
                      const std::string& goOn) {
    qent::platform::PauseBeforeRenameUntil(paused, goOn);
    return static_cast<int>(qent::test::ExitOfSetDefaults(QentSetResourceDefault(dir.c_str(), name.c_str())));
}

int CopyDyingAfter(long long microseconds, const std::string& from, const std::string& to, const std::string& result) {
    const std::unique_ptr<qent::writes::Writer> writer = qent::writes::MakeWriter(qent::engine::WriteMode::kReal);
    const auto start = Clock::now();
    if (microseconds >= 0) qent::platform::DieAfterMicroseconds(microseconds);
    const bool copied = writer->CopyReplacing(from, to);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    if (microseconds < 0) std::ofstream(result, std::ios::binary) << took.count();
    return kReturned + (copied ? 1 : 0);
}

#ifndef _WIN32
int WithinMemory(size_t mebibytes, const std::string& dir, const std::string& name) {
    const rlimit limit = {mebibytes << 20, mebibytes << 20};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 2;
    return static_cast<int>(qent::test::ExitOfSetDefaults(QentSetResourceDefault(dir.c_str(), name.c_str())));
}
#endif

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "rewrite" && argc == 7) return Rewrite(argv[2], argv[3], argv[4][0], std::atoi(argv[5]), argv[6]);
    if (mode == "hold" && argc == 5) return Hold(argv[2], argv[3], argv[4]);
    if (mode == "run" && argc == 6) return RunHook(argv[2], argv[3], argv[4], argv[5]);
    if (mode == "take" && argc == 3) return qent::test::TakeFileEveryWay(argv[2]);
    if (mode == "die-at" && argc == 5) return DieAt(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "pause-before-rename" && argc == 6) return PauseBeforeRename(argv[2], argv[3], argv[4], argv[5]);
    if (mode == "copy-dying-after" && argc == 6) return CopyDyingAfter(std::atoll(argv[2]), argv[3], argv[4], argv[5]);
#ifndef _WIN32
    if (mode == "within-memory" && argc == 5) return WithinMemory(std::strtoul(argv[2], nullptr, 10), argv[3], argv[4]);
#endif
    (void)std::fprintf(stderr,
                       "usage: qent_robust_child rewrite DIR NAME TAG ROUNDS RESULT | hold FILE HELD RELEASE |"
                       " run READY GO ARGUMENTS MESSAGES | take FILE | die-at DIR NAME STEPS |"
                       " pause-before-rename DIR NAME PAUSED GO-ON |"
                       " copy-dying-after MICROSECONDS FROM TO RESULT | within-memory MIB DIR NAME\n");
    return 64;
}
