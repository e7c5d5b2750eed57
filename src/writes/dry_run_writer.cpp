#include "writes/dry_run_writer.h"

#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace qent::writes {

namespace {

using engine::WriteFailure;

// The file's bytes into `content`, read as the real writer reads them; why they cannot be had, or
// kNone.
WriteFailure ReadFile(const std::string& path, std::optional<std::string>& content) {
    const WriteFailure failure = Guarded([&] { content = platform::ReadWholeFile(path); });
    // Windows lets nobody read a file that another program holds.
    return failure == WriteFailure::kNone && !content ? FailureOf(platform::LastFileError(), true) : failure;
}

}  // namespace

std::shared_ptr<const std::string> DryRunWriter::Planned(const std::string& path) const {
    const std::lock_guard<std::mutex> held(plans_->lock);
    const auto found = plans_->planned.find(path);
    return found == plans_->planned.end() ? nullptr : found->second;
}

std::unique_ptr<Writer> DryRunWriter::ForUnit() const {
    auto writer = std::make_unique<DryRunWriter>();
    writer->plans_ = plans_;
    writer->keepsReplaced_ = true;
    writer->CountWith(*this);
    return writer;
}

bool DryRunWriter::UndoPlans() {
    const std::lock_guard<std::mutex> held(plans_->lock);
    for (auto replaced = replaced_.rbegin(); replaced != replaced_.rend(); ++replaced) {
        if (replaced->second)
            plans_->planned[replaced->first] = std::move(replaced->second);
        else
            plans_->planned.erase(replaced->first);
    }
    replaced_.clear();
    return true;
}

// The new bytes are planned whenever the file can be read; a file that a real write could not
// hold (read-only, held by another program) is told as well.
RewriteResult DryRunWriter::Rewrite(const std::string& path, const writes::Rewrite& rewrite) {
    RewriteResult result;
    const std::shared_ptr<const std::string> planned = Planned(path);
    std::optional<std::string> read;
    if (!planned) {
        result.failure = ReadFile(path, read);
        Opened(path, read.has_value());
        if (result.failure != WriteFailure::kNone) return result;
    }
    if (!platform::HeldFile::CanHold(path)) result.failure = FailureOf(platform::LastFileError(), true);
    const std::string_view old = planned ? std::string_view(*planned) : std::string_view(*read);
    std::string after;
    StringSink out(after);
    const WriteFailure made = Guarded([&] { rewrite(old, out); });
    if (made != WriteFailure::kNone) {
        result.failure = made;
        return result;
    }
    result.done = true;
    result.differs = after != old;
    if (!result.differs) return result;
    const size_t sizeBefore = old.size();
    // The old bytes go with the change only to a sink that wants them.
    std::optional<std::string> before;
    if (WantsBytes()) result.afterWrite = Guarded([&] { before = read ? std::move(read) : std::string(old); });
    const WriteFailure noted = Plan(path, true, sizeBefore, std::move(before), std::move(after));
    if (result.afterWrite == WriteFailure::kNone) result.afterWrite = noted;
    return result;
}

// A copy can be made when its source can be read and the destination's folder is there.
bool DryRunWriter::CopyReplacing(const std::string& from, const std::string& to) {
    std::optional<std::string> source = ReadIfAny(from);
    Opened(from, source.has_value());
    const size_t separator = to.find_last_of("\\/");
    if (!source || !platform::IsFolder(separator == std::string::npos ? "." : to.substr(0, separator))) return false;
    const std::shared_ptr<const std::string> planned = Planned(to);
    std::optional<std::string> before = planned ? std::optional<std::string>(*planned) : ReadIfAny(to);
    if (!planned) Opened(to, before.has_value());
    if (before == source) return true;
    const bool existed = before.has_value();
    const size_t sizeBefore = existed ? before->size() : 0;
    if (!WantsBytes()) before.reset();
    Plan(to, existed, sizeBefore, std::move(before), std::move(*source));
    return true;
}

WriteFailure DryRunWriter::Plan(const std::string& path, bool existed, size_t sizeBefore,
                                std::optional<std::string> before, std::string after) {
    auto bytes = std::make_shared<const std::string>(std::move(after));
    {
        const std::lock_guard<std::mutex> held(plans_->lock);
        std::shared_ptr<const std::string>& plan = plans_->planned[path];
        if (keepsReplaced_) replaced_.emplace_back(path, plan);
        plan = bytes;
    }
    const size_t sizeAfter = bytes->size();
    // The planned bytes are kept for the later reads of the call anyway; a sink that wants bytes
    // shares them.
    return Note(path, existed, sizeBefore, sizeAfter, std::move(before), std::move(bytes), false);
}

}  // namespace qent::writes
