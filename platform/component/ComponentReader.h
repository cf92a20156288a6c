#pragma once
// Reads the records of a component stream (see ComponentWriter.h) back into objects: each into
// a new object of its class made through the class registry, or into an object the caller
// gives, always through the property setters. While an object's record is read, and until its
// Loaded step, the object is loading (LoadingState.h).
//
// References are fixed up once the whole stream is read (Finish): first to the components read
// from the stream, then through the caller's resolver (the host's fields and tables). Loaded
// then runs on every object read, in stream order. The reader takes the device's bytes to
// their end at its first call (page files are small).
//
//   ComponentReader reader(file);
//   while (!reader.AtEnd()) {
//       try { reader.ReadComponent(owner); }
//       catch (const EComponentRecordError& e) { ... ask, then go on or stop ... }
//   }
//   const QStringList missing = reader.Finish(resolver);
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMetaProperty>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

namespace qor {

namespace componentstream {
struct StreamClass;
}

class ComponentReader {
public:
    // The component of that name outside the stream, of the type or one derived from it; null
    // when there is none.
    using ReferenceResolver = std::function<QObject*(const QMetaObject& type, const QString& name)>;

    explicit ComponentReader(QIODevice& device);
    // Objects that Finish never saw stop loading; they get no Loaded step.
    ~ComponentReader();
    ComponentReader(const ComponentReader&) = delete;
    ComponentReader& operator=(const ComponentReader&) = delete;

    // True when no further record follows. Raises EStreamFormatError when the device does not
    // hold a component stream this program reads (another format, a later version, the
    // original platform's binary streams); an empty device is an empty stream.
    bool AtEnd();
    // Reads the next record into a new object of the record's class, owned by owner (the
    // caller owns it when owner is null). Raises EComponentRecordError for a class that is not
    // registered or a damaged record; the reader has then moved past that record and nothing
    // of it is left behind. Raises EStreamFormatError as AtEnd does.
    QObject* ReadComponent(QObject* owner);
    // Reads the next record into the object, whose class must be the record's or derive from
    // it. Errors as ReadComponent's; after one, the object keeps what was set before it.
    void ReadInto(QObject& object);

    // Fixes up the references of every record read, then runs Loaded on every object read, in
    // stream order. A name that resolves to nothing leaves its reference empty; the names that
    // did not resolve are returned, each once.
    QStringList Finish(const ReferenceResolver& resolver = {});

private:
    struct RecordStart {
        QString className;
        QString componentName;
    };
    struct Fixup {
        QPointer<QObject> object;
        QMetaProperty property;
        QString name;
    };
    struct ReadObject {
        QObject* address;  // to end its loading state even when it is gone
        QPointer<QObject> object;
    };

    void ReadFormatLine();
    // Refuses the stream, now and on every later call.
    [[noreturn]] void Refuse(const QString& message);
    std::optional<QByteArrayView> NextLine();
    std::optional<QByteArrayView> NextNonBlankLine();
    void KeepLine(QByteArrayView line);
    // Moves past lines up to the next record's first line; past the end line, too, when
    // endLineEndsRecord.
    void SkipToNextRecord(bool endLineEndsRecord);
    RecordStart ReadRecordStart();
    void ReadProperties(QObject& object, const RecordStart& start);
    void ApplyProperty(QObject& object, const componentstream::StreamClass& objectClass, const RecordStart& start,
                       QByteArrayView path, QByteArrayView value, QList<Fixup>& fixups);
    // Raises the record's error; skipRest moves past the rest of the record first. line is the
    // line to name, the current one when negative.
    [[noreturn]] void Damaged(const RecordStart& start, const QString& why, bool skipRest, int line = -1);
    // The objects read, by lower-cased name, the first read first.
    QMultiHash<QString, QObject*> ReadByName() const;
    static QObject* FindReadComponent(const QMultiHash<QString, QObject*>& readByName, const QMetaObject& type,
                                      const QString& name);

    QIODevice& device_;
    bool formatLineRead_ = false;
    std::optional<QString> refusal_;
    QByteArray data_;  // the whole stream: page files are small, and lines are views into it
    qsizetype position_ = 0;
    std::optional<QByteArrayView> keptLine_;
    int lineNumber_ = 0;
    int recordNumber_ = 0;
    QList<ReadObject> read_;
    QList<Fixup> fixups_;
};

}  // namespace qor
