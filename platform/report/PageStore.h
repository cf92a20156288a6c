#pragma once
// A sink that keeps every page: for tests and for outputs that need all pages at once.
#include "platform/report/PageSink.h"
#include <vector>

namespace qor {

class PageStore : public PageSink {
public:
    bool BeginJob(const ReportJob& job) override { job_ = job; pages_.clear(); return true; }
    bool AddPage(ReportPage&& page) override { pages_.push_back(std::move(page)); return true; }
    bool EndJob() override { return true; }
    QString Error() const override { return {}; }

    const ReportJob& Job() const { return job_; }
    const std::vector<ReportPage>& Pages() const { return pages_; }
    std::vector<ReportPage> TakePages() { return std::move(pages_); }

private:
    ReportJob job_;
    std::vector<ReportPage> pages_;
};

}  // namespace qor
