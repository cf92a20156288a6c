/*
 * Works out which property values of an object a stream must write. ChangedProperties takes the
 * published list of the object's class, reads each value and keeps those that differ from the
 * declared default or from what a freshly constructed object holds. Three tables, each built on
 * first use, carry the state: declared defaults, published lists and constructed values. The last
 * two are filled once per class and never refreshed.
 */
#include "platform/component/PropertyDefaults.h"
#include "platform/component/ClassRegistry.h"
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <dlfcn.h>
#include <exception>
#include <memory>

namespace qor {
namespace {

using DefaultKey = QPair<const QMetaObject*, QByteArray>;

// A function-local static, since defaults are declared by static initializers in other source
// files, which may run before this file's own statics are built.
QHash<DefaultKey, QVariant>& Defaults() {
    static QHash<DefaultKey, QVariant> defaults;
    return defaults;
}

int defaultsGeneration = 0;

// Qt's own classes live in Qt's libraries; their properties are not the system's published ones.
bool DeclaredByQt(const QMetaObject* cls) {
    // Finds the library file that holds the class's meta-object. This relies on Qt being linked as
    // shared libraries; a failed lookup counts as not Qt's.
    Dl_info info{};
    if (dladdr(static_cast<const void*>(cls), &info) == 0 || !info.dli_fname) return false;
    return QByteArray(info.dli_fname).contains("libQt6");
}

bool IsPublished(const QMetaProperty& property) {
    return property.isReadable() && property.isWritable() && property.isStored();
}

// The fallback is a copy because convert changes it in place: an int 1 declared for a bool
// property becomes true before the comparison. A default that cannot be converted counts as
// different, so the value is written.
bool SameValue(const QVariant& value, QVariant fallback, const QMetaProperty& property) {
    if (fallback.metaType() != property.metaType() && !fallback.convert(property.metaType()))
        return false;
    return value == fallback;
}

// Runs from the root class down. If a base publishes A and B and a child declares A again with
// STORED false, the list is B; a grandchild that publishes A once more gets B, A.
QList<QMetaProperty> CollectPublishedProperties(const QMetaObject& cls) {
    QList<const QMetaObject*> chain;
    for (const QMetaObject* c = &cls; c; c = c->superClass()) chain.prepend(c);
    QList<QMetaProperty> published;
    for (const QMetaObject* c : chain) {
        if (DeclaredByQt(c)) continue;
        // Starts at the offset because propertyCount includes inherited properties, which were
        // handled at their own class.
        for (int i = c->propertyOffset(); i < c->propertyCount(); ++i) {
            // A class that declares a property again decides whether it is published; it keeps
            // the place of the first declaration.
            const QMetaProperty property = c->property(i);
            const auto earlier = std::find_if(published.begin(), published.end(), [&property](const QMetaProperty& p) {
                return qstrcmp(p.name(), property.name()) == 0;
            });
            if (earlier == published.end()) {
                if (IsPublished(property)) published.append(property);
            } else if (IsPublished(property)) {
                *earlier = property;
            } else {
                published.erase(earlier);
            }
        }
    }
    return published;
}

// By property index.
using ValueTable = QHash<int, QVariant>;

bool HoldsComponent(const QMetaProperty& property) {
    return property.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// A constructor that fails leaves the class without known values.
std::unique_ptr<QObject> MakeForDefaults(const RegisteredClass& entry, QObject* owner) {
    try {
        return std::unique_ptr<QObject>(entry.create(owner));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Makes a temporary object through the registry and reads its published values. No values come
// back when the name is unregistered, or is registered for a different meta-object.
std::optional<ValueTable> ReadConstructedValues(const QObject& object) {
    const QMetaObject& cls = *object.metaObject();
    const RegisteredClass* entry = ClassRegistry::Instance().Find(QString::fromLatin1(cls.className()));
    if (!entry || entry->metaObject != &cls || !entry->create) return std::nullopt;
    // Declared before the made object so that it is destroyed after it; the other way round, the
    // owner would free the object first and the unique_ptr would free it again.
    TComponent scratchOwner;
    QObject* owner = OwnerOf(&object);
    const std::unique_ptr<QObject> made = MakeForDefaults(*entry, owner ? owner : &scratchOwner);
    if (!made) return std::nullopt;
    ValueTable values;
    for (const QMetaProperty& property : PublishedProperties(cls))
        if (!HoldsComponent(property)) values.insert(property.propertyIndex(), property.read(made.get()));
    return values;
}

// An empty result is remembered too, so a class that cannot be made is not tried again. The
// returned reference holds only until the next insertion into the table.
const std::optional<ValueTable>& ConstructedValues(const QObject& object) {
    static QHash<const QMetaObject*, std::optional<ValueTable>> known;
    static QSet<const QMetaObject*> making;  // a constructor that streams an object of its class
    static const std::optional<ValueTable> none;
    const QMetaObject* cls = object.metaObject();
    const auto found = known.constFind(cls);
    if (found != known.constEnd()) return *found;
    // Reached when the constructor being run asks for its own class's values; answering with none
    // stops an endless recursion, and the outer call still stores the real values.
    if (making.contains(cls)) return none;
    making.insert(cls);
    std::optional<ValueTable> values = ReadConstructedValues(object);
    making.remove(cls);
    return *known.insert(cls, std::move(values));
}

}  // namespace

bool DiffersFromConstructed(const QObject& object, const QMetaProperty& property, const QVariant& value) {
    const std::optional<ValueTable>& values = ConstructedValues(object);
    if (!values) return false;
    const auto found = values->constFind(property.propertyIndex());
    // A property missing from the table reports no difference, which leaves the decision to the
    // declared default.
    return found != values->constEnd() && *found != value;
}

void SetPropertyDefault(const QMetaObject& cls, const char* property, const QVariant& value) {
    // Declaring a default again for the same class and property replaces the earlier one.
    Defaults().insert(DefaultKey(&cls, QByteArray(property)), value);
    ++defaultsGeneration;
}

int PropertyDefaultsGeneration() { return defaultsGeneration; }

QVariant PropertyDefault(const QMetaObject& cls, const QMetaProperty& property) {
    const QByteArray name(property.name());
    // The nearest declaration wins: with true declared on a base and false on one child, that
    // child gets false and its siblings true.
    for (const QMetaObject* c = &cls; c; c = c->superClass()) {
        auto found = Defaults().constFind(DefaultKey(c, name));
        if (found != Defaults().constEnd()) return *found;
    }
    return QVariant(property.metaType());
}

// Streams ask for every object they write or read, so each class's list is made once.
QList<QMetaProperty> PublishedProperties(const QMetaObject& cls) {
    static QHash<const QMetaObject*, QList<QMetaProperty>> cache;
    auto found = cache.constFind(&cls);
    if (found == cache.constEnd()) found = cache.insert(&cls, CollectPublishedProperties(cls));
    // Returned by value, so a caller's loop is unaffected when a nested call adds another class to
    // the cache.
    return *found;
}

QList<PropertyValue> ChangedProperties(const QObject& object) {
    const QMetaObject& cls = *object.metaObject();
    QList<PropertyValue> changed;
    for (const QMetaProperty& property : PublishedProperties(cls)) {
        const QVariant value = property.read(&object);
        // With a declared default of false and a constructor that sets true, false is written
        // because of the constructor and true because of the default. The constructed values are
        // asked for only when the value equals its default.
        if (!SameValue(value, PropertyDefault(cls, property), property) ||
            DiffersFromConstructed(object, property, value))
            changed.append(PropertyValue{QString::fromLatin1(property.name()), value, property});
    }
    return changed;
}

}  // namespace qor
