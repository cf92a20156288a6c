#include "designer/TDocListBox.h"
#include "designer/TDoc.h"
#include "designer/TDragShadow.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TPanel.h"

QOR_PROPERTY_DEFAULT(TDocListBox, Sorted, true);

TDocListBox::TDocListBox(QObject* owner) : QORListBox(owner) { SetSorted(true); }

void TDocListBox::SetSorted(bool sorted) {
    setSortingEnabled(sorted);
    if (sorted) sortItems();
}

TDoc* TDocListBox::GetObjectA(int i) const { return qobject_cast<TDoc*>(ItemObject(i)); }

QString TDocListBox::DisplayText(const TDoc* element) { return element ? element->ClassName() : QString(); }

int TDocListBox::IndexOf(const TDoc* element) const {
    for (int i = 0; i < count(); ++i)
        if (ItemObject(i) == element) return i;
    return -1;
}

void TDocListBox::Add(TDoc* element) {
    if (!element || IndexOf(element) >= 0) return;
    AddItem(DisplayText(element), element);
}

void TDocListBox::Remove(TDoc* element) {
    const int index = IndexOf(element);
    if (index >= 0) delete takeItem(index);
}

void TDocListBox::Select(TDoc* element) {
    if (element) element->SetSelected(true);
}

void TDocListBox::DeSelect(TDoc* element) {
    if (element) element->SetSelected(false);
}

void TDocListBox::DeSelectAll() {
    while (count() > 0) {
        const int before = count();
        DeSelect(GetObjectA(0));
        // An entry that deselecting does not take out (its element belongs to another list)
        // is taken out here, so that the loop ends.
        if (count() == before) delete takeItem(0);
    }
}

void TDocListBox::DragAllStart(bool visible) {
    for (int i = 0; i < count(); ++i) {
        TDoc* element = GetObjectA(i);
        if (!element) continue;
        element->MakeDragShadow();
        if (TDragShadow* shadow = element->DragShadow()) shadow->SetVisible(visible);
    }
}

void TDocListBox::DragAllEnd() {
    for (int i = 0; i < count(); ++i)
        if (TDoc* element = GetObjectA(i)) element->KillDragShadow();
}

void TDocListBox::DragAll(int dx, int dy, int dw, int dh) {
    for (int i = 0; i < count(); ++i) {
        TDoc* element = GetObjectA(i);
        if (!element) continue;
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
    if (element->Width() <= 0) {
        element->SetWidth(1);
        if (shadow && (zone == 5 || zone == 9 || zone == 8)) element->SetRight(shadow->GetRight());
    }
    if (element->Height() <= 0) {
        element->SetHeight(1);
        if (shadow && (zone == 2 || zone == 9 || zone == 6)) element->SetBottom(shadow->GetBottom());
    }
    if (const auto* page = qobject_cast<const TPanel*>(parentWidget())) {
        if (element->GetRight() > page->width()) element->SetRight(page->width());
        if (element->GetBottom() > page->height()) element->SetBottom(page->height());
    }
}

namespace TDocListBoxUnit {
void Register() { qor::RegisterComponents<TDocListBox>(qor::palette::Extra); }
}  // namespace TDocListBoxUnit
QOR_REGISTER_UNIT(TDocListBoxUnit::Register);
