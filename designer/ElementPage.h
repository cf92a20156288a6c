#pragma once
// What an element takes from the design page it is placed on. The page implements it; an
// element parented elsewhere has no status bar.
class TStatusBar;

namespace qor {

class ElementPage {
public:
    virtual ~ElementPage() = default;
    // The bar that shows the mouse position and the element under it; null when none.
    virtual TStatusBar* ElementStatusBar() const = 0;
};

}  // namespace qor
