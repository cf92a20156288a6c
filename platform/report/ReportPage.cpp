#include "platform/report/ReportPage.h"

namespace qor {

int ReportPage::FontIndex(const QFont& font)
{
    for (size_t i = fonts.size(); i-- > 0;)
        if (fonts[i] == font)
            return int(i);
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

}  // namespace qor
