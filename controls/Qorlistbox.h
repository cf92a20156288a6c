#pragma once
// A list box with several items selectable at once, whose selected items can be moved up or
// down one place as a block, or deleted.
#include "platform/component/Loadable.h"
#include <QListWidget>

class QORListBox : public QListWidget, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit QORListBox(QObject* owner = nullptr);

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // Items: texts with an attached object each (not owned).
    int ItemCount() const { return count(); }
    QString Item(int index) const;
    QObject* ItemObject(int index) const;
    int AddItem(const QString& text, QObject* object = nullptr);
    // Exchanges text and object of two items.
    void Exchange(int first, int second);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index); }

    void Loaded() override { qor::Loadable::Loaded(); }

    // The attached objects are not freed.
    void DeleteSelectedComponents();
    void MoveSelectedUp();
    void MoveSelectedDown();
    // The text of the current item; empty when none is current.
    QString GetSelection() const;

private:
    int tag_ = 0;
};
