#pragma once
// A list box whose items each carry a check box: the host fills the texts, the user ticks the
// ones to work on, and the code reads the texts and their check states.
#include "platform/component/Loadable.h"
#include <QListWidget>

class TCheckListBox : public QListWidget, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TCheckListBox(QObject* owner = nullptr);

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    int ItemCount() const { return count(); }
    // The item's text; empty for an index out of range.
    QString Item(int index) const;
    // Adds an unchecked item; returns its index.
    int AddItem(const QString& text);
    void Clear() { clear(); }
    // False for an index out of range.
    bool Checked(int index) const;
    // Nothing for an index out of range.
    void SetChecked(int index, bool checked);

private:
    int tag_ = 0;
};
