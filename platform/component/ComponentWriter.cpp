#include "platform/component/ComponentWriter.h"
#include "platform/component/ComponentStreamErrors.h"
#include "platform/component/ComponentStreamFormat.h"

namespace qor {
namespace {

using componentstream::StreamProperty;
using componentstream::ValueKind;

[[noreturn]] void RefuseProperty(const QObject& object, const StreamProperty& property, const QString& why) {
    throw EComponentWriteError(QStringLiteral("%1 \"%2\" cannot be written: its property %3 (%4) %5.")
                                   .arg(QString::fromLatin1(object.metaObject()->className()), object.objectName(),
                                        QString::fromLatin1(property.name),
                                        QString::fromLatin1(property.property.typeName()), why));
}

// Starts a property's line; the caller appends the value and ends it.
void StartStreamLine(QByteArray& record, QByteArrayView prefix, const StreamProperty& property) {
    if (prefix.isEmpty()) {
        record += property.lineStart;
        return;
    }
    record += "  ";
    record += prefix;
    record += property.name;
    record += " = ";
}

void AppendOwned(QByteArray& record, const QByteArray& prefix, const QObject& owned, int depth);

void AppendProperty(QByteArray& record, QByteArrayView prefix, const QObject& object, const StreamProperty& property,
                    const QVariant& value, int depth) {
    switch (property.kind) {
    case ValueKind::Owned:
        if (const QObject* owned = componentstream::PointerValue(value)) {
            if (depth >= componentstream::kMaxOwnedDepth) RefuseProperty(object, property, QStringLiteral("nests too deep"));
            AppendOwned(record, prefix.toByteArray() + property.name + '.', *owned, depth + 1);
        }
        return;
    case ValueKind::Reference: {
        const QObject* target = componentstream::PointerValue(value);
        if (!target) return;
        const QString name = target->objectName();
        if (name.isEmpty()) RefuseProperty(object, property, QStringLiteral("refers to a component without a name"));
        StartStreamLine(record, prefix, property);
        componentstream::AppendQuotedText(record, name);
        record += '\n';
        return;
    }
    case ValueKind::Unsupported: RefuseProperty(object, property, QStringLiteral("is of a kind streams do not carry"));
    default: break;
    }
    StartStreamLine(record, prefix, property);
    if (!componentstream::AppendValue(record, property, value))
        RefuseProperty(object, property, QStringLiteral("holds a value without a name"));
    record += '\n';
}

// An owned object is written whole: its owner may have given it values other than its class's
// defaults, and only the whole object reads back as it was.
void AppendOwned(QByteArray& record, const QByteArray& prefix, const QObject& owned, int depth) {
    for (const StreamProperty& property : componentstream::StreamClassOf(*owned.metaObject()).properties)
        AppendProperty(record, prefix, owned, property, property.Read(owned), depth);
}

// The properties that differ from their defaults, as ChangedProperties finds them.
void EncodeComponentRecord(QByteArray& record, const QObject& component) {
    record += "object ";
    record += component.metaObject()->className();
    record += ' ';
    componentstream::AppendQuotedText(record, component.objectName());
    record += '\n';
    for (const StreamProperty& property : componentstream::StreamClassOf(*component.metaObject()).properties) {
        const QVariant value = property.Read(component);
        if (!property.IsDefault(value)) AppendProperty(record, QByteArrayView(), component, property, value, 0);
    }
    record += "end\n";
}

}  // namespace

void ComponentWriter::WriteComponent(const QObject& component) {
    QByteArray& bytes = record_;
    bytes.resize(0);  // keeps the room the records before took
    if (!formatLineWritten_)
        bytes += QByteArray(componentstream::kFormatName) + ' ' + QByteArray::number(componentstream::kVersion) + '\n';
    EncodeComponentRecord(bytes, component);
    if (device_.write(bytes) != bytes.size())
        throw EComponentWriteError(QStringLiteral("The component \"%1\" could not be written: %2")
                                       .arg(component.objectName(), device_.errorString()));
    formatLineWritten_ = true;
}

}  // namespace qor
