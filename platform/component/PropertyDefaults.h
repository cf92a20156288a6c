#pragma once
// Published properties and their defaults. A stream leaves a property out only when its value
// is both the default declared for it (without one, the type's empty value: 0, false, empty
// text, empty set) and the value the class's constructor sets, since a reader that makes the
// object anew starts from the latter. Published are the readable, writable, stored
// Q_PROPERTYs that the system's own classes declare; those of Qt's classes are not.
#include <QList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

namespace qor {

// Declares the default of a property of a class (and of its descendants unless they declare
// their own).
void SetPropertyDefault(const QMetaObject& cls, const char* property, const QVariant& value);
QVariant PropertyDefault(const QMetaObject& cls, const QMetaProperty& property);
// Whether the value differs from the one a newly made object of the object's class holds,
// which is where a reader that makes the object from a record starts. One object of each class
// is made through the class registry, with the object's owner as a reader gives it one, the
// first time the class is asked for. False when the registry cannot make the class, and for a
// property that holds a component.
bool DiffersFromConstructed(const QObject& object, const QMetaProperty& property, const QVariant& value);
// Grows with every default declared, so that a cache of defaults can tell it is out of date.
int PropertyDefaultsGeneration();

// Base class properties first, each class's in declaration order.
QList<QMetaProperty> PublishedProperties(const QMetaObject& cls);

struct PropertyValue {
    QString name;
    QVariant value;
    QMetaProperty property;
};
// The published properties of the object that a stream writes: those whose values differ from
// their declared defaults or from what the constructor sets.
QList<PropertyValue> ChangedProperties(const QObject& object);

}  // namespace qor

#define QOR_CONCAT_INNER(a, b) a##b
#define QOR_CONCAT(a, b) QOR_CONCAT_INNER(a, b)

// Declares a property default at load time, in the class's .cpp file:
//   QOR_PROPERTY_DEFAULT(BusyButton, RestorePath, false)
#define QOR_PROPERTY_DEFAULT(Class, Property, Value)                                          \
    static const bool QOR_CONCAT(qorPropertyDefault_, __COUNTER__) =                            \
        (qor::SetPropertyDefault(Class::staticMetaObject, #Property, QVariant::fromValue(Value)), \
         true)
