#include "platform/component/PropertyDefaults.h"
#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <dlfcn.h>

namespace qor {
namespace {

using DefaultKey = QPair<const QMetaObject*, QByteArray>;

QHash<DefaultKey, QVariant>& Defaults() {
    static QHash<DefaultKey, QVariant> defaults;
    return defaults;
}

int defaultsGeneration = 0;

// Qt's own classes live in Qt's libraries; their properties are not the system's published ones.
bool DeclaredByQt(const QMetaObject* cls) {
    Dl_info info{};
    if (dladdr(static_cast<const void*>(cls), &info) == 0 || !info.dli_fname) return false;
    return QByteArray(info.dli_fname).contains("libQt6");
}

bool IsPublished(const QMetaProperty& property) {
    return property.isReadable() && property.isWritable() && property.isStored();
}

bool SameValue(const QVariant& value, QVariant fallback, const QMetaProperty& property) {
    if (fallback.metaType() != property.metaType() && !fallback.convert(property.metaType()))
        return false;
    return value == fallback;
}

QList<QMetaProperty> CollectPublishedProperties(const QMetaObject& cls) {
    QList<const QMetaObject*> chain;
    for (const QMetaObject* c = &cls; c; c = c->superClass()) chain.prepend(c);
    QList<QMetaProperty> published;
    for (const QMetaObject* c : chain) {
        if (DeclaredByQt(c)) continue;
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

}  // namespace

void SetPropertyDefault(const QMetaObject& cls, const char* property, const QVariant& value) {
    Defaults().insert(DefaultKey(&cls, QByteArray(property)), value);
    ++defaultsGeneration;
}

int PropertyDefaultsGeneration() { return defaultsGeneration; }

QVariant PropertyDefault(const QMetaObject& cls, const QMetaProperty& property) {
    const QByteArray name(property.name());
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
    return *found;
}

QList<PropertyValue> ChangedProperties(const QObject& object) {
    const QMetaObject& cls = *object.metaObject();
    QList<PropertyValue> changed;
    for (const QMetaProperty& property : PublishedProperties(cls)) {
        const QVariant value = property.read(&object);
        if (!SameValue(value, PropertyDefault(cls, property), property))
            changed.append(PropertyValue{QString::fromLatin1(property.name()), value, property});
    }
    return changed;
}

}  // namespace qor
