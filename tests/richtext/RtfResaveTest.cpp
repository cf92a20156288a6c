// A document read from RTF, saved and read again, has the same text and keeps each part it did
// not model once, as 7-bit RTF: saving never repeats, drops or turns anything into text.
#include "RichTextSupport.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include <QTextDocument>
#include <gtest/gtest.h>
#include <vector>

using qor::test::WholeRtf;

namespace {

struct Resaved {
    const char* name;
    QByteArray rtf;
    QString text;                   // as read, object characters included
    std::vector<QByteArray> kept;   // each written exactly once
};

class RtfResave : public ::testing::TestWithParam<Resaved> {};

TEST_P(RtfResave, KeepsTheTextAndEachPartOnce) {
    QTextDocument first;
    qor::SetDocumentRtf(first, GetParam().rtf);
    EXPECT_EQ(first.toPlainText(), GetParam().text);
    const QByteArray written = qor::DocumentRtf(first);
    for (const char byte : written)
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "7-bit RTF:\n" << written.constData();
    for (const QByteArray& part : GetParam().kept)
        EXPECT_EQ(written.count(part), 1) << part.constData() << "\n--- in ---\n" << written.constData();

    QTextDocument again;
    qor::SetDocumentRtf(again, written);
    EXPECT_EQ(again.toPlainText(), GetParam().text) << written.constData();
    EXPECT_EQ(qor::DocumentRtf(again), written);
}

const QString kObject(QChar::ObjectReplacementCharacter);

// The RTF inside as many groups as deep, between two texts of the document.
QByteArray Nested(int deep, const QByteArray& inside) {
    return WholeRtf("before" + QByteArray(deep, '{') + inside + QByteArray(deep, '}') + "after");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfResave,
    ::testing::Values(
        // Text ahead of the word that makes a group a kept part is the document's, not the part's.
        Resaved{"TextBeforeAPicture", WholeRtf("[{\\*\\a}{w\\pict\\wmetafile8 0100}]"),
                "[" + kObject + "w" + kObject + "]", {"{\\pict\\wmetafile8 0100}"}},
        Resaved{"TextBeforeAPictureOfBinaryData", WholeRtf("[{\\*\\a}{w\\pict\\wmetafile8\\bin2 \x01\x02}]"),
                "[" + kObject + "w" + kObject + "]", {"{\\pict\\wmetafile8 0102}"}},
        Resaved{"TextBeforeAStarredWord", WholeRtf("[{w\\*\\a x}]"), "[w" + kObject + "]",
                {"{\\*\\a x}"}},
        Resaved{"TextBeforeAFieldWithoutResult", WholeRtf("[{w\\field{\\*\\fldinst DATE}}]"),
                "[w" + kObject + "]", {"{\\field{\\*\\fldinst DATE}}"}},
        Resaved{"TextBetweenTwoDestinationWords", WholeRtf("[{e\\fldrslt f\\*\\x}]"), "[ef" + kObject + "]",
                {"{\\*\\x}"}},
        Resaved{"PartBeforeAStarredWord", WholeRtf("[{{\\*\\a}\\*\\b}]"), "[" + kObject + kObject + "]",
                {"{\\*\\a}", "{\\*\\b}"}},
        // "\\*" marks the word right after it only.
        Resaved{"TextBetweenTheStarAndAKnownWord", WholeRtf("[{\\*(\\do x}]"), "[(" + kObject + "]",
                {"{\\do x}"}},
        Resaved{"TextBetweenTheStarAndAnUnknownWord", WholeRtf("[{\\*0\\p}]"), "[0]", {}},
        // The document's own group is its text, whatever words it holds.
        Resaved{"StarredWordInTheDocumentsGroup", "{\\rtf\\*\\u}", "", {}},
        Resaved{"StarredWordInTheDocumentsGroupBeforeText", "{\\rtf1\\*\\generator x}", "x", {}},
        // Raw data after "\bin" goes back as hex digits, a brace among it included.
        Resaved{"BinaryPictureData", WholeRtf("a{\\pict\\wmetafile8\\bin3 \x01\xff}}b"),
                "a" + kObject + "b", {"{\\pict\\wmetafile8 01ff7d}"}},
        Resaved{"BinaryObjectData", WholeRtf("a{\\*\\objdata \\bin2 \xfe\xff}b"), "a" + kObject + "b",
                {"{\\*\\objdata  feff}"}},
        Resaved{"EightBitTextInAPart", WholeRtf("a{\\*\\x caf\xe9}b"), "a" + kObject + "b",
                {"{\\*\\x caf\\'e9}"}},
        Resaved{"EightBitTextInTheDocumentArea", WholeRtf("{\\info{\\author Jos\xe9}}a"), "a",
                {"{\\info{\\author Jos\\'e9}}"}},
        // A field's result over two paragraphs stays one field.
        Resaved{"FieldResultOverTwoParagraphs", WholeRtf("{\\field{\\*\\fldinst TOC}{\\fldrslt One\\par Two}} after"),
                "One\nTwo after", {"{\\*\\fldinst TOC}"}},
        // A document-area group elsewhere stays where it stands.
        Resaved{"DocumentAreaGroupInAField", WholeRtf("a{\\field{\\*\\fldinst X}{\\fldrslt {\\info x}}}b"),
                "a" + kObject + "b", {"{\\info x}"}},
        // What a kept part says of code pages and fonts is not the document's: the text around it
        // reads the same before and after a save.
        Resaved{"CodePageInAKeptGroup", "{\\rtf1\\ansi{\\ansicpg1251\\*\\b}Jos\\'e9 Mu\\'f1oz}",
                "José Muñoz", {"{\\ansicpg1251\\*\\b}"}},
        Resaved{"FontTableInAKeptHeaderGroup",
                WholeRtf("{\\fonttbl{\\f0\\fcharset238 X;}\\*\\b}\\f0\\'aa"),
                "ª", {"{\\fonttbl{\\f0\\fcharset238 X;}\\*\\b}"}},
        Resaved{"FontTableInAFieldWithoutResult",
                WholeRtf("\\f0 a{\\fonttbl{\\f0\\fcharset238 X;}{\\f1\\fcharset238 Y;}\\field}\\b\\'aa"),
                "a" + kObject + "ª", {"{\\fonttbl{\\f0\\fcharset238 X;}{\\f1\\fcharset238 Y;}\\field}"}},
        Resaved{"CodePageInAPictureKept", WholeRtf("a{\\ansicpg1251\\pict\\wmetafile8 0100}\\plain\\'e9"),
                "a" + kObject + "é", {"{\\ansicpg1251\\pict\\wmetafile8 0100}"}},
        // Two destination words with no text between them start one part: kept from the first,
        // it is not read back as text.
        Resaved{"FieldInAFontTableAfterText", "{\\rtf{ \\fonttbl\\field]}", " " + kObject, {"{\\fonttbl\\field]}"}},
        // A field's group that the document area keeps is not kept in the text as well.
        Resaved{"FieldGroupKeptInTheDocumentArea", "{\\rtf{\\field\\do}a}", "a", {"{\\field\\do}"}},
        // A font first defined in a kept part is the part's: the text after it does not read in it.
        Resaved{"FontFirstDefinedInAKeptPicture",
                WholeRtf("{\\fonttbl{\\f5\\fcharset161 Greek;}\\pict}\\f5\\'e1"), kObject + "\u00e1",
                {"{\\fonttbl{\\f5\\fcharset161 Greek;}\\pict}"}},
        // Bytes Qt can size but not decode are no picture a save could write: kept as they came.
        Resaved{"PictureThatDoesNotDecode",
                "{\\rtf{\\pict\\pngblip\\00000020000000200000010018000000ff000000ff068}", kObject,
                {"{\\pict\\pngblip\\00000020000000200000010018000000ff000000ff068}"}},
        // A row definition in a group kept as it came is the group's, not the next row's.
        Resaved{"RowDefinitionInAKeptPicture", "{\\rtf1{\\trowd3\\pict}\\trowd\\row}", kObject + "\n",
                {"{\\trowd3\\pict}"}},
        Resaved{"RowDefinitionInAFieldWithoutResult",
                "{\\rtf1{\\trowd\\cellx500\\field{\\*\\fldinst X}}\\trowd\\cellx900 a\\cell\\row}",
                kObject + "a\t\n", {"{\\trowd\\cellx500\\field{\\*\\fldinst X}}", "\\cellx900"}},
        // Text nested past any document's depth is read; a picture, field or kept part there
        // ends the document, which reads the same after a save.
        Resaved{"TextNestedPastTheLimit", Nested(600, "deep"), "beforedeepafter", {}},
        Resaved{"PictureNestedPastTheLimit", Nested(600, "\\pict\\pngblip 0102"), "before", {}},
        Resaved{"StarredGroupNestedPastTheLimit", Nested(600, "{\\*\\x y}"), "before", {}}),
    [](const ::testing::TestParamInfo<Resaved>& info) { return std::string(info.param.name); });

// A variable kept inside a part that stands ahead of the document's own is read again after
// them: only the variables of the document area are the document's.
TEST(RtfResave, VariablesAreTheSameAfterASave) {
    const QByteArray rtf = "{\\rtf1{\\pict\\wmetafile8{\\*\\docvar {name}{}}}{\\*\\docvar {name}{value}}a}";
    QTextDocument first;
    qor::SetDocumentRtf(first, rtf);
    QTextDocument again;
    qor::SetDocumentRtf(again, qor::DocumentRtf(first));
    EXPECT_EQ(qor::DocumentVariables(again), qor::DocumentVariables(first)) << qor::DocumentRtf(first).constData();
}

}  // namespace
