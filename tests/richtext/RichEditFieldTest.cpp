// The rich edit bound to a memo field, and its RTF files and streams.
#include "RichTextSupport.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/TDataSource.h"
#include "platform/richtext/RichText.h"
#include "support/ScriptedUi.h"
#include "tests/db/DataSetFixture.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

const QString kBoldNote = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 A {\\b bold} note for Zo\\'eb}";

void Leave(QWidget& control) {
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&control, &leave);
}

void Append(QTextEdit& edit, const QString& text) {
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

class RichEditField : public qor::test::DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        AddPeople();
        SetNotes(1, kBoldNote);
        SetNotes(2, "Plain notes \\ {not rtf} 李");
        table = Table("People", "ID");
        table->Open();
        source.SetDataSet(table.get());
        edit.SetDataSource(&source);
        edit.SetDataField("Notes");
    }
    void SetNotes(int id, const QString& notes) {
        db->ExecuteNative("UPDATE People SET Notes = ? WHERE ID = ?", {Variant(notes), Variant(id)});
    }
    QString Notes() { return table->FieldByName("Notes")->AsString(); }

    std::unique_ptr<TAdsTable> table;
    TDataSource source;
    QORDBRichEdit edit;
};

TEST_F(RichEditField, ShowsEachRecordsMemo) {
    EXPECT_EQ(edit.Field(), table->FieldByName("Notes"));
    EXPECT_EQ(edit.toPlainText(), "A bold note for Zoë");
    QTextCursor at(edit.document());
    at.setPosition(3);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(edit.Modified());

    table->Next();
    EXPECT_EQ(edit.toPlainText(), "Plain notes \\ {not rtf} 李");
    table->Next();
    EXPECT_EQ(edit.toPlainText(), "");
    EXPECT_EQ(table->State(), dsBrowse);  // showing a record is no edit
}

// What the user changed reaches the field as RTF when the control is left; reading that RTF
// gives the edited text with its formatting.
TEST_F(RichEditField, EditIsWrittenBackAsRtfWhenLeft) {
    Append(edit, " – and more 😀");
    Leave(edit);
    EXPECT_EQ(table->State(), dsEdit);
    ASSERT_TRUE(qor::IsRtf(Notes().toLatin1()));
    table->Post();
    QTextDocument stored;
    qor::SetDocumentRtf(stored, qor::RtfBytesOfText(Notes()));
    EXPECT_EQ(stored.toPlainText(), "A bold note for Zoë – and more 😀");
    EXPECT_EQ(qor::test::DescribeDocument(stored), qor::test::DescribeDocument(*edit.document()));
}

// Posting the record writes a change that was never left, and a plain-text memo that the
// user did not touch stays plain text.
TEST_F(RichEditField, PostWritesTheChangeAndUntouchedMemosStay) {
    table->Next();
    table->Edit();
    table->Post();
    EXPECT_EQ(Notes(), "Plain notes \\ {not rtf} 李");

    table->Edit();
    Append(edit, " edited");
    table->Post();
    QTextDocument stored;
    qor::SetDocumentRtf(stored, qor::RtfBytesOfText(Notes()));
    EXPECT_EQ(stored.toPlainText(), "Plain notes \\ {not rtf} 李 edited");
}

// Writing the remembered value back into the field (the notes editor's Cancel) shows it again.
TEST_F(RichEditField, ValueWrittenIntoTheFieldIsShown) {
    const QString remembered = Notes();
    table->Edit();
    Append(edit, " typed");
    table->FieldByName("Notes")->SetAsString(remembered);
    EXPECT_EQ(edit.toPlainText(), "A bold note for Zoë");
    table->FieldByName("Notes")->Clear();
    EXPECT_EQ(edit.toPlainText(), "");
    table->Cancel();
}

// Cut short (the notes button cuts long memos to their first 7000 bytes), a memo still shows
// what it holds.
TEST_F(RichEditField, TruncatedMemoShowsItsText) {
    table->Close();
    SetNotes(3, kBoldNote.left(kBoldNote.indexOf("note") + 2));
    table->Open();
    table->Next();
    table->Next();
    EXPECT_EQ(edit.toPlainText(), "A bold no");
}

class RichEditFiles : public ::testing::Test {
protected:
    qor::test::TempFolder folder;
};

TEST_F(RichEditFiles, SaveAndLoadFilesAndStreams) {
    TwwDBRichEdit edit;
    edit.SetRtf(qor::test::RichTextSample("wordpad.rtf"));
    const QString text = edit.toPlainText();
    ASSERT_TRUE(edit.SaveToFile(folder.File("Sample.ltr")));
    EXPECT_TRUE(qor::IsRtf(folder.Read("Sample.ltr")));

    TwwDBRichEdit loaded;
    Append(loaded, "changed");
    ASSERT_TRUE(loaded.LoadFromFile(folder.File("Sample.ltr")));
    EXPECT_EQ(loaded.toPlainText(), text);
    EXPECT_FALSE(loaded.Modified());
    Append(loaded, "!");
    EXPECT_TRUE(loaded.Modified());

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(loaded.SaveToStream(buffer));
    buffer.seek(0);
    TwwDBRichEdit streamed;
    ASSERT_TRUE(streamed.LoadFromStream(buffer));
    EXPECT_EQ(streamed.toPlainText(), text + "!");
}

TEST_F(RichEditFiles, MissingFileOrUnwritableFolderFailsAndKeepsTheText) {
    TwwDBRichEdit edit;
    edit.setPlainText("kept");
    EXPECT_FALSE(edit.LoadFromFile(folder.File("missing.ltr")));
    EXPECT_EQ(edit.toPlainText(), "kept");
    EXPECT_FALSE(edit.SaveToFile(folder.File("no/such/folder/letter.ltr")));
    folder.Write("old.ltr", "{\\rtf1 old}");
    QFile::setPermissions(folder.File("old.ltr"), QFile::ReadOwner);
    EXPECT_FALSE(edit.SaveToFile(folder.File("old.ltr")));
    EXPECT_EQ(folder.Read("old.ltr"), "{\\rtf1 old}");
}

}  // namespace
