#include "platform/report/ReportPage.h"

namespace qor {

bool IsPaperSize(const QSizeF& inches)
{
    // Written so that a NaN side fails every comparison and is refused.
    const auto fits = [](double side) { return side > 0 && side <= kLargestPaperInches; };
    return fits(inches.width()) && fits(inches.height());
}

int ReportPage::FontIndex(const QFont& font)
{
    for (size_t i = fonts.size(); i-- > 0;)
        if (fonts[i] == font)
            return int(i);
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

}  // namespace qor
