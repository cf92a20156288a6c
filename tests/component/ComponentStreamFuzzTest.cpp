// Damaged streams of every shape: reading them must end, raise only the stream's own errors,
// and leave nothing behind but whole objects.
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentStreamErrors.h"
#include "platform/component/ComponentWriter.h"
#include "tests/component/StreamFixtures.h"
#include <QBuffer>
#include <gtest/gtest.h>
#include <random>

namespace {

// Writes four components that between them hold text, a fraction, a set, an enumerator, a picture,
// a font and a reference, so that damage can strike many value formats.
QByteArray FuzzSample() {
    TComponent document;
    StreamPage page(&document);
    page.setObjectName("Page1");
    page.SetTitle("Burial permit");
    StreamElement text(&document), box(&document);
    text.setObjectName("Text1");
    text.caption = "Name of the deceased";
    text.ratio = 2.5;
    text.options = StreamOptions{StreamKinds::OptWide};
    // The box is written after the text, so this reference points forward in the stream.
    text.partner = &box;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    text.picture = TBitmap(picture);
    box.setObjectName("Box1");
    box.penStyle = psDot;
    box.Font()->SetName("Liberation Sans");
    StreamRule rule(&document);
    rule.dashes = true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    qor::ComponentWriter writer(buffer);
    for (const QObject* component : {static_cast<QObject*>(&page), static_cast<QObject*>(&text),
                                      static_cast<QObject*>(&box), static_cast<QObject*>(&rule)})
        writer.WriteComponent(*component);
    return bytes;
}

// Reads the bytes as a page would, going on after every record error; returns false when the
// reader did not come to the end within one step per line.
bool ReadToEnd(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    qor::ComponentReader reader(buffer);
    TComponent owner;
    // The limit turns a reader that stops advancing into a failure instead of a hang. Two steps
    // are added for a last line without a newline and for the step that finds the end: "a\nb" has
    // one newline and gets three steps.
    const qsizetype stepLimit = bytes.count('\n') + 2;
    try {
        for (qsizetype step = 0; step < stepLimit; ++step) {
            if (reader.AtEnd()) {
                // Finish runs on damaged streams too, so references whose targets were lost are
                // tried as well.
                reader.Finish();
                return true;
            }
            try {
                reader.ReadComponent(&owner);
            } catch (const qor::EComponentRecordError&) {
            }
        }
    } catch (const qor::EStreamFormatError&) {
        // Refusing the whole stream also counts as coming to an end. Exceptions of other types
        // leave the function and fail the test.
        return true;
    }
    return false;
}

}  // namespace

// The intact sample goes first, so a failure there is not mistaken for one caused by cutting. Size
// 0 is the empty stream; a failure reports the length that caused it.
TEST(ComponentStreamFuzz, EveryPrefixOfAStreamReadsToItsEnd) {
    const QByteArray sample = FuzzSample();
    ASSERT_TRUE(ReadToEnd(sample));
    for (qsizetype size = 0; size < sample.size(); ++size) ASSERT_TRUE(ReadToEnd(sample.left(size))) << size;
}

TEST(ComponentStreamFuzz, FlippedBytesReadToTheEnd) {
    const QByteArray sample = FuzzSample();
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<qsizetype> position(0, sample.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> flips(1, 4);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = sample;
        // Positions may repeat and a new byte may equal the old one, so a round changes at most
        // four bytes and sometimes none.
        for (int flip = flips(random); flip > 0; --flip) damaged[position(random)] = char(byte(random));
        ASSERT_TRUE(ReadToEnd(damaged)) << round;
    }
}
