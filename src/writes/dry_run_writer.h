// The writer of a dry run: it writes nothing anywhere and keeps each new content in memory, where
// the later reads of the same call find it.
#ifndef QENT_WRITES_DRY_RUN_WRITER_H
#define QENT_WRITES_DRY_RUN_WRITER_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "writes/writer.h"

namespace qent::writes {

class DryRunWriter final : public Writer {
public:
    bool IsDryRun() const override { return true; }
    std::shared_ptr<const std::string> Planned(const std::string& path) const override;
    RewriteResult Rewrite(const std::string& path, const writes::Rewrite& rewrite) override;
    bool CopyReplacing(const std::string& from, const std::string& to) override;
    // Shares the planned contents: units that plan one file run one after the other, but the map
    // that holds every file's plan is guarded for units of other files beside them.
    std::unique_ptr<Writer> ForUnit() const override;

protected:
    bool UndoPlans() override;

private:
    struct Plans {
        std::mutex lock;
        std::map<std::string, std::shared_ptr<const std::string>> planned;
    };

    engine::WriteFailure Plan(const std::string& path, bool existed, size_t sizeBefore,
                              std::optional<std::string> before, std::string after);

    std::shared_ptr<Plans> plans_ = std::make_shared<Plans>();
    // What this writer planned over, in order, so that Undo can put it back: each path with the
    // plan it replaced (null: none). Kept only for a writer made for a unit.
    std::vector<std::pair<std::string, std::shared_ptr<const std::string>>> replaced_;
    bool keepsReplaced_ = false;
};

}  // namespace qent::writes

#endif
