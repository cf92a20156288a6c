#pragma once
// The component: a QObject whose owner frees it. For non-visual components the owner is the
// QObject parent. Controls (widgets) have a visual parent that may differ from their owner;
// qor::SetOwner records the owner so that the owner's Components() walk reaches them.
#include "platform/component/Loadable.h"
#include <QList>
#include <QObject>
#include <QString>

class TComponent : public QObject, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TComponent(QObject* owner = nullptr);
    ~TComponent() override;

    QObject* Owner() const { return parent(); }
    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // Every component this one owns, whatever its visual parent.
    QList<QObject*> Components() const;
    int ComponentCount() const { return Components().size(); }
    QObject* FindComponent(const QString& name) const;  // case-insensitive

    // Called once by whoever builds or streams the component, after its properties are set.
    void Loaded() override {}

private:
    int tag_ = 0;
};

namespace qor {
// The owner of any object: the recorded owner of a control, else the QObject parent.
QObject* OwnerOf(const QObject* object);
// Records the owner of a control whose visual parent differs; the owner frees it unless its
// visual parent does first.
void SetOwner(QObject* object, QObject* owner);
// Every object owned by owner (children that have no other recorded owner, plus recorded ones).
QList<QObject*> OwnedComponents(const QObject* owner);
}  // namespace qor
