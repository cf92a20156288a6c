/*
 * Keeps the registered classes in one vector, in order of first registration, with two hashes that
 * map a name to its index there. The indexes stay valid because Add either overwrites an entry in
 * place or appends one, and nothing is removed. Create goes through Find, while the palette lists
 * walk the vector.
 */
#include "platform/component/ClassRegistry.h"

namespace qor {

// The registry is made at the first call, so Register functions that run during static
// initialisation find it ready whatever order the units load in.
ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Add(RegisteredClass entry) {
    const QString key = entry.name.toLower();
    const auto same = byLowerName_.constFind(key);
    if (same != byLowerName_.constEnd()) {
        const size_t index = *same;
        // The old spelling must go before the entry that holds it is overwritten. After "TFoo" and
        // then "tfoo", byName_ knows just "tfoo".
        byName_.remove(classes_[index].name);
        byName_.insert(entry.name, index);
        classes_[index] = std::move(entry);
        return;
    }
    // The size before push_back is the index the new entry will get.
    byLowerName_.insert(key, classes_.size());
    byName_.insert(entry.name, classes_.size());
    classes_.push_back(std::move(entry));
}

// Streams name a class as it was registered, so the name as written is tried before its
// lower case is made.
const RegisteredClass* ClassRegistry::Find(const QString& name) const {
    if (const auto exact = byName_.constFind(name); exact != byName_.constEnd()) return &classes_[*exact];
    const auto found = byLowerName_.constFind(name.toLower());
    return found == byLowerName_.constEnd() ? nullptr : &classes_[*found];
}

QObject* ClassRegistry::Create(const QString& name, QObject* owner) const {
    const RegisteredClass* entry = Find(name);
    return entry && entry->create ? entry->create(owner) : nullptr;
}

QStringList ClassRegistry::ClassNames() const {
    QStringList names;
    for (const RegisteredClass& c : classes_) names << c.name;
    return names;
}

QStringList ClassRegistry::Pages() const {
    QStringList pages;
    for (const RegisteredClass& c : classes_)
        if (!c.page.isEmpty() && !pages.contains(c.page)) pages << c.page;
    return pages;
}

QStringList ClassRegistry::ClassesOnPage(const QString& page) const {
    QStringList names;
    for (const RegisteredClass& c : classes_)
        if (!page.isEmpty() && c.page == page) names << c.name;
    return names;
}

}  // namespace qor
