#pragma once
// A design page for element tests: a panel of 600 x 400 dots with a three-panel status bar and
// a selection list, and elements placed on it the way the page places them.
#include "designer/ElementPage.h"
#include "designer/TDoc.h"
#include "designer/TDocListBox.h"
#include "platform/component/TPanel.h"
#include "platform/component/TStatusBar.h"
#include <memory>
#include <vector>

namespace qor::test {

// Stands in for the design page: it gives its status bar to the elements placed on it, and a
// drag passing over it reaches the element being dragged, in page dots.
class StandInPage : public TPanel, public qor::ElementPage, public qor::DragTarget {
public:
    TStatusBar* bar = nullptr;
    TStatusBar* ElementStatusBar() const override { return bar; }
    void DragOver(QObject* source, int x, int y, bool& accept) override {
        accept = true;
        DragDrop(source, x, y);
    }
    void DragDrop(QObject* source, int x, int y) override {
        if (auto* element = qobject_cast<TDoc*>(source)) element->NewDragSpot(x, y);
    }
};

struct DesignSurface {
    TStatusBar bar;
    StandInPage page;
    TDocListBox* selection = new TDocListBox(&page);

    DesignSurface() {
        page.bar = &bar;
        page.resize(600, 400);
        selection->hide();
        for (int width : {100, 200, 200}) bar.AddPanel(width);
        page.show();
    }

    template <class Element = TDoc>
    Element& Place(int left, int top, int width = 65, int height = 65) {
        auto* element = new Element(&page);
        element->SetParent(&page);
        element->SetBounds(left, top, width, height);
        element->SetSelectionList(selection);
        return *element;
    }
};

}  // namespace qor::test
