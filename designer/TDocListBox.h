#pragma once
// The list of a design page's elements, kept sorted by each entry's text, with the element as
// the entry's object. A page keeps two: all its elements and the selected ones. The selection
// list moves and resizes its elements together while a drag runs, and keeps each within the
// page it stands on.
#include "controls/Qorlistbox.h"

class TDoc;

class TDocListBox : public QORListBox {
    Q_OBJECT
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TDocListBox(QObject* owner = nullptr);

    bool Sorted() const { return isSortingEnabled(); }
    void SetSorted(bool sorted);

    // The element of entry i; null past the end or when the entry holds no element.
    TDoc* GetObjectA(int i) const;
    int GetCount() const { return count(); }
    // The entry's text for the element.
    static QString DisplayText(const TDoc* element);

    // Lists the element; nothing for null or for an element listed already.
    void Add(TDoc* element);
    // Takes the element's entry out of the list.
    void Remove(TDoc* element);
    // Selects or deselects the element, which lists or unlists it in its page's selection.
    void Select(TDoc* element);
    void DeSelect(TDoc* element);
    void DeSelectAll();

    // A drag of the listed elements: each makes its drag shadow and shows it (or not), each
    // changes by the deltas and is kept within bounds, each removes its shadow.
    void DragAllStart(bool visible);
    void DragAllEnd();
    void DragAll(int dx, int dy, int dw, int dh);
    // Keeps the element on the page with a size of at least one dot; an element shrunk past
    // nothing while its left or top edge is dragged keeps the shadow's right or bottom edge.
    void CheckBounds(TDoc* element);

    // Where an element is listed; -1 when it is not.
    int IndexOf(const TDoc* element) const;
};
