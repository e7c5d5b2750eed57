// The writer of a real call: a settings file is replaced through a new file in its folder, so that
// its name holds the old bytes or the new ones at every instant; where no new file can be made
// there, it is rewritten in place.
#ifndef QENT_WRITES_REAL_WRITER_H
#define QENT_WRITES_REAL_WRITER_H

#include <memory>
#include <string>

#include "writes/writer.h"

namespace qent::writes {

class RealWriter final : public Writer {
public:
    bool IsDryRun() const override { return false; }
    std::shared_ptr<const std::string> Planned(const std::string&) const override { return nullptr; }
    RewriteResult Rewrite(const std::string& path, const writes::Rewrite& rewrite) override;
    bool CopyReplacing(const std::string& from, const std::string& to) override;
    // Units that write one file run one after the other, so writers of distinct units share
    // nothing but the count.
    std::unique_ptr<Writer> ForUnit() const override;
};

}  // namespace qent::writes

#endif
