#include "platform/fault_injection.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "held_file_steps.h"
#include "platform/platform.h"

namespace qent::platform {
namespace {

// A count of steps or calls before the one that fails: -1 when none is to fail.
class Countdown {
public:
    void Arm(int steps) {
        left_ = -1;
        left_ = steps;
    }
    // True for the one step that the count reaches.
    bool Reached() {
        // Armed with 2, two calls take the count to 1 and 0 and return false; the third takes it
        // to -1 and returns true. A failed exchange reloads `left`, so threads that race each take
        // a different count.
        int left = left_.load();
        while (left >= 0) {
            if (left_.compare_exchange_weak(left, left - 1)) return left == 0;
        }
        return false;
    }

private:
    std::atomic<int> left_{-1};
};

Countdown heldSteps;
std::atomic<bool> heldStepKills{false};
Countdown platformCalls;

std::mutex failedLock;
std::optional<FailedCall> failed;

// The unit of work that the thread's calls count for, set by platform::UnitScope.
thread_local std::optional<size_t> currentUnit;

// The calls of each unit since FailUnitCallAfter, and the call of a unit that is to fail.
struct UnitCall {
    size_t unit;
    size_t call;  // from 0
};
std::mutex unitLock;
std::map<size_t, size_t> unitCalls;
std::optional<UnitCall> unitFailure;

// Counts the call about to run for the calling thread's unit; true when it is the one to fail.
bool UnitCallFails() {
    if (!currentUnit) return false;
    const std::lock_guard<std::mutex> lock(unitLock);
    const size_t call = unitCalls[*currentUnit]++;
    if (!unitFailure || unitFailure->unit != *currentUnit || unitFailure->call != call) return false;
    unitFailure.reset();
    return true;
}

std::atomic<bool> recording{false};
std::mutex recordLock;
std::vector<FailedCall> record;

void Keep(PlatformCall kind, std::string subject) {
    const std::lock_guard<std::mutex> lock(recordLock);
    if (recording) record.push_back(FailedCall{kind, std::move(subject), currentUnit});
}

struct Pause {
    std::string reached;  // made when the pause begins
    std::string proceed;  // waited for
};
std::mutex pauseLock;
std::optional<Pause> pause;

void InjectAfter(int operations, bool kills) {
    heldSteps.Arm(-1);
    heldStepKills = kills;
    heldSteps.Arm(operations);
}

void NoteFailed(PlatformCall kind, std::string_view subject) {
    const std::lock_guard<std::mutex> lock(failedLock);
    failed = FailedCall{kind, std::string(subject), currentUnit};
}

}  // namespace

void FailHeldFileOperationAfter(int operations) {
    InjectAfter(operations, false);
}

void DieAtHeldFileOperationAfter(int operations) {
    InjectAfter(operations, true);
}

void PauseBeforeRenameUntil(const std::string& reached, const std::string& proceed) {
    const std::lock_guard<std::mutex> lock(pauseLock);
    pause.reset();
    if (!reached.empty()) pause = Pause{reached, proceed};
}

void DieAfterMicroseconds(long long microseconds) {
    std::thread([microseconds] {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
        detail::DieAbruptly();
    }).detach();
}

void FailPlatformCallAfter(int calls) {
    {
        // Cleared before the count is armed, so that an earlier failure is not reported as the new
        // one.
        const std::lock_guard<std::mutex> lock(failedLock);
        failed.reset();
    }
    platformCalls.Arm(calls);
}

std::optional<FailedCall> FailedPlatformCall() {
    const std::lock_guard<std::mutex> lock(failedLock);
    return failed;
}

void RecordPlatformCalls() {
    const std::lock_guard<std::mutex> lock(recordLock);
    record.clear();
    recording = true;
}

std::vector<FailedCall> TakeRecordedPlatformCalls() {
    const std::lock_guard<std::mutex> lock(recordLock);
    recording = false;
    return std::exchange(record, {});
}

// A record that memory runs short for misses the call; the call itself goes on as without one.
void detail::NotePlatformCall(PlatformCall kind, std::string_view path, std::string_view suffix) {
    if (!recording) return;
    try {
        Keep(kind, std::string(path) + std::string(suffix));
    } catch (const std::bad_alloc&) {
    }
}

void detail::NotePlatformCall(PlatformCall kind, std::wstring_view path, std::string_view suffix) {
    if (!recording) return;
    try {
        std::string narrow;
        for (const wchar_t c : path) narrow += c < 0x80 ? static_cast<char>(c) : '?';
        narrow += suffix;
        Keep(kind, std::move(narrow));
    } catch (const std::bad_alloc&) {
    }
}

UnitScope::UnitScope(size_t unit) : previous_(currentUnit) {
    currentUnit = unit;
}

UnitScope::~UnitScope() {
    currentUnit = previous_;
}

std::optional<size_t> CurrentUnit() {
    return currentUnit;
}

void FailUnitCallAfter(size_t unit, int calls) {
    {
        const std::lock_guard<std::mutex> lock(failedLock);
        failed.reset();
    }
    const std::lock_guard<std::mutex> lock(unitLock);
    unitCalls.clear();
    unitFailure.reset();
    if (calls >= 0) unitFailure = UnitCall{unit, static_cast<size_t>(calls)};
}

size_t UnitCallCount(size_t unit) {
    const std::lock_guard<std::mutex> lock(unitLock);
    const auto found = unitCalls.find(unit);
    return found == unitCalls.end() ? 0 : found->second;
}

bool detail::HeldFileStepFails() {
    if (heldSteps.Reached()) {
        if (heldStepKills) DieAbruptly();
        SetInjectedError();
        return true;
    }
    // A step failed by heldSteps has returned above and uses up no platform call.
    return PlatformCallFails(PlatformCall::kHeldFileStep, {});
}

void detail::PauseBeforeRename() {
    std::optional<Pause> now;
    {
        const std::lock_guard<std::mutex> lock(pauseLock);
        // Taking the request out makes it serve one rename, and the lock is released before the
        // wait, so that a new request is not blocked meanwhile.
        now.swap(pause);
    }
    if (!now) return;
    std::ofstream(now->reached, std::ios::binary) << "1";
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!std::ifstream(now->proceed) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool detail::PlatformCallFails(PlatformCall kind, std::string_view subject) {
    NotePlatformCall(kind, subject);
    // Both counts take every call, whichever of them makes it fail.
    const bool unitFails = UnitCallFails();
    if (!platformCalls.Reached() && !unitFails) return false;
    NoteFailed(kind, subject);
    SetInjectedError();
    return true;
}

}  // namespace qent::platform
