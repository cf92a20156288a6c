#pragma once
// The class registry: a factory by class name that also knows each component's palette page.
// Each unit registers its classes in a Register function of its own, run when its library
// loads:
//   namespace Qorsystemtable {
//   void Register() { qor::RegisterComponents<QORSystemTable>(qor::palette::Tables); }
//   }
//   QOR_REGISTER_UNIT(Qorsystemtable::Register);
// Support classes that sit on no page register with qor::RegisterClasses<T...>().
#include "platform/component/PropertyDefaults.h"
#include "platform/component/TComponent.h"
#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <vector>

namespace qor {

// The palette pages of the system's components.
namespace palette {
inline constexpr char Qor[] = "QOR";
inline constexpr char Tables[] = "QOR Tables";
inline constexpr char Combos[] = "QOR Combos";
inline constexpr char Extra[] = "QOR Extra";
inline constexpr char Vespra[] = "QOR Vespra";
inline constexpr char Samples[] = "Samples";
}  // namespace palette

struct RegisteredClass {
    QString name;                    // the class name streams and the designer use
    QString page;                    // palette page; empty for classes on no page
    const QMetaObject* metaObject = nullptr;
    std::function<QObject*(QObject* owner)> create;
};

class ClassRegistry {
public:
    static ClassRegistry& Instance();

    // A second registration under the same name replaces the first.
    void Add(RegisteredClass entry);
    // Names are matched without regard to case. Null when the class is not registered.
    const RegisteredClass* Find(const QString& name) const;
    // A new object of the named class owned by owner; null for an unknown name.
    QObject* Create(const QString& name, QObject* owner) const;
    QStringList ClassNames() const;
    QStringList Pages() const;
    QStringList ClassesOnPage(const QString& page) const;

private:
    std::vector<RegisteredClass> classes_;
    QHash<QString, size_t> byLowerName_;  // streams look a class up for every record
    QHash<QString, size_t> byName_;       // the same by the names as registered
};

// Builds an object of T owned by owner: T(owner) for components, T(parent widget) for controls
// whose constructor takes a widget, with the owner recorded when it is not the visual parent.
template <class T>
QObject* CreateOwned(QObject* owner) {
    if constexpr (std::is_constructible_v<T, QObject*>) {
        return new T(owner);
    } else {
        T* object = new T(qobject_cast<QWidget*>(owner));
        SetOwner(object, owner);
        return object;
    }
}

template <class T>
RegisteredClass ClassEntry(const QString& page) {
    return RegisteredClass{QString::fromLatin1(T::staticMetaObject.className()), page,
                           &T::staticMetaObject, &CreateOwned<T>};
}

template <class... T>
void RegisterComponents(const QString& page) {
    (ClassRegistry::Instance().Add(ClassEntry<T>(page)), ...);
}

template <class... T>
void RegisterClasses() {
    (ClassRegistry::Instance().Add(ClassEntry<T>(QString())), ...);
}

}  // namespace qor

// Runs a unit's Register function when the library that holds the unit is loaded (a counter, not
// the line, names the flag: several units may be compiled as one).
#define QOR_REGISTER_UNIT(RegisterFunction) \
    static const bool QOR_CONCAT(qorUnitRegistered_, __COUNTER__) = (RegisterFunction(), true)
