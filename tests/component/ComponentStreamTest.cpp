/*
 * Checks the text form of component streams from both sides: components are written to memory and
 * read back, written bytes are compared with expected text, and hand-made records are fed to the
 * reader. WriteAll and ReadAll carry most of the tests. ReadAll reads up to the end before it
 * calls Finish, the order on which reference fix-ups and Loaded calls depend. Tests that must look
 * between those steps, or go on after a refusal, drive a reader or writer directly.
 */
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentStreamErrors.h"
#include "platform/component/ComponentWriter.h"
#include "platform/component/EnumSet.h"
#include "platform/component/LoadingState.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TFont.h"
#include "platform/graphics/TPen.h"
#include "tests/component/StreamFixtures.h"
#include <QBuffer>
#include <QColor>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {

using qor::ComponentReader;
using qor::ComponentWriter;
using qor::EComponentRecordError;
using qor::EStreamFormatError;

// One writer serves the whole list, so the header line comes once, before the first record. An
// object may refer to another one in the list, earlier or later.
QByteArray WriteAll(const QList<const QObject*>& components) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ComponentWriter writer(buffer);
    for (const QObject* component : components) writer.WriteComponent(*component);
    return bytes;
}

// Reads every record, keeping the errors, as a page that answers "go on" would.
struct ReadResult {
    // Holds only the records that were read; a skipped one leaves an entry in errors instead, so
    // positions here can differ from record numbers in the stream.
    QList<QObject*> objects;
    QList<EComponentRecordError> errors;
    // Names that Finish could not resolve to a component of the right kind.
    QStringList unresolved;
};

// Only record errors are caught, because the reader can go on after them; an EStreamFormatError
// concerns the whole stream and reaches the test. The objects belong to the owner passed in, so
// they live as long as it does.
ReadResult ReadAll(const QByteArray& bytes, QObject* owner, const ComponentReader::ReferenceResolver& resolver = {}) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ComponentReader reader(buffer);
    ReadResult result;
    while (!reader.AtEnd()) {
        try {
            result.objects.append(reader.ReadComponent(owner));
        } catch (const EComponentRecordError& error) {
            // The error is copied, as the exception object is gone once the handler ends. No
            // object is appended for this record.
            result.errors.append(error);
        }
    }
    // Finish must wait until all records are read, since a reference may name a component that
    // comes later.
    result.unresolved = reader.Finish(resolver);
    return result;
}

// Puts the version 1 header before hand-written records, so that tests spell out only the records
// themselves.
QByteArray StreamText(const QByteArray& records) { return "QORCOMPONENTS 1\n" + records; }

// Opaque red and green, half-transparent blue and a fully transparent pixel: a picture format that
// dropped the alpha channel or swapped rows and columns would not compare equal.
QImage TwoByTwo() {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 255));
    image.setPixel(0, 1, qRgba(0, 0, 255, 128));
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    return image;
}

}  // namespace

// Sets one property of each kind to a value that is awkward to write as text, then compares a
// fresh copy with the original.
TEST(ComponentStream, EveryKindOfValueReadsBackAsWritten) {
    TComponent owner;
    StreamElement element(&owner);
    element.setObjectName("Element1");
    element.SetTag(-7);
    element.thickness = 3;
    element.printed = false;
    // The quote and backslash would end or distort a quoted text if left unescaped, and the line
    // breaks would split a record that is read line by line. The tab, the escape character and the
    // non-ASCII letters must survive too, as must the difference between a lone newline and a
    // carriage return with newline.
    element.caption = QString::fromUtf8("Quote \" back\\slash\nnew line\ttab \x1b esc, \xc3\x9cml\xc3\xa4ut \xe2\x82\xac\r\nend");
    element.ratio = 0.1;
    element.scale = 1.0f / 3.0f;
    // The lowest qint64 has no positive counterpart, so a reader that parsed the digits first and
    // negated them afterwards would overflow. The highest uint below does not fit a signed int.
    element.big = std::numeric_limits<qint64>::min();
    element.count = std::numeric_limits<uint>::max();
    element.fill = QColor(10, 20, 30, 40);
    element.penStyle = psDashDotDot;
    element.justify = StreamKinds::JustRight;
    element.options = StreamOptions{StreamKinds::OptBold, StreamKinds::OptBoxed};
    element.Font()->SetName("Liberation Serif");
    element.Font()->SetSize(14);
    element.Font()->SetColor(QColor(0x80, 0, 0));
    element.Font()->SetStyle({fsBold, fsItalic});
    element.picture = TBitmap(TwoByTwo());

    const ReadResult read = ReadAll(WriteAll({&element}), &owner);
    ASSERT_TRUE(read.errors.isEmpty());
    ASSERT_EQ(read.objects.size(), 1);
    auto* copy = qobject_cast<StreamElement*>(read.objects[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->objectName(), "Element1");
    // The copy joins the same owner under the same name as the original, which is still there;
    // reading does not rename it.
    EXPECT_EQ(copy->Owner(), &owner);
    EXPECT_EQ(copy->Tag(), -7);
    EXPECT_EQ(copy->thickness, 3);
    EXPECT_FALSE(copy->printed);
    EXPECT_EQ(copy->caption, element.caption);
    EXPECT_EQ(copy->ratio, 0.1);
    EXPECT_EQ(copy->scale, 1.0f / 3.0f);
    EXPECT_EQ(copy->big, element.big);
    EXPECT_EQ(copy->count, element.count);
    EXPECT_EQ(copy->fill, element.fill);
    EXPECT_EQ(copy->penStyle, psDashDotDot);
    EXPECT_EQ(copy->justify, StreamKinds::JustRight);
    EXPECT_EQ(copy->options, element.options);
    EXPECT_EQ(*copy->Font(), *element.Font());
    EXPECT_EQ(copy->picture, element.picture);
}

// The comparisons are exact, without tolerance, so the text must carry enough digits to give back
// the same bits. The lists include the smallest subnormals, 5e-324 and 1e-45f, values near the
// upper limit and an infinity.
TEST(ComponentStream, FloatsReadBackExactly) {
    const double doubles[] = {0.1, 1.0 / 3.0, -2.5e-300, 5e-324, 1e308, -std::numeric_limits<double>::infinity(),
                              123456789.123456789};
    const float floats[] = {0.1f, 1.0f / 3.0f, 1e-45f, 3.4e38f, -7.25f};
    TComponent owner;
    for (const double value : doubles) {
        StreamElement element(&owner);
        element.ratio = value;
        const ReadResult read = ReadAll(WriteAll({&element}), &owner);
        ASSERT_EQ(read.objects.size(), 1);
        EXPECT_EQ(qobject_cast<StreamElement*>(read.objects[0])->ratio, value);
    }
    for (const float value : floats) {
        // Floats go through their own property, because the digits that identify a float differ
        // from those needed for a double.
        StreamElement element(&owner);
        element.scale = value;
        const ReadResult read = ReadAll(WriteAll({&element}), &owner);
        ASSERT_EQ(read.objects.size(), 1);
        EXPECT_EQ(qobject_cast<StreamElement*>(read.objects[0])->scale, value);
    }
}

TEST(ComponentStream, OnlyChangedPropertiesAreWrittenBaseClassFirst) {
    TComponent owner;
    StreamRule rule(&owner);  // a class that declares its own default for an inherited property
    rule.setObjectName("Rule1");
    // Nothing differs from the defaults yet, so the record is only its first line and end. The
    // name stands in the first line and is not repeated as a property.
    EXPECT_EQ(WriteAll({&rule}), StreamText("object StreamRule \"Rule1\"\nend\n"));

    rule.SetTag(2);
    rule.weight = 0;  // the base's default, yet not the rule's
    rule.dashes = true;
    rule.caption = "Total";
    // The order follows the class declarations, not the assignments above: the caption was set
    // last, yet it comes second, before the weight and dashes.
    EXPECT_EQ(WriteAll({&rule}), StreamText("object StreamRule \"Rule1\"\n"
                                        "  Tag = 2\n"
                                        "  Caption = \"Total\"\n"
                                        "  Weight = 0\n"
                                        "  Dashes = True\n"
                                        "end\n"));

    const ReadResult read = ReadAll(WriteAll({&rule}), &owner);
    ASSERT_EQ(read.objects.size(), 1);
    auto* copy = qobject_cast<StreamRule*>(read.objects[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Tag(), 2);
    // Had the zero been left out, the copy would show the default that StreamRule declares for
    // itself.
    EXPECT_EQ(copy->weight, 0);
    EXPECT_TRUE(copy->dashes);
    EXPECT_EQ(copy->caption, "Total");
}

// A reader starts from what the constructor sets, so a value is left out only when it is that
// value as well as the declared default; the empty values the constructor overrides come back.
TEST(ComponentStream, ValuesTheConstructorOverridesReadBack) {
    TComponent owner;
    struct Case {
        const char* name;
        std::function<void(StreamPreset&)> set;
    };
    // Each case sets the kind of value that a writer might take for "nothing to write". The last
    // one sets several together, so that one omission cannot hide behind another.
    const Case cases[] = {
        {"false", [](StreamPreset& p) { p.shown = false; }},
        {"zero", [](StreamPreset& p) { p.helpContext = 0; }},
        {"zero width", [](StreamPreset& p) { p.width = 0; }},
        {"empty text", [](StreamPreset& p) { p.prompt.clear(); }},
        {"first enumerator", [](StreamPreset& p) { p.penStyle = psSolid; }},
        {"no colour", [](StreamPreset& p) { p.fill = QColor(); }},
        {"all at once", [](StreamPreset& p) {
             p.shown = false;
             p.helpContext = 0;
             p.width = 0;
             p.prompt.clear();
         }},
    };
    for (const Case& c : cases) {
        StreamPreset preset(&owner);
        c.set(preset);
        const ReadResult read = ReadAll(WriteAll({&preset}), &owner);
        ASSERT_EQ(read.objects.size(), 1) << c.name;
        const auto* copy = qobject_cast<StreamPreset*>(read.objects[0]);
        ASSERT_NE(copy, nullptr) << c.name;
        // All six properties are compared in each case, so the ones the case leaves alone are
        // checked as well.
        EXPECT_EQ(copy->shown, preset.shown) << c.name;
        EXPECT_EQ(copy->helpContext, preset.helpContext) << c.name;
        EXPECT_EQ(copy->width, preset.width) << c.name;
        EXPECT_EQ(copy->prompt, preset.prompt) << c.name;
        EXPECT_EQ(copy->penStyle, preset.penStyle) << c.name;
        EXPECT_EQ(copy->fill, preset.fill) << c.name;
    }
    // A record written before, which leaves such values out, still reads: as the constructor
    // sets them.
    const ReadResult old = ReadAll(StreamText("object StreamPreset \"Old\"\n  Tag = 1\nend\n"), &owner);
    ASSERT_EQ(old.objects.size(), 1);
    EXPECT_TRUE(qobject_cast<StreamPreset*>(old.objects[0])->shown);
    EXPECT_EQ(qobject_cast<StreamPreset*>(old.objects[0])->helpContext, 9);
}

// ReadInto fills an object that already exists, and the reader then goes on to the next record.
// The checks between the calls fix the order of events: properties are set while loading, and
// loading ends with Loaded in Finish, not at the end of a record.
TEST(ComponentStream, ExistingObjectReadsItsRecordThroughItsSetters) {
    TComponent document;
    StreamPage page(&document);
    page.setObjectName("Page1");
    page.SetTitle("Death certificate");
    StreamElement element(&document);
    element.setObjectName("E1");
    element.thickness = 4;
    const QByteArray bytes = WriteAll({&page, &element});

    StreamPage loaded(&document);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ComponentReader reader(buffer);
    reader.ReadInto(loaded);
    EXPECT_EQ(loaded.Title(), "Death certificate");
    // The fixture notes the loading state when its title is set, which shows that the setter ran
    // and that loading had begun by then.
    EXPECT_TRUE(loaded.titleSetWhileLoading);
    EXPECT_EQ(loaded.objectName(), "Page1");
    EXPECT_TRUE(qor::IsLoading(&loaded));
    ASSERT_FALSE(reader.AtEnd());
    QObject* read = reader.ReadComponent(&document);
    EXPECT_TRUE(reader.AtEnd());
    // The end of the stream has been reached, but Loaded must still wait: it may use references
    // that only Finish fills in.
    EXPECT_EQ(loaded.loadedCalls, 0);
    reader.Finish();
    EXPECT_FALSE(qor::IsLoading(&loaded));
    EXPECT_FALSE(qor::IsLoading(read));
    // One call per object, both for the one passed in and for the one the reader created.
    EXPECT_EQ(loaded.loadedCalls, 1);
    EXPECT_EQ(qobject_cast<StreamElement*>(read)->loadedCalls, 1);

    StreamRule notAPage;
    QBuffer again;
    again.setData(bytes);
    again.open(QIODevice::ReadOnly);
    ComponentReader second(again);
    // The first record describes a StreamPage, so a StreamRule cannot take it. The failure must
    // also take the object out of the loading state, as no later step of this test would do so.
    EXPECT_THROW(second.ReadInto(notAPage), EComponentRecordError);
    EXPECT_FALSE(qor::IsLoading(&notAPage));
    EXPECT_FALSE(second.AtEnd());  // the element's record is next
}

// Covers four outcomes in one stream: a reference to a record further on, one that the resolver
// finds outside the stream, one that nobody knows, and one whose name belongs to a component of
// another kind.
TEST(ComponentStream, ReferencesAreFixedUpAfterTheWholeStream) {
    TComponent host;
    StreamTarget field(&host);
    // The stream holds references by name, so this name is what ties the field to the resolver's
    // answer below.
    field.setObjectName("PersonLastName");
    StreamRule wrongKind(&host);
    wrongKind.setObjectName("PersonFirstName");

    TComponent document;
    StreamElement first(&document), second(&document), third(&document), fourth(&document);
    first.setObjectName("First");
    second.setObjectName("Second");
    third.setObjectName("Third");
    fourth.setObjectName("Fourth");
    first.partner = &second;  // a record further on
    second.partner = &first;
    first.SetSource(&field);
    StreamTarget gone(&host), otherGone(&host);
    gone.setObjectName("PersonMiddleName");
    // Shares its name with wrongKind. The stream carries only the name, so the resolver hands back
    // the StreamRule and the reader has to notice that it does not fit.
    otherGone.setObjectName("PersonFirstName");
    second.SetSource(&gone);
    third.SetSource(&gone);
    fourth.SetSource(&otherGone);
    const QByteArray bytes = WriteAll({&first, &second, &third, &fourth});

    QStringList asked;
    auto resolver = [&](const QMetaObject& type, const QString& name) -> QObject* {
        // Notes the requested type with the name, to show that the resolver learns which kind of
        // component the property needs.
        asked << QStringLiteral("%1 %2").arg(QLatin1String(type.className()), name);
        if (name == "PersonLastName") return &field;
        if (name == "PersonFirstName") return &wrongKind;  // not a StreamTarget
        return nullptr;
    };
    // A separate owner keeps the copies apart from the originals, which have the same names.
    TComponent copyOwner;
    const ReadResult read = ReadAll(bytes, &copyOwner, resolver);
    ASSERT_EQ(read.objects.size(), 4);
    auto* a = qobject_cast<StreamElement*>(read.objects[0]);
    auto* b = qobject_cast<StreamElement*>(read.objects[1]);
    auto* c = qobject_cast<StreamElement*>(read.objects[2]);
    auto* d = qobject_cast<StreamElement*>(read.objects[3]);
    EXPECT_EQ(a->partner, b);  // resolved among the records read, not to the originals
    EXPECT_EQ(b->partner, a);
    EXPECT_EQ(a->Source(), &field);
    EXPECT_EQ(a->mask, "default of PersonLastName");  // the setter ran while loading
    EXPECT_EQ(a->sourceWhenLoaded, &field);           // Loaded comes after the fix-ups
    EXPECT_EQ(b->Source(), nullptr);
    EXPECT_EQ(c->Source(), nullptr);
    EXPECT_EQ(d->Source(), nullptr);  // the name found a component of another kind
    EXPECT_EQ(b->mask, "");
    // The second and third elements both miss PersonMiddleName, yet it is listed once; the fourth
    // adds PersonFirstName. Two names thus stand for three unset references.
    EXPECT_EQ(read.unresolved, QStringList({"PersonMiddleName", "PersonFirstName"}));  // each once
    EXPECT_TRUE(asked.contains("StreamTarget PersonLastName"));

    // A reference set after loading takes no default.
    StreamElement later;
    later.SetSource(&field);
    EXPECT_EQ(later.mask, "");
}

TEST(ComponentStream, UnreadableRecordsAreSkippedAndTheNextRecordsRead) {
    // Each case puts one bad record between these two. The differing thickness values show that
    // the second good record was read with its own properties.
    const QByteArray good1 = "object StreamElement \"Before\"\n  Thickness = 1\nend\n";
    const QByteArray good2 = "object StreamElement \"After\"\n  Thickness = 2\nend\n";
    struct Case {
        const char* what;
        QByteArray record;
        EComponentRecordError::Kind kind;
        const char* className;
    };
    // The cases fail at different depths: the class, the property name, the value, or the shape of
    // the record. In "no end line" the next object line has to close the damaged record, or the
    // good one after it would be lost. 99999999999 is a valid number but lies above the int limit
    // of 2147483647. The picture cases cover both broken data and a size too large to accept.
    const Case cases[] = {
        {"unknown class", "object TNoSuchElement \"X\"\n  Thickness = 5\nend\n", EComponentRecordError::UnknownClass,
         "TNoSuchElement"},
        {"not a number", "object StreamElement \"X\"\n  Thickness = abc\n  Caption = \"x\"\nend\n",
         EComponentRecordError::Damaged, "StreamElement"},
        {"too big for an int", "object StreamElement \"X\"\n  Thickness = 99999999999\nend\n",
         EComponentRecordError::Damaged, "StreamElement"},
        {"unknown property", "object StreamElement \"X\"\n  Colour = 5\nend\n", EComponentRecordError::Damaged,
         "StreamElement"},
        {"unquoted text", "object StreamElement \"X\"\n  Caption = hello\nend\n", EComponentRecordError::Damaged,
         "StreamElement"},
        {"bad escape", "object StreamElement \"X\"\n  Caption = \"a\\qb\"\nend\n", EComponentRecordError::Damaged,
         "StreamElement"},
        {"unknown enumerator", "object StreamElement \"X\"\n  PenStyle = psWavy\nend\n",
         EComponentRecordError::Damaged, "StreamElement"},
        {"unknown set member", "object StreamElement \"X\"\n  Options = [OptBold, OptShiny]\nend\n",
         EComponentRecordError::Damaged, "StreamElement"},
        {"bad colour", "object StreamElement \"X\"\n  Fill = #12345\nend\n", EComponentRecordError::Damaged,
         "StreamElement"},
        {"broken picture", "object StreamElement \"X\"\n  Picture = png:iVBOR$$\nend\n",
         EComponentRecordError::Damaged, "StreamElement"},
        {"picture claiming 60000 x 60000 pixels",
         "object StreamElement \"X\"\n  Picture = png:" + HugePng().toBase64() + "\nend\n",
         EComponentRecordError::Damaged, "StreamElement"},
        {"owned object without that property", "object StreamElement \"X\"\n  Font.Weight = 5\nend\n",
         EComponentRecordError::Damaged, "StreamElement"},
        {"no end line", "object StreamElement \"X\"\n  Thickness = 4\n", EComponentRecordError::Damaged,
         "StreamElement"},
        {"lines between records", "Thickness = 4\n@@@\n", EComponentRecordError::Damaged, ""},
        {"first line without a name", "object StreamElement\nend\n", EComponentRecordError::Damaged,
         "StreamElement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TComponent owner;
        const ReadResult read = ReadAll(StreamText(good1 + c.record + good2), &owner);
        ASSERT_EQ(read.objects.size(), 2);
        EXPECT_EQ(read.objects[0]->objectName(), "Before");
        EXPECT_EQ(read.objects[1]->objectName(), "After");
        EXPECT_EQ(qobject_cast<StreamElement*>(read.objects[1])->thickness, 2);
        // One error for each bad record, even when several of its lines are unusable: the two
        // stray lines between records count as a single damaged record.
        ASSERT_EQ(read.errors.size(), 1);
        const EComponentRecordError& error = read.errors[0];
        EXPECT_EQ(error.ErrorKind, c.kind);
        // Records are counted from 1 and good ones count too, so the one in the middle is number
        // 2.
        EXPECT_EQ(error.Record, 2);
        EXPECT_EQ(error.ClassName, c.className);
        // Stray lines have no class, so for them there is no name to look for in the message.
        if (*c.className) {
            EXPECT_TRUE(error.Message.contains(c.className)) << error.Message.toStdString();
        }
        EXPECT_EQ(owner.Components().size(), 2);  // nothing of the skipped record stays behind
    }
}

// A wrong header concerns the whole stream, so it raises EStreamFormatError instead of a record
// error that the caller could skip. The message has to tell the cases apart, which is why a part
// of its text is checked.
TEST(ComponentStream, StreamsThisVersionCannotReadAreRefused) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"later version", "QORCOMPONENTS 2\nobject StreamElement \"X\"\nend\n", "later version"},
        {"the former platform's binary stream", QByteArray("TPF0\x0bStreamPage\x05Page1\0\0", 20), "binary"},
        {"another file", "<html>\n", "not a component stream"},
        {"a bad version", "QORCOMPONENTS one\n", "not a component stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        ComponentReader reader(buffer);
        try {
            // The header is already checked here, before any record is asked for.
            reader.AtEnd();
            ADD_FAILURE() << "read";
        } catch (const EStreamFormatError& error) {
            EXPECT_TRUE(error.Message.contains(c.message)) << error.Message.toStdString();
        }
        TComponent owner;
        // The refusal lasts: asking the same reader for a record after the first error throws
        // again and creates no object.
        EXPECT_THROW(reader.ReadComponent(&owner), EStreamFormatError);
        EXPECT_TRUE(owner.Components().isEmpty());
    }

    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    ComponentReader reader(empty);
    // An empty stream has no header to judge; it simply holds no records and is not an error.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ComponentStream, WritingRefusesWhatCannotBeReadBackAndWritesNothingOfIt) {
    StreamTarget unnamed;
    StreamElement element;
    element.setObjectName("E1");
    // A reference is written as the name of its target, so a target without a name could not be
    // found again on reading.
    element.SetSource(&unnamed);
    StreamOdd odd;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ComponentWriter writer(buffer);
    EXPECT_THROW(writer.WriteComponent(element), qor::EComponentWriteError);
    EXPECT_THROW(writer.WriteComponent(odd), qor::EComponentWriteError);
    // Not even the header has been written, so a refused component leaves the output untouched and
    // the writer usable.
    EXPECT_TRUE(bytes.isEmpty());
    StreamRule rule;
    writer.WriteComponent(rule);
    // The header now precedes the first record that succeeds. A component without a name of its
    // own is accepted; only a reference to one is refused.
    EXPECT_EQ(bytes, StreamText("object StreamRule \"\"\nend\n"));
}
