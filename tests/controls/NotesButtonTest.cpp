/*
 * Drives the notes button and the dialogs behind it: a button bound to a memo field opens a rich
 * text editor, which can in turn open a formatting editor on a copy of the text. The tests follow
 * the text from the record to the editor and back, through OK, Cancel and Clear, and check that
 * posting is left to the caller. Scripts for modal forms are queued before the click that opens
 * them, and a nested form is queued from inside the outer form's script. The tests at the end
 * check two small dialogs that need no table.
 */
#include "controls/BusyButton.h"
#include "controls/Qorokcancel.h"
#include "controls/Qorradiogroup.h"
#include "controls/Qorrichtextbutton.h"
#include "controls/Qorrichtexteditform.h"
#include "controls/Richtextformatform.h"
#include "controls/Temporarybackupexistsform.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TMemoField.h"
#include "platform/richtext/RichText.h"
#include "tests/db/DataSetFixture.h"
#include "tests/support/ScriptedUi.h"
#include <QRadioButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTextCursor>
#include <gtest/gtest.h>

using qor::test::Script;

namespace {

// Reads as "Flowers from the Lodge", with the bold part starting at position 13.
const QString kBoldNote = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Flowers from {\\b the Lodge}}";

// Inserts through a cursor on the document, so neither key events nor the widget's own cursor are
// involved and the text always lands at the end.
void TypeInMemo(QTextEdit& edit, const QString& text) {
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// The people serve as cases by ID: 1 and 4 have no notes, 2 has a short bold note and 3 a very
// long one.
class NotesButton : public qor::test::DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        AddPeople();
        db->ExecuteNative("UPDATE People SET Notes = ? WHERE ID = 2", {Variant(kBoldNote)});
        // A memo far past the 7,000 bytes a memo once held, ending in a group that a cut would break.
        longNote = "{\\rtf1\\ansi\\pard " + QString(9000, 'x') + " {\\b end}\\par}";
        db->ExecuteNative("UPDATE People SET Notes = ? WHERE ID = 3", {Variant(longNote)});
        // Opened only after the notes are written, so the table reads them from the start.
        table = Table("People", "ID");
        table->Open();
        source.SetDataSet(table.get());
        notes = qobject_cast<TMemoField*>(table->FieldByName("Notes"));
        ASSERT_NE(notes, nullptr);
        button.SetDataSource(&source);
        button.SetDataField(notes);
    }
    // Opens the editor from the button; the script acts in it.
    void OpenEditor(const std::function<void(TQorRichTextEdit&)>& act) {
        // The script refers to act by reference. That holds because click() returns only after the
        // modal editor has closed.
        Script().ExpectForm([&](QDialog& form) { act(static_cast<TQorRichTextEdit&>(form)); }, "Rich Text Edit");
        button.click();
    }
    QString Notes() { return notes->AsString(); }

    QString longNote;
    // Members are destroyed in reverse order, so the button goes before its parent form and its
    // data source, and the source before the table it points to.
    std::unique_ptr<TAdsTable> table;
    TDataSource source;
    TMemoField* notes = nullptr;
    QWidget form;
    QorRichTextButton button{&form};
};

}  // namespace

TEST_F(NotesButton, GlyphFollowsWhetherTheMemoHasContent) {
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("QorRichTextButton")->page, "QOR");
    EXPECT_EQ(button.property("HelpContext").toInt(), 11);
    struct Step { int id; bool content; };
    // Empty and filled memos alternate, so the glyph has to change on every move, in both
    // directions.
    for (const Step step : {Step{1, false}, Step{2, true}, Step{4, false}, Step{3, true}}) {
        SCOPED_TRACE(step.id);
        ASSERT_TRUE(table->Locate("ID", Variant(step.id)));
        EXPECT_EQ(button.Kind(), step.content ? bkOK : bkCustom);
        EXPECT_FALSE(button.icon().isNull());
        EXPECT_EQ(button.Caption(), "&Notes");
        // In the VCL, setting Kind to bkOK also brings a caption, mrOk and the default state. Only
        // the glyph is wanted here; with mrOk the button would close the form it sits on.
        EXPECT_EQ(button.ModalResult(), mrNone);
        EXPECT_FALSE(button.Default());
    }
}

TEST_F(NotesButton, WithoutADataSetNothingHappens) {
    QorRichTextButton lone(&form);
    int clicks = 0;
    // Neither a missing data source nor a source without a data set may reach OnClick or open the
    // editor.
    lone.OnClick = [&] { ++clicks; };
    lone.click();
    TDataSource empty;
    lone.SetDataSource(&empty);
    lone.click();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Script().Shown().empty());
}

TEST_F(NotesButton, CancelPutsBackTheRichTextTheFieldHad) {
    ASSERT_TRUE(table->Locate("ID", Variant(2)));
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    OpenEditor([&](TQorRichTextEdit& editor) {
        EXPECT_EQ(editor.Memo->toPlainText(), "Flowers from the Lodge");
        EXPECT_EQ(table->State(), dsEdit);
        TypeInMemo(*editor.Memo, " and the Guild");
        editor.ClearButton->click();
        // Clear empties the field at once, before OK. Cancel therefore has to write the old text
        // back and cannot just drop what is in the memo.
        EXPECT_TRUE(notes->IsNull());
        editor.CancelButton->click();
    });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Notes(), kBoldNote);
    // Cancel restores the value, not the state: the record is still being edited, and posting it
    // writes the same note again.
    EXPECT_EQ(table->State(), dsEdit);
    table->Post();
    EXPECT_EQ(Notes(), kBoldNote);
}

TEST_F(NotesButton, OkKeepsTheEditedRichTextInTheRecordUnposted) {
    ASSERT_TRUE(table->Locate("ID", Variant(2)));
    OpenEditor([&](TQorRichTextEdit& editor) {
        TypeInMemo(*editor.Memo, " and the Guild");
        editor.OkButton->click();
    });
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_TRUE(qor::IsRtf(Notes().toLatin1()));
    QTextDocument stored;
    // The stored text is loaded into a document and compared there, because the same content can
    // be written as RTF in more than one way.
    qor::SetDocumentRtf(stored, qor::RtfBytesOfText(Notes()));
    EXPECT_EQ(stored.toPlainText(), "Flowers from the Lodge and the Guild");
    QTextCursor bold(&stored);
    // charFormat() describes the character before the cursor, here the "e" of "the" at index 15,
    // inside the bold part.
    bold.setPosition(16);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    table->Post();
    EXPECT_EQ(button.Kind(), bkOK);
}

TEST_F(NotesButton, ClearThenOkLeavesTheFieldNull) {
    ASSERT_TRUE(table->Locate("ID", Variant(2)));
    OpenEditor([&](TQorRichTextEdit& editor) {
        // Typed first so that the memo has been modified; OK must not write that earlier text over
        // the cleared field.
        TypeInMemo(*editor.Memo, " typed first");
        editor.ClearButton->click();
        editor.OkButton->click();
    });
    EXPECT_TRUE(notes->IsNull());
    EXPECT_EQ(table->State(), dsEdit);
    table->Post();
    EXPECT_TRUE(notes->IsNull());
    EXPECT_EQ(button.Kind(), bkCustom);
}

TEST_F(NotesButton, LongMemoIsEditedWholeNeverCut) {
    ASSERT_TRUE(table->Locate("ID", Variant(3)));
    OpenEditor([&](TQorRichTextEdit& editor) {
        EXPECT_TRUE(editor.Memo->toPlainText().trimmed().endsWith("x end"));
        editor.OkButton->click();
    });
    // Pressing OK without a change leaves the stored text exactly as it was, character for
    // character, not a rewritten equivalent.
    EXPECT_EQ(Notes(), longNote);
    EXPECT_TRUE(Script().ShownTexts().filter("too big").isEmpty());
}

TEST_F(NotesButton, FormattingEditorWorksOnACopyTakenBackOnOk) {
    ASSERT_TRUE(table->Locate("ID", Variant(1)));
    OpenEditor([&](TQorRichTextEdit& editor) {
        TypeInMemo(*editor.Memo, "Visitation at noon");
        // This first pass cancels, so the bold set in the formatting editor must not reach the
        // memo.
        Script().ExpectForm([](QDialog& shown) {
            auto& format = static_cast<TRichTextFormat&>(shown);
            format.Editor->selectAll();
            format.BoldButton->click();
            format.CancelButton->click();
        }, "Edit Rich Text");
        editor.PopupEditorButton->click();
        QTextCursor at(editor.Memo->document());
        // Any position within "Visitation" would do; the whole text is made bold at once.
        at.setPosition(3);
        EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);

        Script().ExpectForm([](QDialog& shown) {
            auto& format = static_cast<TRichTextFormat&>(shown);
            format.Editor->selectAll();
            format.BoldButton->click();
            format.OkButton->click();
        }, "Edit Rich Text");
        editor.PopupEditorButton->click();
        // A new cursor is taken because the memo's content has just been replaced from the
        // formatting editor's copy.
        at = QTextCursor(editor.Memo->document());
        at.setPosition(3);
        EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
        editor.OkButton->click();
    });
    QTextDocument stored;
    qor::SetDocumentRtf(stored, qor::RtfBytesOfText(Notes()));
    EXPECT_EQ(stored.toPlainText(), "Visitation at noon");
    QTextCursor at(&stored);
    at.setPosition(3);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
}

TEST(SmallDialogs, BackupExistsDoubleClickConfirmsTheChoice) {
    qor::test::TempFolder folder;
    TTemporaryBackupExists dialog;
    EXPECT_EQ(dialog.Caption(), "Temporary Backup");
    EXPECT_EQ(dialog.ActionGroup->Items(),
              (QStringList{"&Abort", "Make &New Backup && Continue", "&Continue With Old Backup"}));
    EXPECT_EQ(dialog.ActionGroup->ItemIndex(), 1);
    Script().ExpectForm([](QDialog& shown) {
        auto& form = static_cast<TTemporaryBackupExists&>(shown);
        // Choice 1 is preset, so clicking button 0 first shows that the double click confirms the
        // user's choice and not the preset one. The event goes to the radio button itself, which
        // is where a real double click would land.
        QRadioButton* abort = form.ActionGroup->Button(0);
        abort->click();
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(abort, &doubleClick);
    }, "Temporary Backup");
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(dialog.ActionGroup->ItemIndex(), 0);
}

TEST(SmallDialogs, OkCancelFrameAnswersWithEachButtonsResult) {
    qor::test::TempFolder folder;
    TQorOkCancelForm frame;
    EXPECT_EQ(frame.Caption(), "QorOkCancelForm");
    EXPECT_TRUE(frame.SaveAsButton->Default());
    EXPECT_EQ(frame.CancelButton->toolTip(), "Cancel Any Changes");
    struct Case { TBitBtn* button; int result; };
    // One frame is shown three times, so each run must give its own button's result and not one
    // left from the run before.
    for (const Case c : {Case{frame.OkButton, mrOk}, Case{frame.SaveAsButton, 10}, Case{frame.CancelButton, mrCancel}}) {
        Script().ExpectForm([&](QDialog&) { c.button->click(); }, "QorOkCancelForm");
        EXPECT_EQ(frame.ShowModal(), c.result) << c.button->objectName().toStdString();
    }
}
