// The units of a run on threads of qent's own: each unit's findings, reached lines and changes are
// kept until every unit before it has been told, then handed to the run's sink on the thread that
// runs the engine, so that the sink hears what a run on one thread tells, in the same order.
#ifndef QENT_CLI_UNIT_THREADS_H
#define QENT_CLI_UNIT_THREADS_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine.h"

namespace qent::cli {

// The most threads that --jobs may ask for.
constexpr size_t kMostJobs = 64;

class UnitThreads final : public engine::UnitExecutor {
public:
    // Starts up to `threads` threads; one that cannot be started makes fewer (Threads() says how
    // many), down to none, when a face had better run without an executor.
    UnitThreads(engine::FindingSink& sink, size_t threads);
    ~UnitThreads();
    UnitThreads(const UnitThreads&) = delete;
    UnitThreads& operator=(const UnitThreads&) = delete;

    size_t Threads() const { return threads_.size(); }

    void Execute(const engine::UnitOfWork& unit, const std::vector<std::string>& fileKeys, Work work) override;
    void Finish() override;

private:
    struct Unit;
    class Kept;

    void Serve();
    End Attempt(Unit& unit);
    void RunAlone(std::unique_lock<std::mutex>& lock, Unit& unit);
    // Waits for the oldest unit not yet told to finish, and tells the sink all it kept.
    void TellOldest(std::unique_lock<std::mutex>& lock);

    engine::FindingSink& sink_;
    size_t window_ = 0;  // how many units may wait to be told
    std::mutex lock_;
    std::condition_variable queued_, finished_;
    std::deque<std::shared_ptr<Unit>> toStart_, toTell_;
    // The last unit handed over that may touch each file, until the pass ends.
    std::map<std::string, std::shared_ptr<Unit>> lastOfFile_;
    bool stopping_ = false;
    size_t running_ = 0;  // units whose work is under way
    bool alone_ = false;  // a unit runs alone: none starts
    std::vector<std::thread> threads_;
};

}  // namespace qent::cli

#endif
