/*
 * Holds design elements as list entries whose text is also the sort key, and applies group
 * operations to them. The group operations take a copy of the element pointers through Elements,
 * in list order, and call the elements one by one, so the order of the entries decides the
 * alignment reference and the sequence of the exports. The key is written by Add and again by the
 * two ordering methods, from the tab order or position the element has at that moment. During a
 * drag, CheckBounds relies on the elements' drag shadows and on the zone last logged by TDoc.
 */
#include "designer/TDocListBox.h"
#include "designer/TDoc.h"
#include "designer/TDocText.h"
#include "designer/TDragShadow.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentStreamErrors.h"
#include "platform/component/ComponentWriter.h"
#include "platform/component/TPanel.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"
#include <algorithm>

QOR_PROPERTY_DEFAULT(TDocListBox, Sorted, true);

namespace {

// The entries' geometry along one axis, so that one algorithm spaces both ways.
struct DocAxis {
    int (*start)(const TDoc&);
    int (*size)(const TDoc&);
    void (*moveTo)(TDoc&, int);
};

const DocAxis kDocVerticalAxis{[](const TDoc& e) { return e.Top(); }, [](const TDoc& e) { return e.Height(); },
                               [](TDoc& e, int top) { e.SetTop(top); }};
const DocAxis kDocHorizontalAxis{[](const TDoc& e) { return e.Left(); }, [](const TDoc& e) { return e.Width(); },
                                 [](TDoc& e, int left) { e.SetLeft(left); }};

// The list comes by value, so the sort leaves the caller's order alone; the stable sort keeps list
// order among elements that start at the same dot.
void SpaceDocElementsEqually(QList<TDoc*> elements, const DocAxis& axis) {
    const int n = int(elements.size());
    if (n < 2) return;
    std::stable_sort(elements.begin(), elements.end(),
                     [&axis](const TDoc* a, const TDoc* b) { return axis.start(*a) < axis.start(*b); });
    int first = axis.start(*elements.front());
    int last = axis.start(*elements.front()) + axis.size(*elements.front());
    int total = 0;
    for (const TDoc* element : elements) {
        first = std::min(first, axis.start(*element));
        last = std::max(last, axis.start(*element) + axis.size(*element));
        total += axis.size(*element);
    }
    const int spare = last - first - total;
    // Three elements of size 10 at 0, 15 and 51 span 61 dots, so 31 are spare: the gap is 15 with
    // 1 left over, the second moves to 26 and the third stays at 51.
    const int gap = spare / (n - 1);
    int rest = spare % (n - 1);
    for (int k = 1; k < n; ++k) {
        const TDoc& before = *elements[k - 1];
        int start = axis.start(before) + axis.size(before) + gap;
        // The first gaps take one extra dot each until the remainder is used up, so rounding does
        // not pull the last element in.
        if (rest > 0) ++start;
        --rest;
        axis.moveTo(*elements[k], start);
    }
}

}  // namespace

TDocListBox::TDocListBox(QObject* owner) : QORListBox(owner) { SetSorted(true); }

void TDocListBox::SetSorted(bool sorted) {
    setSortingEnabled(sorted);
    if (sorted) sortItems();
}

// The zero padding makes the text sort agree with the numbers from 0 to 999: "007" comes before
// "012", while "7" would come after "12".
QString TDocListBox::DisplayText(const TDoc* element) {
    if (!element) return {};
    const std::optional<QString> caption = element->TabListCaption();
    if (!caption) return element->ClassName();
    return FormatFloat(QStringLiteral("000 "), element->TabOrder()) + *caption;
}

// Top leads the key and Left only breaks ties, so an element at Top 119 comes before one at Top
// 120 even if it lies further right.
QString TDocListBox::ReadingOrderText(const TDoc* element) {
    if (!element) return {};
    const std::optional<QString> caption = element->TabListCaption();
    if (!caption) return element->ClassName();
    return FormatFloat(QStringLiteral("0000 "), element->Top()) + QLatin1Char('x')
           + FormatFloat(QStringLiteral("0000 "), element->Left()) + *caption;
}

TDoc* TDocListBox::GetObjectA(int i) const { return qobject_cast<TDoc*>(ItemObject(i)); }

TDoc* TDocListBox::GetData(int i) const {
    TDoc* element = GetObjectA(i);
    return element && element->GetIsData() ? element : nullptr;
}

int TDocListBox::IndexOf(const TDoc* element) const {
    for (int i = 0; i < count(); ++i)
        if (ItemObject(i) == element) return i;
    return -1;
}

// The copy lets callers change elements in ways that alter the list while they loop. Entries
// without an element are left out, so an index here need not be the entry's row.
QList<TDoc*> TDocListBox::Elements() const {
    QList<TDoc*> elements;
    for (int i = 0; i < count(); ++i)
        if (TDoc* element = GetObjectA(i)) elements.append(element);
    return elements;
}

TDoc* TDocListBox::GotoObject(int i) {
    if (i < 0 || i >= count()) i = 0;
    if (count() > 0) setCurrentRow(i);
    return GetObjectA(i);
}

TDoc* TDocListBox::CurrentObject() const { return currentRow() < 0 ? nullptr : GetObjectA(currentRow()); }

// Steps through the entries without filtering for data elements. With nothing current, row -1
// leads to entry 0.
TDoc* TDocListBox::NextData() {
    if (count() == 0) return nullptr;
    const int next = currentRow() + 1;
    setCurrentRow(next >= count() ? 0 : next);
    return CurrentObject();
}

TDoc* TDocListBox::PrevData() {
    if (count() == 0) return nullptr;
    const int previous = currentRow() - 1;
    // With nothing current this is -2, which wraps to the last entry just as stepping back from
    // entry 0 does.
    setCurrentRow(previous < 0 ? count() - 1 : previous);
    return CurrentObject();
}

TDoc* TDocListBox::FindObjectAt(int x, int y) const {
    for (TDoc* element : Elements())
        if (x >= element->OffsetX1() && x <= element->OffsetX2() && y >= element->OffsetY1()
            && y <= element->OffsetY2())
            return element;
    return nullptr;
}

void TDocListBox::Add(TDoc* element) {
    if (!element || IndexOf(element) >= 0) return;
    AddItem(DisplayText(element), element);
}

void TDocListBox::Remove(TDoc* element) {
    const int index = IndexOf(element);
    // takeItem hands the item over to the caller, which must delete it; only the entry goes, not
    // the element.
    if (index >= 0) delete takeItem(index);
}

void TDocListBox::Select(TDoc* element) {
    if (element) element->SetSelected(true);
}

void TDocListBox::DeSelect(TDoc* element) {
    if (element) element->SetSelected(false);
}

void TDocListBox::DeSelectAll() {
    // Deselecting shortens the list under the loop, so entry 0 is fetched anew each time; an index
    // counting up would skip entries.
    while (count() > 0) {
        const int before = count();
        DeSelect(GetObjectA(0));
        // An entry that deselecting does not take out (its element belongs to another list)
        // is taken out here, so that the loop ends.
        if (count() == before) delete takeItem(0);
    }
}

void TDocListBox::Rewrite(QString (*textOf)(const TDoc*)) {
    // With sorting on, a new text could move its entry at once, and the loop could miss some
    // entries and rewrite others twice.
    setSortingEnabled(false);
    for (int i = 0; i < count(); ++i)
        if (const TDoc* element = GetObjectA(i)) item(i)->setText(textOf(element));
    SetSorted(true);
}

void TDocListBox::MakeTabOrder() { Rewrite(&TDocListBox::DisplayText); }

void TDocListBox::MakeTtyOrder() { Rewrite(&TDocListBox::ReadingOrderText); }

int TDocListBox::GetTopMost() const {
    const QList<TDoc*> elements = Elements();
    if (elements.isEmpty()) return 0;
    int most = elements.front()->Top();
    for (const TDoc* element : elements) most = std::min(most, element->Top());
    return most;
}

int TDocListBox::GetLeftMost() const {
    const QList<TDoc*> elements = Elements();
    if (elements.isEmpty()) return 0;
    int most = elements.front()->Left();
    for (const TDoc* element : elements) most = std::min(most, element->Left());
    return most;
}

int TDocListBox::GetRightMost() const {
    int most = 0;
    for (const TDoc* element : Elements()) most = std::max(most, element->GetRight());
    return most;
}

int TDocListBox::GetBottomMost() const {
    int most = 0;
    for (const TDoc* element : Elements()) most = std::max(most, element->GetBottom());
    return most;
}

void TDocListBox::AlignLeft() {
    const QList<TDoc*> elements = Elements();
    // The first element is the reference and is not set itself. With an empty list the loop does
    // not run, so elements[0] is not read.
    for (qsizetype i = 1; i < elements.size(); ++i) elements[i]->SetLeft(elements[0]->Left());
}

void TDocListBox::AlignRight() {
    const QList<TDoc*> elements = Elements();
    for (qsizetype i = 1; i < elements.size(); ++i) elements[i]->SetRight(elements[0]->GetRight());
}

void TDocListBox::AlignTop() {
    const QList<TDoc*> elements = Elements();
    for (qsizetype i = 1; i < elements.size(); ++i) elements[i]->SetTop(elements[0]->Top());
}

void TDocListBox::AlignBottom() {
    const QList<TDoc*> elements = Elements();
    for (qsizetype i = 1; i < elements.size(); ++i) elements[i]->SetBottom(elements[0]->GetBottom());
}

void TDocListBox::AlignVCenter() {
    const QList<TDoc*> elements = Elements();
    for (qsizetype i = 1; i < elements.size(); ++i) elements[i]->SetVCenter(elements[0]->GetVCenter());
}

void TDocListBox::AlignHCenter() {
    const QList<TDoc*> elements = Elements();
    for (qsizetype i = 1; i < elements.size(); ++i) elements[i]->SetHCenter(elements[0]->GetHCenter());
}

const QWidget* TDocListBox::ParentPanel() const { return qobject_cast<const TPanel*>(parentWidget()); }

void TDocListBox::VerticalCenterInParent() {
    const QWidget* page = ParentPanel();
    if (!page) return;
    // The group moves as one block: on a page 1000 high, elements reaching from 100 to 300 have
    // their middle at 200 and all move down by 300. The shift is worked out before the loop, as
    // each move can change the extremes.
    const int dy = page->height() / 2 - (GetBottomMost() + GetTopMost()) / 2;
    for (TDoc* element : Elements()) element->SetTop(element->Top() + dy);
}

void TDocListBox::HorizontalCenterInParent() {
    const QWidget* page = ParentPanel();
    if (!page) return;
    const int dx = page->width() / 2 - (GetRightMost() + GetLeftMost()) / 2;
    for (TDoc* element : Elements()) element->SetLeft(element->Left() + dx);
}

void TDocListBox::VerticalSpaceEqually() { SpaceDocElementsEqually(Elements(), kDocVerticalAxis); }

void TDocListBox::HorizontalSpaceEqually() { SpaceDocElementsEqually(Elements(), kDocHorizontalAxis); }

void TDocListBox::MatchRight(int x) {
    for (TDoc* element : Elements()) element->MatchRight(x);
}

void TDocListBox::MatchBottom(int y) {
    for (TDoc* element : Elements()) element->MatchBottom(y);
}

void TDocListBox::ChangeWidth(int width) {
    TDoc::LastLineWidth = width;
    for (TDoc* element : Elements()) element->ChangeWidth(width);
}

void TDocListBox::DragAllStart(bool visible) {
    for (TDoc* element : Elements()) {
        element->MakeDragShadow();
        if (TDragShadow* shadow = element->DragShadow()) shadow->SetVisible(visible);
    }
}

void TDocListBox::DragAllEnd() {
    for (TDoc* element : Elements()) element->KillDragShadow();
}

// The deltas add to the present bounds, so a caller passes the step since the last call, not the
// distance from the start of the drag.
void TDocListBox::DragAll(int dx, int dy, int dw, int dh) {
    for (TDoc* element : Elements()) {
        element->SetBounds(element->Left() + dx, element->Top() + dy, element->Width() + dw,
                           element->Height() + dh);
        CheckBounds(element);
    }
}

void TDocListBox::CheckBounds(TDoc* element) {
    if (!element) return;
    if (element->Left() < 0) element->SetLeft(0);
    if (element->Top() < 0) element->SetTop(0);
    const TDragShadow* shadow = element->DragShadow();
    const int zone = TDoc::LastLocationLogged;
    // Left 100 and width 3 dragged by dx 5 and dw -5 ask for left 105 and width -2. The width
    // becomes 1, and for a drag of the left edge the right edge is put back at the shadow's, since
    // the element would otherwise be pushed along.
    if (element->Width() <= 0) {
        element->SetWidth(1);
        if (shadow && (zone == 5 || zone == 9 || zone == 8)) element->SetRight(shadow->GetRight());
    }
    if (element->Height() <= 0) {
        element->SetHeight(1);
        if (shadow && (zone == 2 || zone == 9 || zone == 6)) element->SetBottom(shadow->GetBottom());
    }
    if (const QWidget* page = ParentPanel()) {
        if (element->GetRight() > page->width()) element->SetRight(page->width());
        if (element->GetBottom() > page->height()) element->SetBottom(page->height());
    }
}

void TDocListBox::ChangeCase(bool upper) {
    for (TDoc* element : Elements()) {
        // inherits also accepts classes derived from TDocText, such as TDocDotLine and
        // TDocLabeledBlank.
        if (!element->inherits("TDocText")) continue;
        const QString text = element->Text();
        element->SetText(upper ? text.toUpper() : text.toLower());
    }
}

void TDocListBox::MakeUpperCase() { ChangeCase(true); }

void TDocListBox::MakeLowerCase() { ChangeCase(false); }

void TDocListBox::ChangeDataFonts(const TFont& font) {
    for (TDoc* element : Elements()) {
        if (!IsData(element)) continue;
        if (auto* text = qobject_cast<TDocText*>(element)) {
            // The copy ends with this block, so SetFont must take what it needs during the call.
            TFont copy(font.Font(), font.Color());
            text->SetFont(&copy);
        }
    }
}

bool TDocListBox::SaveTo(const QString& fileName, QString* message) const {
    const QList<TDoc*> elements = Elements();
    if (elements.isEmpty()) return true;
    qor::AtomicFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (message) *message = file.Error();
        return false;
    }
    // The writer lives only inside the try block and is gone before Commit. A failing element
    // leaves through the catch without a Commit; exceptions of types other than Exception pass on
    // to the caller.
    try {
        qor::ComponentWriter writer(file);
        for (TDoc* element : elements) element->Save(writer);
    } catch (const Exception& error) {
        if (message) *message = error.Message;
        return false;
    }
    if (!file.Commit()) {
        if (message) *message = file.Error();
        return false;
    }
    return true;
}

void TDocListBox::MakeDoc(QTextStream& file) {
    // The counter is shared with MakeDat, so one export must finish before the other starts.
    TDoc::DDLineNo = 0;
    for (TDoc* element : Elements()) element->SaveDoc(file);
}

void TDocListBox::MakeDat(QTextStream& file) {
    TDoc::DDLineNo = 0;
    for (TDoc* element : Elements()) element->SaveDat(file);
}

void TDocListBox::MakePCL(TPCLFile* pcl) {
    for (TDoc* element : Elements()) element->SavePCL(pcl);
}

namespace TDocListBoxUnit {
void Register() { qor::RegisterComponents<TDocListBox>(qor::palette::Extra); }
}  // namespace TDocListBoxUnit
QOR_REGISTER_UNIT(TDocListBoxUnit::Register);
