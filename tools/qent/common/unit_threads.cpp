#include "common/unit_threads.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <variant>

namespace qent::cli {

// What one unit told, kept in order until the units before it have been told. The sink's
// questions are answered by the run's sink, whose answers hold for the whole run.
class UnitThreads::Kept final : public engine::FindingSink {
public:
    explicit Kept(const engine::FindingSink& told) : told_(told) {}

    void Take(const engine::Finding& finding) override { said_.emplace_back(finding); }
    void Reached(const engine::Place& place) override { said_.emplace_back(place); }
    void Changed(const engine::FileChange& change) override { said_.emplace_back(change); }
    bool WantsChanges() const override { return told_.WantsChanges(); }
    bool WantsChangeBytes() const override { return told_.WantsChangeBytes(); }
    bool ReachesUncheckedTasks() const override { return told_.ReachesUncheckedTasks(); }

    void TellTo(engine::FindingSink& sink) {
        for (const Said& said : said_) {
            if (const auto* finding = std::get_if<engine::Finding>(&said))
                sink.Take(*finding);
            else if (const auto* place = std::get_if<engine::Place>(&said))
                sink.Reached(*place);
            else
                sink.Changed(std::get<engine::FileChange>(said));
        }
        said_.clear();
    }
    void Drop() { said_.clear(); }

private:
    using Said = std::variant<engine::Finding, engine::Place, engine::FileChange>;
    const engine::FindingSink& told_;
    std::vector<Said> said_;
};

struct UnitThreads::Unit {
    Unit(const engine::FindingSink& told, Work toRun, std::vector<std::string> keys)
        : kept(told), work(std::move(toRun)), fileKeys(std::move(keys)) {}
    Kept kept;
    Work work;
    std::vector<std::string> fileKeys;
    std::vector<std::shared_ptr<Unit>> after;  // the earlier units of its files, which run first
    bool done = false;
};

UnitThreads::UnitThreads(engine::FindingSink& sink, size_t threads) : sink_(sink) {
    threads_.reserve(threads);
    for (size_t started = 0; started < threads; ++started) {
        try {
            threads_.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    // A few units a thread wait to be told at most, so that a slow unit holds up no thread for long
    // and what is kept does not grow with the project.
    window_ = 4 * std::max<size_t>(threads_.size(), 1);
}

UnitThreads::~UnitThreads() {
    {
        const std::lock_guard<std::mutex> held(lock_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void UnitThreads::Serve() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !toStart_.empty(); });
        if (toStart_.empty()) return;
        const std::shared_ptr<Unit> unit = std::move(toStart_.front());
        toStart_.pop_front();
        // The units before it were started before it, so each of them runs or has run.
        finished_.wait(lock, [&] {
            return !alone_ && std::all_of(unit->after.begin(), unit->after.end(),
                                          [](const std::shared_ptr<Unit>& earlier) { return earlier->done; });
        });
        unit->after.clear();
        ++running_;
        lock.unlock();
        if (Attempt(*unit) == End::kShortOfMemory) {
            lock.lock();
            RunAlone(lock, *unit);
            lock.unlock();
        }
        unit->work = nullptr;  // lets the unit's line and writer go
        lock.lock();
        --running_;
        unit->done = true;
        finished_.notify_all();
    }
}

UnitThreads::End UnitThreads::Attempt(Unit& unit) {
    try {
        return unit.work(unit.kept);
    } catch (...) {
        // The unit reports what it cannot hold itself; a report that fails as well ends only this
        // unit, as it would end the run on one thread.
        return End::kDone;
    }
}

// Memory ran short while other units ran beside it: what it told goes, and it runs once more when
// no other unit runs, none starting until it is done.
void UnitThreads::RunAlone(std::unique_lock<std::mutex>& lock, Unit& unit) {
    --running_;
    finished_.notify_all();
    finished_.wait(lock, [&] { return !alone_; });
    alone_ = true;
    finished_.wait(lock, [&] { return running_ == 0; });
    ++running_;
    unit.kept.Drop();
    lock.unlock();
    Attempt(unit);
    lock.lock();
    alone_ = false;
    finished_.notify_all();
}

void UnitThreads::Execute(const engine::UnitOfWork& /*unit*/, const std::vector<std::string>& fileKeys, Work work) {
    if (threads_.empty()) {
        // With no thread of its own the unit runs alone on the engine's thread, as a run without
        // an executor runs it.
        Finish();
        Kept kept(sink_);
        if (work(kept) == End::kShortOfMemory) {
            kept.Drop();
            work(kept);
        }
        kept.TellTo(sink_);
        return;
    }
    auto unit = std::make_shared<Unit>(sink_, std::move(work), fileKeys);
    std::unique_lock<std::mutex> lock(lock_);
    while (toTell_.size() >= window_) TellOldest(lock);
    for (const std::string& key : unit->fileKeys) {
        std::shared_ptr<Unit>& last = lastOfFile_[key];
        if (last && !last->done) unit->after.push_back(last);
        last = unit;
    }
    toTell_.push_back(unit);
    toStart_.push_back(unit);
    lock.unlock();
    queued_.notify_one();
}

void UnitThreads::Finish() {
    std::unique_lock<std::mutex> lock(lock_);
    while (!toTell_.empty()) TellOldest(lock);
}

void UnitThreads::TellOldest(std::unique_lock<std::mutex>& lock) {
    const std::shared_ptr<Unit> unit = toTell_.front();
    finished_.wait(lock, [&] { return unit->done; });
    toTell_.pop_front();
    for (const std::string& key : unit->fileKeys) {
        const auto last = lastOfFile_.find(key);
        if (last != lastOfFile_.end() && last->second == unit) lastOfFile_.erase(last);
    }
    // The sink is the engine thread's alone: the lock guards only what the threads share.
    lock.unlock();
    unit->kept.TellTo(sink_);
    lock.lock();
}

}  // namespace qent::cli
