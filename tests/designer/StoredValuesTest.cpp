// Saving then loading gives back every stored value: page files and forms are read into objects
// that their constructors have already set up, so a value left out of the stream must be what
// the constructor sets, whatever default a property declares.
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentStreamFormat.h"
#include "platform/component/ComponentWriter.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/component/TComponent.h"
#include "platform/component/TForm.h"
#include <QBuffer>
#include <QMetaProperty>
#include <gtest/gtest.h>
#include <memory>

namespace {

using qor::componentstream::ValueKind;

bool StandsOnALine(const QMetaProperty& property) {
    switch (qor::componentstream::KindOf(property)) {
    case ValueKind::Bool:
    case ValueKind::Integer:
    case ValueKind::Float:
    case ValueKind::Text:
    case ValueKind::Colour:
    case ValueKind::Enumeration:
    case ValueKind::Set: return true;
    default: return false;
    }
}

// The values a reader must give back, as "Name = value" for the messages.
QStringList StoredValues(const QObject& object) {
    QStringList values;
    for (const QMetaProperty& property : qor::PublishedProperties(*object.metaObject()))
        if (StandsOnALine(property))
            values << QStringLiteral("%1 = %2").arg(QLatin1String(property.name()), property.read(&object).toString());
    return values;
}

// Copies the object through a component stream into a new object of its class. The copy's
// values are taken before its Loaded step, which may set values of its own.
QObject* RoundTrip(const QObject& object, QObject* owner, QStringList& read) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    qor::ComponentWriter(out).WriteComponent(object);
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    qor::ComponentReader reader(in);
    QObject* copy = reader.ReadComponent(owner);
    read = StoredValues(*copy);
    reader.Finish();
    return copy;
}

// Sets every value the constructor overrides back to the property's declared default (without
// one, the type's empty value): those are the values a stream used to leave out.
void SetDeclaredDefaults(QObject& object) {
    const QMetaObject& cls = *object.metaObject();
    for (const QMetaProperty& property : qor::PublishedProperties(cls)) {
        if (!StandsOnALine(property)) continue;
        QVariant declared = qor::PropertyDefault(cls, property);
        if (!declared.convert(property.metaType()) || property.read(&object) == declared) continue;
        try {
            property.write(&object, declared);
        } catch (const std::exception&) {
            // a setter that refuses the value leaves the constructor's
        }
    }
}

}  // namespace

TEST(StoredValues, ValuesTheConstructorOverridesComeBack) {
    struct Case {
        const char* className;
        const char* property;
        QVariant value;
    };
    const Case cases[] = {
        {"QORDBLookupCombo", "HelpContext", 0},     // the constructor sets 9
        {"QORDBCheckBox", "HelpContext", 0},        // the constructor sets 10
        {"TDocXBox", "Width", 0},                   // the constructor makes a 30-dot box
        {"TDocXBox", "Height", 0},
        {"TDocPage", "MarginControls", false},      // a new page has margin controls
    };
    TComponent owner;
    for (const Case& c : cases) {
        std::unique_ptr<QObject> object(qor::ClassRegistry::Instance().Create(c.className, &owner));
        ASSERT_NE(object, nullptr) << c.className;
        ASSERT_NE(object->property(c.property), c.value) << c.className << "." << c.property;
        ASSERT_TRUE(object->setProperty(c.property, c.value)) << c.className << "." << c.property;
        ASSERT_EQ(object->property(c.property), c.value) << c.className << "." << c.property;
        QStringList unused;
        const std::unique_ptr<QObject> copy(RoundTrip(*object, &owner, unused));
        EXPECT_EQ(copy->property(c.property).toString(), c.value.toString()) << c.className << "." << c.property;
    }
}

// Every registered class: each value that the constructor sets over the declared default, set
// back to the declared default, reads back.
TEST(StoredValues, EveryRegisteredClassReadsBackWhatItWrote) {
    QStringList lost;
    for (const QString& className : qor::ClassRegistry::Instance().ClassNames()) {
        TForm owner;  // the owner of the components a form's state keeps
        std::unique_ptr<QObject> object(qor::ClassRegistry::Instance().Create(className, &owner));
        if (!object) continue;
        SetDeclaredDefaults(*object);
        std::unique_ptr<QObject> copy;
        QStringList read;
        try {
            copy.reset(RoundTrip(*object, &owner, read));
        } catch (const std::exception& error) {
            lost << className + ": " + QString::fromUtf8(error.what());
            continue;
        }
        // Taken after writing: a getter may settle a value (a picture name of "None").
        const QStringList written = StoredValues(*object);
        for (qsizetype i = 0; i < written.size(); ++i)
            if (read.value(i) != written[i]) lost << className + ": wrote " + written[i] + ", read " + read.value(i);
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.join('\n').toStdString();
}
