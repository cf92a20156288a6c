#pragma once
// Pages that can be read in any order, as a preview or a printer with a page range needs them.
#include "platform/report/ReportPage.h"

namespace qor {

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int PageCount() const = 0;
    // Page 1 to PageCount(); an empty page outside that range.
    virtual ReportPage Page(int number) const = 0;
};

}  // namespace qor
