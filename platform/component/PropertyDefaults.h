#pragma once
// Published properties and their defaults. A stream writes a property only when its value
// differs from the default declared for it; without a declared default the default is the
// type's empty value (0, false, empty text, empty set). Published are the readable, writable,
// stored Q_PROPERTYs that the system's own classes declare; those of Qt's classes are not.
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
// Grows with every default declared, so that a cache of defaults can tell it is out of date.
int PropertyDefaultsGeneration();

// Base class properties first, each class's in declaration order.
QList<QMetaProperty> PublishedProperties(const QMetaObject& cls);

struct PropertyValue {
    QString name;
    QVariant value;
    QMetaProperty property;
};
// The published properties of the object whose values differ from their defaults.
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
