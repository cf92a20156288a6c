#pragma once
// A sink that keeps every page in memory: for tests and short reports that are read back.
#include "platform/report/PageSink.h"
#include "platform/report/PageSource.h"
#include <vector>

namespace qor {

class PageStore : public PageSink, public PageSource {
public:
    bool BeginJob(const ReportJob& job) override { job_ = job; pages_.clear(); return true; }
    bool AddPage(ReportPage&& page) override { pages_.push_back(std::move(page)); return true; }
    bool EndJob() override { return true; }
    QString Error() const override { return {}; }

    int PageCount() const override { return int(pages_.size()); }
    ReportPage Page(int number) const override
    {
        return number >= 1 && number <= PageCount() ? pages_[size_t(number - 1)] : ReportPage();
    }

    const ReportJob& Job() const { return job_; }
    const std::vector<ReportPage>& Pages() const { return pages_; }

private:
    ReportJob job_;
    std::vector<ReportPage> pages_;
};

}  // namespace qor
