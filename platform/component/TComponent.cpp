#include "platform/component/TComponent.h"
#include <QLayout>
#include <QPointer>
#include <QVariant>

namespace {

const char* const kOwnerProperty = "qorOwner";

// Kept as a child of an owner: the objects it owns that live under another visual parent.
// Destroyed with the owner, it frees those that their visual parent has not freed already.
class OwnerLinks : public QObject {
public:
    explicit OwnerLinks(QObject* owner) : QObject(owner) {}
    ~OwnerLinks() override {
        const QList<QPointer<QObject>> owned = owned_;
        owned_.clear();
        for (const QPointer<QObject>& object : owned) delete object.data();
    }
    void Add(QObject* object) {
        if (!Contains(object)) owned_.append(object);
    }
    void Remove(QObject* object) { owned_.removeAll(object); }
    bool Contains(QObject* object) const { return owned_.contains(object); }
    QList<QObject*> Owned() const {
        QList<QObject*> live;
        for (const QPointer<QObject>& object : owned_)
            if (object) live.append(object.data());
        return live;
    }

private:
    QList<QPointer<QObject>> owned_;
};

OwnerLinks* LinksOf(const QObject* owner, bool create) {
    for (QObject* child : owner->children())
        if (auto* links = dynamic_cast<OwnerLinks*>(child)) return links;
    return create ? new OwnerLinks(const_cast<QObject*>(owner)) : nullptr;
}

QObject* RecordedOwner(const QObject* object) {
    return object->property(kOwnerProperty).value<QObject*>();
}

bool IsInternalChild(const QObject* child) {
    return dynamic_cast<const OwnerLinks*>(child) || qobject_cast<const QLayout*>(child)
           || child->objectName().startsWith(QLatin1String("qt_"));
}

}  // namespace

TComponent::TComponent(QObject* owner) : QObject(owner) {}

TComponent::~TComponent() = default;

QList<QObject*> TComponent::Components() const { return qor::OwnedComponents(this); }

QObject* TComponent::FindComponent(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    for (QObject* component : Components())
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0) return component;
    return nullptr;
}

namespace qor {

QObject* OwnerOf(const QObject* object) {
    if (!object) return nullptr;
    if (QObject* owner = RecordedOwner(object)) return owner;
    return object->parent();
}

void SetOwner(QObject* object, QObject* owner) {
    if (!object) return;
    if (QObject* previous = RecordedOwner(object))
        if (OwnerLinks* links = LinksOf(previous, false)) links->Remove(object);
    object->setProperty(kOwnerProperty, QVariant());
    // An owner that is also the visual parent frees the object through Qt already.
    if (!owner || owner == object->parent()) return;
    object->setProperty(kOwnerProperty, QVariant::fromValue(owner));
    LinksOf(owner, true)->Add(object);
}

QList<QObject*> OwnedComponents(const QObject* owner) {
    QList<QObject*> owned;
    if (!owner) return owned;
    for (QObject* child : owner->children()) {
        if (IsInternalChild(child)) continue;
        const QObject* recorded = RecordedOwner(child);
        if (!recorded || recorded == owner) owned.append(child);
    }
    if (const OwnerLinks* links = LinksOf(owner, false))
        for (QObject* object : links->Owned())
            if (!owned.contains(object)) owned.append(object);
    return owned;
}

void NotifyLoaded(QObject* object) {
    if (auto* loadable = dynamic_cast<Loadable*>(object)) loadable->Loaded();
}

void NotifyLoadedTree(QObject* owner) {
    if (!owner) return;
    for (QObject* component : OwnedComponents(owner)) NotifyLoadedTree(component);
    // Qt's own holders are no components, but what lies on them is: the pages of a tab widget
    // sit in its page stack.
    for (QObject* child : owner->children())
        if (child->isWidgetType() && IsInternalChild(child)) NotifyLoadedTree(child);
    NotifyLoaded(owner);
}

}  // namespace qor
