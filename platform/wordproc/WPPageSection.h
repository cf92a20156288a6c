#pragma once

namespace qor {

// Page geometry of the control's section, in twips.
struct WPPageSection {
    int PageWidth = 12240;
    int PageHeight = 15840;
    int LeftMargin = 1440;
    int RightMargin = 1440;
    int TopMargin = 1440;
    int BottomMargin = 1440;
    bool operator==(const WPPageSection&) const = default;
};

}  // namespace qor
