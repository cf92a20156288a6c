/*
 * Builds a component's whole record in memory and hands it to the device in a single write.
 * EncodeComponentRecord picks the properties worth storing, AppendProperty writes each by its
 * kind, and AppendOwned calls back into AppendProperty for the properties of an owned object,
 * lengthening the dotted name prefix at each level. A property that cannot be written throws while
 * the record is still in the buffer, before the device is touched.
 */
#include "platform/component/ComponentWriter.h"
#include "platform/component/ComponentStreamErrors.h"
#include "platform/component/ComponentStreamFormat.h"
#include "platform/component/PropertyDefaults.h"
#include <string>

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
void StartStreamLine(std::string& record, const std::string& prefix, const StreamProperty& property) {
    // An empty prefix marks the component's own property, whose line start is already prepared; a
    // prefix such as "Font." gives "  Font.Size = " instead.
    if (prefix.empty()) {
        record += property.lineStart;
        return;
    }
    record += "  ";
    record += prefix;
    record.append(property.name.constData(), property.name.size());
    record += " = ";
}

void AppendOwned(std::string& record, const std::string& prefix, const QObject& owned, int depth);

void AppendProperty(std::string& record, const std::string& prefix, const QObject& object, const StreamProperty& property,
                    const QVariant& value, int depth) {
    switch (property.kind) {
    case ValueKind::Owned:
        if (const QObject* owned = componentstream::PointerValue(value)) {
            // The component's own properties are at depth 0 and each owned object adds one, so an
            // object found at depth 8 is refused. This also ends the recursion when owned objects
            // point back at each other. A null pointer gets no line.
            if (depth >= componentstream::kMaxOwnedDepth) RefuseProperty(object, property, QStringLiteral("nests too deep"));
            AppendOwned(record, prefix + property.name.toStdString() + '.', *owned, depth + 1);
        }
        return;
    case ValueKind::Reference: {
        const QObject* target = componentstream::PointerValue(value);
        // A null reference leaves no line, whereas a target without a name is refused, since the
        // name is all the stream keeps of it.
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
    // The line has been started by now, but the throw abandons the whole record, and the next
    // WriteComponent clears the buffer.
    if (!componentstream::AppendValue(record, property, value))
        RefuseProperty(object, property, QStringLiteral("holds a value without a name"));
    record += '\n';
}

// An owned object is written whole: its owner may have given it values other than its class's
// defaults, and only the whole object reads back as it was.
void AppendOwned(std::string& record, const std::string& prefix, const QObject& owned, int depth) {
    // IsDefault is not asked here, so values equal to their defaults are written too.
    for (const StreamProperty& property : componentstream::StreamClassOf(*owned.metaObject()).properties)
        AppendProperty(record, prefix, owned, property, property.Read(owned), depth);
}

// The properties that differ from their declared defaults or from what the constructor sets, as
// ChangedProperties finds them.
void EncodeComponentRecord(std::string& record, const QObject& component) {
    record += "object ";
    record += component.metaObject()->className();
    record += ' ';
    componentstream::AppendQuotedText(record, component.objectName());
    record += '\n';
    for (const StreamProperty& property : componentstream::StreamClassOf(*component.metaObject()).properties) {
        const QVariant value = property.Read(component);
        // Both tests are needed: if the declared default is 0 but the constructor sets 5, a value
        // of 0 passes as default yet must be written, or reading would leave 5.
        if (!property.IsDefault(value) || DiffersFromConstructed(component, property.property, value))
            AppendProperty(record, std::string(), component, property, value, 0);
    }
    record += "end\n";
}

}  // namespace

void ComponentWriter::WriteComponent(const QObject& component) {
    std::string& bytes = record_;
    bytes.clear();  // keeps the room the records before took
    if (!formatLineWritten_)
        bytes += std::string(componentstream::kFormatName) + ' ' + std::to_string(componentstream::kVersion) + '\n';
    EncodeComponentRecord(bytes, component);
    // A short write counts as a failure too.
    if (device_.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw EComponentWriteError(QStringLiteral("The component \"%1\" could not be written: %2")
                                       .arg(component.objectName(), device_.errorString()));
    // Set only after a successful write, so if the first component is refused, the next one still
    // brings the format line.
    formatLineWritten_ = true;
}

}  // namespace qor
