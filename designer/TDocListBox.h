#pragma once
// The list of a design page's elements, kept sorted by each entry's text, with the element as
// the entry's object. A page keeps two: all its elements and the selected ones. Data elements
// and user texts list by their tab order, so the sorted list is the fill-time entry order;
// other elements follow by class name. The list also carries the designer's group operations
// (alignment, spacing, sizes, case, fonts), keeps elements on the page while a drag moves them,
// and drives the stream, text and PCL output of its elements in list order.
#include "controls/Qorlistbox.h"

class QFont;
class QTextStream;
class TDoc;
class TFont;
class TPCLFile;

class TDocListBox : public QORListBox {
    Q_OBJECT
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TDocListBox(QObject* owner = nullptr);

    bool Sorted() const { return isSortingEnabled(); }
    void SetSorted(bool sorted);

    // Entry texts: "007 " and the element's caption, or its class name; the reading-order text
    // puts its Top and Left first ("0120 x0300 Date of Death").
    static QString DisplayText(const TDoc* element);
    static QString ReadingOrderText(const TDoc* element);

    // Access.
    // The element of entry i; null past the end or when the entry holds no element.
    TDoc* GetObjectA(int i) const;
    // The element of entry i when it is a data element, else null.
    TDoc* GetData(int i) const;
    int GetCount() const { return count(); }
    // Where an element is listed; -1 when it is not.
    int IndexOf(const TDoc* element) const;
    // Makes entry i current (0 for an i out of range) and returns its element.
    TDoc* GotoObject(int i);
    TDoc* CurrentObject() const;
    // The next (previous) entry becomes current, wrapping around; null for an empty list.
    TDoc* NextData();
    TDoc* PrevData();
    // The first element whose printed box holds the point (edges included).
    TDoc* FindObjectAt(int x, int y) const;

    // Membership.
    // Lists the element; nothing for null or for an element listed already.
    void Add(TDoc* element);
    void Remove(TDoc* element);
    // Selects or deselects the element, which lists or unlists it in its page's selection.
    void Select(TDoc* element);
    void DeSelect(TDoc* element);
    void DeSelectAll();

    // Ordering: every entry's text written again from the elements' tab orders, or from their
    // positions, and sorted by it.
    void MakeTabOrder();
    void MakeTtyOrder();

    // Geometry, in dots; the alignments take entry 0 as the reference.
    int GetTopMost() const;
    int GetLeftMost() const;
    int GetRightMost() const;
    int GetBottomMost() const;
    void AlignLeft();
    void AlignRight();
    void AlignTop();
    void AlignBottom();
    void AlignVCenter();
    void AlignHCenter();
    void VerticalCenterInParent();
    void HorizontalCenterInParent();
    // Spreads the entries so that the gaps between them are equal, the outer ones staying.
    void VerticalSpaceEqually();
    void HorizontalSpaceEqually();
    void MatchRight(int x);
    void MatchBottom(int y);
    // The line thickness of new rules and shapes, and of every listed one.
    void ChangeWidth(int width);

    // A drag of the listed elements: each makes its drag shadow and shows it (or not), each
    // changes by the deltas and is kept within bounds, each removes its shadow.
    void DragAllStart(bool visible);
    void DragAllEnd();
    void DragAll(int dx, int dy, int dw, int dh);
    // Keeps the element on the page with a size of at least one dot; an element shrunk past
    // nothing while its left or top edge is dragged keeps the shadow's right or bottom edge.
    void CheckBounds(TDoc* element);

    // Content.
    void MakeUpperCase();
    void MakeLowerCase();
    // Every data element takes the font and its colour.
    void ChangeDataFonts(const TFont& font);

    // Writes every element as a record of a component stream. An empty list writes nothing and
    // leaves an existing file alone. False with a message when the file cannot be written; the
    // file is then as it was.
    bool SaveTo(const QString& fileName, QString* message = nullptr) const;
    // Reading goes through the page; the list reads nothing.
    void LoadFrom(const QString&) {}

    // The exports, in list order; the line counter of the text exports starts again at 0.
    void MakeDoc(QTextStream& file);
    void MakeDat(QTextStream& file);
    void MakePCL(TPCLFile* pcl);

private:
    QList<TDoc*> Elements() const;
    void Rewrite(QString (*textOf)(const TDoc*));
    void ChangeCase(bool upper);
    // The panel the list stands on (the page); null when it stands elsewhere.
    const QWidget* ParentPanel() const;
};
