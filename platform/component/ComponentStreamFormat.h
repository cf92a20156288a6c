#pragma once
// What the component stream's writer and reader share: the first line, the kinds of property
// value and their text (the format is described at the writer, ComponentWriter.h).
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

namespace qor::componentstream {

inline constexpr char kFormatName[] = "QORCOMPONENTS";
inline constexpr int kVersion = 1;
// Where the original platform's binary component streams begin.
inline constexpr char kLegacySignature[] = "TPF0";
// Owned objects inside owned objects: deeper nesting is a damaged stream, not a design.
inline constexpr int kMaxOwnedDepth = 8;
// A stored picture larger than this (in pixels) is taken for damage rather than decoded.
inline constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

enum class ValueKind {
    Unsupported,
    Bool,
    Integer,     // int, qint64 and their unsigned kinds
    Float,       // float and double
    Text,
    Colour,
    Enumeration, // a Q_ENUM, by identifier
    Set,         // a registered set type, by its text form
    Picture,     // TBitmap, as PNG
    Reference,   // a pointer to a component that the object does not own, by component name
    Owned,       // a pointer to an owned TPersistent (a font), written property by property
};

// A published property as streams see it.
struct StreamProperty {
    QMetaProperty property;
    ValueKind kind = ValueKind::Unsupported;
    QByteArray name;
    std::string lineStart;  // "  <name> = "
    // The declared default in the property's own type; none when it does not convert to it
    // (the value is then always written).
    std::optional<QVariant> defaultValue;

    bool IsDefault(const QVariant& value) const { return defaultValue && value == *defaultValue; }
    // The value as QMetaProperty::read gives it, without looking the property up again.
    QVariant Read(const QObject& object) const;
};

// What streams need of a class, worked out once: its published properties, base class first,
// and an index by name.
struct StreamClass {
    QList<StreamProperty> properties;
    QHash<QByteArray, qsizetype> byName;

    // The property of that name, matched exactly and then without regard to case; null when
    // there is none.
    const StreamProperty* Find(QByteArrayView name) const;
};

const StreamClass& StreamClassOf(const QMetaObject& cls);

ValueKind KindOf(const QMetaProperty& property);

// Appends the text of a value of the kinds that stand on one line by themselves (not
// Reference, Owned); the value is of the property's own type, as QMetaProperty::read gives it.
// False, appending nothing, when the value cannot be written (an enumeration value without a
// name).
bool AppendValue(std::string& out, const StreamProperty& property, const QVariant& value);
// The value a text stands for; none with a reason when the text is not a value of the kind.
std::optional<QVariant> DecodeValue(const StreamProperty& property, QByteArrayView text, QString* reason);

void AppendQuotedText(std::string& out, const QString& text);
std::optional<QString> UnquoteText(QByteArrayView text);

// The object a pointer-valued property holds.
QObject* PointerValue(const QVariant& value);

}  // namespace qor::componentstream
