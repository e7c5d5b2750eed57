/*
 * Opens one report for each order and passes the events of the run on to all of them, in the order
 * they were opened. Open comes first; it also fills files_, which owns the file streams that the
 * reports write to.
 */
#include "report/report_set.h"

#include <filesystem>

namespace qent::cli {

namespace {

// A plain target, without terminal, colour or planned counts. The values are positional, so they
// have to follow the field order of ReportTarget.
ReportTarget ToFile(std::ostream& out, const ReportTarget& standard) {
    return {out, false, 0, 0, standard.rootUri, standard.nodesFile, false, standard.quiet, standard.changesFail};
}

}  // namespace

bool ReportSet::Open(const std::vector<ReportOrder>& orders, const ReportTarget& standard, std::ostream& standardError,
                     std::string& error) {
    for (const ReportOrder& order : orders) {
        if (order.file.empty() && order.toStandardError) {
            reports_.push_back(MakeReport(order.format, ToFile(standardError, standard)));
            continue;
        }
        if (order.file.empty()) {
            ReportTarget target = ToFile(standard.out, standard);
            target.terminal = standard.terminal && order.format == ReportFormat::kText;
            target.colour = standard.colour && order.format == ReportFormat::kText;
            target.plannedResources = standard.plannedResources;
            target.plannedTasks = standard.plannedTasks;
            reports_.push_back(MakeReport(order.format, target));
            continue;
        }
        // Unbuffered: each line or document that a report flushes goes out in one write.
        auto file = std::make_unique<std::ofstream>();
        file->rdbuf()->pubsetbuf(nullptr, 0);
        // Truncates at once, so an existing file is emptied even if a later order fails to open.
        // Binary mode keeps "\n" a single byte on Windows.
        file->open(std::filesystem::u8path(order.file), std::ios::binary | std::ios::trunc);
        if (!*file) {
            error = "cannot write the report file " + order.file;
            return false;
        }
        // The report is given the stream before the pointer moves; the move leaves the stream
        // itself where it is, so a reference to it stays valid.
        reports_.push_back(MakeReport(order.format, ToFile(*file, standard)));
        files_.push_back(std::move(file));
    }
    return true;
}

void ReportSet::Start() {
    for (const std::unique_ptr<Report>& report : reports_) report->Start();
}

void ReportSet::Reach(const Place& place) {
    for (const std::unique_ptr<Report>& report : reports_) report->Reach(place);
}

bool ReportSet::NeedsPlaceNames() const {
    for (const std::unique_ptr<Report>& report : reports_)
        if (report->NeedsPlaceNames()) return true;
    return false;
}

void ReportSet::Add(const Entry& entry) {
    for (const std::unique_ptr<Report>& report : reports_) report->Add(entry);
}

void ReportSet::Finish(const RunSummary& summary) {
    for (const std::unique_ptr<Report>& report : reports_) report->Finish(summary);
}

}  // namespace qent::cli
