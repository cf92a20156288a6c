#include "platform/component/ClassRegistry.h"
#include <algorithm>

namespace qor {

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Add(RegisteredClass entry) {
    auto same = std::find_if(classes_.begin(), classes_.end(), [&](const RegisteredClass& c) {
        return c.name.compare(entry.name, Qt::CaseInsensitive) == 0;
    });
    if (same != classes_.end()) *same = std::move(entry);
    else classes_.push_back(std::move(entry));
}

const RegisteredClass* ClassRegistry::Find(const QString& name) const {
    for (const RegisteredClass& c : classes_)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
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
