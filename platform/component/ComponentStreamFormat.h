#pragma once
// What the component stream's writer and reader share: the first line, the kinds of property
// value and their text (the format is described at the writer, ComponentWriter.h).
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <optional>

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

ValueKind KindOf(const QMetaProperty& property);
// Text of the kind and type name, for messages.
QString TypeName(const QMetaProperty& property);

// The text of a value of the kinds that stand on one line by themselves (not Reference, Owned).
// None when the value cannot be written (an enumeration value without a name).
std::optional<QByteArray> EncodeValue(const QMetaProperty& property, const QVariant& value);
// The value a text stands for; none with a reason when the text is not a value of the kind.
std::optional<QVariant> DecodeValue(const QMetaProperty& property, QByteArrayView text, QString* reason);

QByteArray QuoteText(const QString& text);
std::optional<QString> UnquoteText(QByteArrayView text);

// The published property of the class with that name (case-insensitive); none when absent.
std::optional<QMetaProperty> FindPublished(const QMetaObject& cls, QByteArrayView name);
// The object a pointer-valued property holds.
QObject* PointerValue(const QVariant& value);

}  // namespace qor::componentstream
