/*
 * Turns the text of a component stream back into live objects. The first call loads the device's
 * bytes and checks the format line; after that, records are taken line by line, with one line of
 * look-ahead in keptLine_. ReadComponent and ReadInto share ReadRecordStart and ReadProperties,
 * which write plain values at once and queue references as fixups. Finish belongs after the last
 * record: it resolves the queued references, ends the loading state and sends the loaded notices.
 * A damaged record raises an error with the reader already placed to go on.
 */
#include "platform/component/ComponentReader.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentStreamErrors.h"
#include "platform/component/ComponentStreamFormat.h"
#include "platform/component/Loadable.h"
#include "platform/component/LoadingState.h"
#include <QFileDevice>
#include <QMultiHash>
#include <cctype>
#include <exception>

namespace qor {
namespace {

using componentstream::ValueKind;

// The trailing space is part of the match, so a property line that begins with "objectName" is not
// taken for the start of a record.
constexpr QByteArrayView kRecordStart = "object ";
constexpr QByteArrayView kRecordEnd = "end";

QString StreamDeviceName(const QIODevice& device) {
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file && !file->fileName().isEmpty() ? QStringLiteral("\"%1\"").arg(file->fileName())
                                               : QStringLiteral("The stream");
}

// The colon is allowed for class names with a namespace, such as "qor::Name".
bool IsStreamClassName(QByteArrayView name) {
    if (name.isEmpty()) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != ':') return false;
    return true;
}

// Walks up the superclasses, so a record of a base class fits an object of a derived one. Case is
// ignored, as in the class registry.
bool IsOrDerivesFrom(const QMetaObject* cls, const QString& className) {
    for (; cls; cls = cls->superClass())
        if (className.compare(QLatin1String(cls->className()), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString StreamPropertyText(QByteArrayView path) { return QString::fromUtf8(path.data(), path.size()); }

// A setter that refuses the component leaves the reference empty, as a name that resolves to
// nothing does.
bool WriteStreamReference(QObject* object, const QMetaProperty& property, QObject* target) {
    try {
        // The variant is built with the property's own pointer type from the address of the
        // pointer, so the write meets the type it expects.
        return property.write(object, QVariant(property.metaType(), &target));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

ComponentReader::ComponentReader(QIODevice& device) : device_(device) {}

ComponentReader::~ComponentReader() {
    // Uses the stored address because the object may be gone by now. After Finish the list is
    // empty and this does nothing.
    for (const ReadObject& read : read_) SetLoading(read.address, false);
}

// Looks ahead by one line and puts it back, so asking repeatedly consumes no record.
bool ComponentReader::AtEnd() {
    ReadFormatLine();
    const std::optional<QByteArrayView> line = NextNonBlankLine();
    if (!line) return true;
    KeepLine(*line);
    return false;
}

QObject* ComponentReader::ReadComponent(QObject* owner) {
    ReadFormatLine();
    const RecordStart start = ReadRecordStart();
    const RegisteredClass* cls = ClassRegistry::Instance().Find(start.className);
    if (!cls || !cls->create) {
        // Taken before the skip, which moves lineNumber_ on to the end of the record.
        const int line = lineNumber_;
        SkipToNextRecord(true);
        throw EComponentRecordError(
            EComponentRecordError::UnknownClass, recordNumber_, start.className, start.componentName,
            QStringLiteral("%1 names the class %2, which this program does not know (record %3, line %4); "
                           "the component \"%5\" was left out.")
                .arg(StreamDeviceName(device_), start.className)
                .arg(recordNumber_)
                .arg(line)
                .arg(start.componentName));
    }
    QObject* object = cls->create(owner);
    if (!object) Damaged(start, QStringLiteral("its class could not make an object"), true);
    try {
        SetLoading(object, true);
        object->setObjectName(start.componentName);
        ReadProperties(*object, start);
    } catch (...) {
        // The loading state is ended while the object still exists; it is kept by address, which
        // means nothing once the object is deleted.
        SetLoading(object, false);
        delete object;
        throw;
    }
    // The object is listed only after its whole record was read, so Finish never meets one that
    // failed halfway.
    read_.append(ReadObject{object, object});
    return object;
}

void ComponentReader::ReadInto(QObject& object) {
    ReadFormatLine();
    const RecordStart start = ReadRecordStart();
    // Checked before anything is set, so a record of the wrong class leaves the object as it was.
    if (!IsOrDerivesFrom(object.metaObject(), start.className))
        Damaged(start, QStringLiteral("it does not hold a %1").arg(QLatin1String(object.metaObject()->className())), true);
    try {
        SetLoading(&object, true);
        object.setObjectName(start.componentName);
        ReadProperties(object, start);
    } catch (...) {
        // The object belongs to the caller, so unlike in ReadComponent it is not deleted; it
        // merely stops loading and is left out of the list for Finish.
        SetLoading(&object, false);
        throw;
    }
    read_.append(ReadObject{&object, &object});
}

// Works in two passes: references first, for the whole stream, then the loaded notices. An
// object's Loaded step can therefore rely on references to components that came later in the
// stream having been tried.
QStringList ComponentReader::Finish(const ReferenceResolver& resolver) {
    QStringList unresolved;
    const QMultiHash<QString, QObject*> readByName = fixups_.isEmpty() ? QMultiHash<QString, QObject*>() : ReadByName();
    // The member list is emptied before the loop, so a second Finish does not repeat these fixups.
    for (const Fixup& fixup : std::exchange(fixups_, {})) {
        // The object that holds the reference may have been destroyed since its record was read.
        if (!fixup.object) continue;
        // The pointer can be followed without a test: KindOf calls a property a reference only
        // when its type has a meta-object.
        const QMetaObject& type = *fixup.property.metaType().metaObject();
        QObject* target = FindReadComponent(readByName, type, fixup.name);
        // Components of the stream take precedence over the host's. The cast turns a resolver's
        // answer of the wrong type into null, so it counts as not found.
        if (!target && resolver) target = type.cast(resolver(type, fixup.name));
        if (target && WriteStreamReference(fixup.object, fixup.property, target)) continue;
        // Reached when no target was found and also when the setter refused it. Names that differ
        // in case alone are reported once.
        if (!unresolved.contains(fixup.name, Qt::CaseInsensitive)) unresolved.append(fixup.name);
    }
    // Moves the list out of the member, so from here on the destructor no longer ends these
    // loading states; the catch below has to do it.
    const QList<ReadObject> read = std::exchange(read_, {});
    for (qsizetype i = 0; i < read.size(); ++i) {
        try {
            // Loading ends for one object at a time, just before its own notice. While the first
            // object's Loaded step runs, the later ones are still loading.
            SetLoading(read[i].address, false);
            if (read[i].object) NotifyLoaded(read[i].object.data());
        } catch (...) {
            // The object whose notice threw has already stopped loading, so the rest starts one
            // after it.
            for (qsizetype rest = i + 1; rest < read.size(); ++rest) SetLoading(read[rest].address, false);
            throw;
        }
    }
    return unresolved;
}

// Does its work at the first call and returns at once later, except that a refused stream raises
// the same message again each time. The public reading methods call it first, so they can be used
// in any order.
void ComponentReader::ReadFormatLine() {
    if (refusal_) throw EStreamFormatError(*refusal_);
    if (formatLineRead_) return;
    data_ = device_.readAll();
    // Tested on the raw bytes, before the data is treated as lines of text.
    if (data_.startsWith(componentstream::kLegacySignature))
        Refuse(QStringLiteral("%1 is a binary component stream of the program's former platform, which cannot be "
                              "read. Make it again, or restore a copy saved by this version.")
                   .arg(StreamDeviceName(device_)));
    const std::optional<QByteArrayView> line = NextLine();
    formatLineRead_ = true;
    if (!line) return;  // an empty stream
    const QList<QByteArray> words = line->toByteArray().split(' ');
    bool isNumber = false;
    const int version = words.size() == 2 ? words[1].toInt(&isNumber) : 0;
    // The line must be exactly the format name, one space and a whole number. A third word or a
    // second space gives more than two words and the stream is refused.
    const bool ours = words.size() == 2 && words[0] == componentstream::kFormatName && isNumber;
    if (ours && version == componentstream::kVersion) return;
    if (ours && version > componentstream::kVersion)
        Refuse(QStringLiteral("%1 was written by a later version of the program (component stream version %2; "
                              "this version reads version %3).")
                   .arg(StreamDeviceName(device_))
                   .arg(version)
                   .arg(componentstream::kVersion));
    Refuse(QStringLiteral("%1 is not a component stream.").arg(StreamDeviceName(device_)));
}

void ComponentReader::Refuse(const QString& message) {
    refusal_ = message;
    throw EStreamFormatError(message);
}

// Hands out the kept line first, without counting it again, since it was counted when it was first
// taken. The views point into data_, which must not change while they are in use.
std::optional<QByteArrayView> ComponentReader::NextLine() {
    if (keptLine_) return std::exchange(keptLine_, std::nullopt);
    if (position_ >= data_.size()) return std::nullopt;
    ++lineNumber_;
    qsizetype end = data_.indexOf('\n', position_);
    if (end < 0) end = data_.size();
    const QByteArrayView line = QByteArrayView(data_).sliced(position_, end - position_);
    // Steps over the line break. For "a\n" the position becomes 2, which equals the size, so the
    // final break does not produce an extra empty line.
    position_ = end + 1;
    // Trimming drops the indentation of property lines and the carriage return of a line that ends
    // in "\r\n".
    return line.trimmed();
}

std::optional<QByteArrayView> ComponentReader::NextNonBlankLine() {
    for (;;) {
        const std::optional<QByteArrayView> line = NextLine();
        if (!line || !line->isEmpty()) return line;
    }
}

// There is room for one line; keeping a second before the first is taken again would lose the
// first.
void ComponentReader::KeepLine(QByteArrayView line) { keptLine_ = line; }

// Stops at whichever comes first, so a record without an end line does not swallow its successor.
// The record start is put back for the next read; the end line is consumed.
void ComponentReader::SkipToNextRecord(bool endLineEndsRecord) {
    for (;;) {
        const std::optional<QByteArrayView> line = NextLine();
        if (!line || (endLineEndsRecord && *line == kRecordEnd)) return;
        if (line->startsWith(kRecordStart)) {
            KeepLine(*line);
            return;
        }
    }
}

ComponentReader::RecordStart ComponentReader::ReadRecordStart() {
    // Counted before anything can fail, so an error about a missing or unreadable record already
    // carries that record's number.
    ++recordNumber_;
    const std::optional<QByteArrayView> found = NextNonBlankLine();
    if (!found) Damaged({}, QStringLiteral("no further record follows"), false);
    const QByteArrayView line = *found;
    if (!line.startsWith(kRecordStart)) {
        // Whatever stands between records belongs to none; the next record starts afresh.
        const int badLine = lineNumber_;
        // A stray end line is passed over as well, because no record is open that it could close.
        SkipToNextRecord(false);
        Damaged({}, QStringLiteral("a record does not start where one should"), false, badLine);
    }
    // For the line object TLabel "Label1" the class name is TLabel and the quoted name is "Label1"
    // with its quotes. Without a space there is no quoted name, UnquoteText gives nothing and the
    // record counts as damaged.
    const QByteArrayView rest = line.sliced(kRecordStart.size()).trimmed();
    const qsizetype space = rest.indexOf(' ');
    const QByteArrayView className = space < 0 ? rest : rest.first(space);
    RecordStart start{QString::fromLatin1(className), QString()};
    const QByteArrayView quotedName = space < 0 ? QByteArrayView() : rest.sliced(space + 1).trimmed();
    const std::optional<QString> name = componentstream::UnquoteText(quotedName);
    if (!IsStreamClassName(className) || !name) Damaged(start, QStringLiteral("its first line cannot be read"), true);
    start.componentName = *name;
    return start;
}

void ComponentReader::ReadProperties(QObject& object, const RecordStart& start) {
    // Collected apart and joined to the member list only after the end line, so a damaged record
    // leaves no references behind for Finish.
    QList<Fixup> fixups;
    const componentstream::StreamClass& objectClass = componentstream::StreamClassOf(*object.metaObject());
    for (;;) {
        const std::optional<QByteArrayView> line = NextLine();
        if (!line) Damaged(start, QStringLiteral("the stream ends inside the record"), false);
        if (line->isEmpty()) continue;
        if (*line == kRecordEnd) break;
        if (line->startsWith(kRecordStart)) {
            // This line opens the next record. It is put back, and the error is raised without
            // skipping, or that record would be lost too.
            KeepLine(*line);
            Damaged(start, QStringLiteral("the record has no end line"), false);
        }
        // The first equals sign splits the line, so a value may contain further ones. Position 0
        // means the name is missing.
        const qsizetype equals = line->indexOf('=');
        if (equals <= 0) Damaged(start, QStringLiteral("a line is not a property"), true);
        ApplyProperty(object, objectClass, start, line->first(equals).trimmed(), line->sliced(equals + 1).trimmed(),
                      fixups);
    }
    fixups_ += fixups;
}

// Finds the property that the path names, then either queues a reference or decodes the value and
// calls the setter. Properties take effect in the order of the lines.
void ComponentReader::ApplyProperty(QObject& object, const componentstream::StreamClass& objectClass,
                                    const RecordStart& start, QByteArrayView path, QByteArrayView value,
                                    QList<Fixup>& fixups) {
    // "Font.Name": each name before the last is an owned object of the one before it.
    QObject* target = &object;
    const componentstream::StreamClass* targetClass = &objectClass;
    QByteArrayView rest = path;
    // For "Font.Name" the first pass makes the Font object the target and leaves "Name" as the
    // rest; the second finds no dot and stops.
    for (int depth = 0;; ++depth) {
        const qsizetype dot = rest.indexOf('.');
        if (dot < 0) break;
        const QByteArrayView ownerName = rest.first(dot);
        const componentstream::StreamProperty* owner = targetClass->Find(ownerName);
        if (depth >= componentstream::kMaxOwnedDepth || !owner || owner->kind != ValueKind::Owned)
            Damaged(start, QStringLiteral("%1 is not a property of an owned object").arg(StreamPropertyText(path)), true);
        target = componentstream::PointerValue(owner->property.read(target));
        if (!target) Damaged(start, QStringLiteral("its %1 is missing").arg(StreamPropertyText(ownerName)), true);
        // Uses the class of the actual object, not the declared pointer type, so properties added
        // by a derived class are found.
        targetClass = &componentstream::StreamClassOf(*target->metaObject());
        rest = rest.sliced(dot + 1);
    }
    const componentstream::StreamProperty* property = targetClass->Find(rest);
    if (!property)
        Damaged(start, QStringLiteral("%1 has no property %2")
                           .arg(QLatin1String(target->metaObject()->className()), StreamPropertyText(path)), true);
    if (property->kind == ValueKind::Reference) {
        // Nothing is written for nil: the reference keeps whatever the object already has.
        if (value == "nil") return;
        const std::optional<QString> name = componentstream::UnquoteText(value);
        if (!name) Damaged(start, QStringLiteral("the reference %1 is not a quoted name").arg(StreamPropertyText(path)), true);
        // The named component may stand later in the stream, so the write waits for Finish.
        fixups.append(Fixup{target, property->property, *name});
        return;
    }
    // An owned object is filled through dotted paths; its own name with a value after it is an
    // error.
    if (property->kind == ValueKind::Owned || property->kind == ValueKind::Unsupported)
        Damaged(start, QStringLiteral("the property %1 cannot take a value").arg(StreamPropertyText(path)), true);
    QString reason;
    const std::optional<QVariant> decoded = componentstream::DecodeValue(*property, value, &reason);
    if (!decoded) Damaged(start, QStringLiteral("%1: %2").arg(StreamPropertyText(path), reason), true);
    bool written = false;
    // A setter that throws and a write that returns false both become errors of this record, so
    // the caller can go on with the next one.
    try {
        written = property->property.write(target, *decoded);
    } catch (const std::exception& error) {
        Damaged(start, QStringLiteral("%1: %2").arg(StreamPropertyText(path), QString::fromUtf8(error.what())), true);
    }
    if (!written) Damaged(start, QStringLiteral("%1 did not take the value").arg(StreamPropertyText(path)), true);
}

// The line number has to be fixed before the skip, which would otherwise make the message point at
// the end of the record. Callers that have already moved on pass the number themselves.
void ComponentReader::Damaged(const RecordStart& start, const QString& why, bool skipRest, int line) {
    if (line < 0) line = lineNumber_;
    if (skipRest) SkipToNextRecord(true);
    const QString what = start.className.isEmpty()
                             ? QStringLiteral("a component")
                             : QStringLiteral("%1 \"%2\"").arg(start.className, start.componentName);
    throw EComponentRecordError(EComponentRecordError::Damaged, recordNumber_, start.className, start.componentName,
                                QStringLiteral("%1: error reading %2 (record %3, line %4): %5.")
                                    .arg(StreamDeviceName(device_), what)
                                    .arg(recordNumber_)
                                    .arg(line)
                                    .arg(why));
}

QMultiHash<QString, QObject*> ComponentReader::ReadByName() const {
    QMultiHash<QString, QObject*> byName;
    for (qsizetype i = read_.size() - 1; i >= 0; --i)  // a multi-hash gives the last insert first
        if (read_[i].object) byName.insert(read_[i].object->objectName().toLower(), read_[i].object.data());
    return byName;
}

QObject* ComponentReader::FindReadComponent(const QMultiHash<QString, QObject*>& readByName, const QMetaObject& type,
                                            const QString& name) {
    const QString key = name.toLower();
    // Several components may share a name; the first one read that fits the type wins. The key
    // test ends the walk, since the iterator would run on into other names.
    for (auto found = readByName.constFind(key); found != readByName.constEnd() && found.key() == key; ++found)
        if (type.cast(found.value())) return found.value();
    return nullptr;
}

}  // namespace qor
