// The word-processing control bound to a memo field: a card document travels field -> control
// -> edit -> post -> reload with every feature it carries.
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include <QCoreApplication>
#include "platform/wordproc/TDBWPRichText.h"
#include "platform/wordproc/WPUnits.h"
#include "tests/db/DataSetFixture.h"
#include <QFile>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextImageFormat>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Binds a word-processing control to the Notes memo and checks both directions: what a record move
// loads and what Post writes back. The fixture stores an RTF card in record 1 and plain text in
// record 2, then opens the table and binds the control through the data source. Text put in by
// InputString reaches the field only if Changing() has put the table in edit state, while a key
// press does that by itself. The same list of card features is checked after the first load and
// after a reload, so a loss can be laid to one side or the other.
QString CardSample() {
    QFile file(QStringLiteral(QOR_TEST_DATA "/richtext/data/wordproc-card.rtf"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The character format at a position of the control's text.
QTextCharFormat SampleFormatAt(qor::WPRichText& control, int position) {
    QTextCursor cursor(&control.Document());
    // A cursor reports the format of the character before it, so it must stand one past the
    // character asked about.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

int SamplePositionOf(qor::WPRichText& control, const QString& text) {
    // Plain text has one character for each document position, so the index serves as a position.
    // Text that is not found gives -1.
    return int(control.Document().toPlainText().indexOf(text));
}

QTextBlockFormat SampleParagraphOf(qor::WPRichText& control, const QString& text) {
    return control.Document().findBlock(SamplePositionOf(control, text)).blockFormat();
}

// The name goes into the failure message, and the check takes the control as an argument so that
// it can run on the loaded and on the reloaded one.
struct CardFeature {
    const char* name;
    std::function<bool(qor::WPRichText&)> holds;
};

// Expected values describe the sample card. Lengths that Qt holds in document units are turned
// back into twips before they are compared.
const CardFeature kCardFeatures[] = {
    {"PageSize", [](auto& c) { return c.Header().PageWidth == 11290 && c.Header().PageHeight == 14890; }},
    {"PageMargins", [](auto& c) { return c.Header().LeftMargin == 0 && c.Header().TopMargin == 0; }},
    {"VariablesInOrder", [](auto& c) {
         const auto variables = qor::DocumentVariables(c.Document());
         // The size is tested first, so the indexing after it stays within the list.
         return variables.size() == 3 && variables[0].first == "Panel1FontCombo" &&
                variables[1] == qor::RtfVariable{"SheetWidth", "8.5"} && variables[2].first == "RtfMarginsTop";
     }},
    {"MarkersHiddenAndMarked", [](auto& c) {
         for (const char* marker : {"[space]", "[verse]", "[end verse]"}) {
             const TWrtStyle style = qor::StyleOfFormat(SampleFormatAt(c, SamplePositionOf(c, marker)));
             if (!style.Contains(wsHidden) || !style.Contains(wsMarker)) return false;
         }
         return true;
     }},
    {"VisibleTextUnmarked", [](auto& c) {
         // Counterpart of the marker check: it fails if the marker style spreads to the visible
         // text.
         return !qor::StyleOfFormat(SampleFormatAt(c, SamplePositionOf(c, "The Lord"))).Contains(wsMarker);
     }},
    {"HalfPointSize", [](auto& c) { return SampleFormatAt(c, SamplePositionOf(c, "The Lord")).fontPointSize() == 10.5; }},
    {"SpaceBefore", [](auto& c) { return qor::DocumentLengthToTwips(SampleParagraphOf(c, "In Loving").topMargin()) == 240; }},
    {"LineSpacing", [](auto& c) {
         const QTextBlockFormat format = SampleParagraphOf(c, "The Lord");
         // MinimumHeight makes the spacing a floor that taller content may exceed; 360 twips are
         // 18 points.
         return format.lineHeightType() == QTextBlockFormat::MinimumHeight &&
                qor::DocumentLengthToTwips(format.lineHeight()) == 360;
     }},
    {"PictureAtItsTwips", [](auto& c) {
         // A picture stands in the text as one object replacement character, whose position leads
         // to its object. The null test must come before the sizes are read. 2880 by 1440 twips is
         // 2 by 1 inches, kept apart from the image's own width of 4 pixels.
         TWPTextObj* picture = c.GetTextObjects().ObjectAt(SamplePositionOf(c, QString(QChar::ObjectReplacementCharacter)));
         return picture && picture->Width() == 2880 && picture->Height() == 1440 && picture->Graphic().width() == 4;
     }},
    {"TabKinds", [](auto& c) {
         const auto tabs = SampleParagraphOf(c, "John").tabPositions();
         // The size test guards both indexes. For "Peter", value(0) on an empty list gives a
         // default left tab, so the comparison fails instead of reading out of range.
         return tabs.size() == 2 && tabs[0].type == QTextOption::RightTab &&
                qor::DocumentLengthToTwips(tabs[0].position) == 4856 && tabs[1].type == QTextOption::LeftTab &&
                SampleParagraphOf(c, "Peter").tabPositions().value(0).type == QTextOption::CenterTab;
     }},
    {"Colour", [](auto& c) {
         return SampleFormatAt(c, SamplePositionOf(c, "In Loving")).foreground().color() == QColor(0, 0, 128);
     }},
};

class DataAwareWordProc : public qor::test::DataSetFixture {
protected:
    // The rows must exist before the updates can fill them, and the memos must be stored before
    // the table is opened and the control bound to it.
    void SetUp() override {
        DataSetFixture::SetUp();
        AddPeople();
        // Passed as a parameter, the RTF needs no quoting inside the SQL.
        db->ExecuteNative("UPDATE People SET Notes = ? WHERE ID = 1", {Variant(CardSample())});
        // Holds an RTF-like group without being an RTF document, so it has to be shown literally.
        db->ExecuteNative("UPDATE People SET Notes = ? WHERE ID = 2", {Variant(QString("Plain notes {\\b not rtf}"))});
        table = Table("People", "ID");
        table->Open();
        source.SetDataSet(table.get());
        control.SetDataSource(&source);
        control.SetDataField("Notes");
    }
    // Reads the table's current record, so the answer depends on where the table stands.
    QString Notes() { return table->FieldByName("Notes")->AsString(); }

    // Members are destroyed in reverse order: the control goes before the source it is bound to,
    // and the source before the table.
    std::unique_ptr<TAdsTable> table;
    TDataSource source;
    TDBWPRichText control;
};

TEST_F(DataAwareWordProc, ShowsTheRecordsMemo) {
    EXPECT_TRUE(control.Document().toPlainText().startsWith("In Loving Memory"));
    // Loading a memo must not count as an edit.
    EXPECT_EQ(table->State(), dsBrowse);
    table->Next();
    EXPECT_EQ(control.Document().toPlainText(), "Plain notes {\\b not rtf}");  // older notes as text
    // The third record has no notes, so the control must be emptied and not keep the text of
    // record 2.
    table->Next();
    EXPECT_EQ(control.Document().toPlainText(), "");
}

// The card is edited and posted, then read back from the field by a fresh control.
TEST_F(DataAwareWordProc, CardKeepsEveryFeatureThroughEditPostAndReload) {
    for (const CardFeature& feature : kCardFeatures) EXPECT_TRUE(feature.holds(control)) << "loaded: " << feature.name;
    // Has to come before Post: it puts the table in edit state, without which the added line would
    // not be stored.
    ASSERT_TRUE(control.Changing());
    EXPECT_EQ(table->State(), dsEdit);
    control.MovePosition(qor::wpmEndOfText);
    control.InputString("Added line");
    table->Post();
    EXPECT_TRUE(Notes().contains("Added line"));

    // A fresh control can take its content only from the field, so a feature that lived on merely
    // in the first control is caught here.
    TDBWPRichText reloaded;
    reloaded.SetDataSource(&source);
    reloaded.SetDataField("Notes");
    EXPECT_TRUE(reloaded.Document().toPlainText().endsWith("Added line"));
    for (const CardFeature& feature : kCardFeatures) EXPECT_TRUE(feature.holds(reloaded)) << "reloaded: " << feature.name;
}

TEST_F(DataAwareWordProc, WithoutChangingNothingIsWrittenAndTheRecordMovesOn) {
    control.InputString("typed without an edit ");
    // Moving away and back reloads record 1, so both checks look at the record that was typed
    // into.
    table->Next();
    table->Prior();
    EXPECT_FALSE(Notes().contains("typed without"));
    EXPECT_FALSE(control.Document().toPlainText().contains("typed without"));
}

// The edit a change starts does not show the stored text over what the control holds.
TEST_F(DataAwareWordProc, ChangingKeepsTheControlsText) {
    control.SelectAll();
    control.InputString("Replaced");
    // Called after the text has changed, the reverse of the usual order; entering the edit must
    // not reload the memo over "Replaced".
    ASSERT_TRUE(control.Changing());
    EXPECT_EQ(control.Document().toPlainText(), "Replaced");
    table->Post();
    EXPECT_TRUE(Notes().contains("Replaced"));
    EXPECT_FALSE(Notes().contains("In Loving"));
}

TEST_F(DataAwareWordProc, TypingEntersTheEditAndPostingWritesIt) {
    control.MovePosition(qor::wpmEndOfText);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // The event goes through the control's key handling, which enters the edit without a call to
    // Changing().
    QCoreApplication::sendEvent(&control, &key);
    EXPECT_EQ(table->State(), dsEdit);
    table->Post();
    EXPECT_TRUE(control.Document().toPlainText().endsWith("x"));
    // The RTF may close the run in more than one way, so several surroundings of the letter are
    // accepted.
    EXPECT_TRUE(Notes().contains("x}") || Notes().contains("x\\par") || Notes().contains(" x"));
}

TEST_F(DataAwareWordProc, ReadOnlyLinkRefusesChanging) {
    control.SetReadOnly(true);
    EXPECT_FALSE(control.Changing());
    EXPECT_EQ(table->State(), dsBrowse);
}

// A subclass sees every load of the field through its own LoadFromStream.
class LoadCountingWordProc : public TDBWPRichText {
public:
    bool LoadFromStream(QIODevice& stream, const QString& format, bool flag) override {
        // The format is noted before the base class does the real loading, so the control still
        // shows the record.
        formats << format;
        return TDBWPRichText::LoadFromStream(stream, format, flag);
    }
    QStringList formats;
};

TEST_F(DataAwareWordProc, LoadFromStreamOfASubclassRuns) {
    LoadCountingWordProc counting;
    counting.SetDataSource(&source);
    counting.SetDataField("Notes");
    // Binding may already have loaded the field; clearing leaves just the two loads below, "RTF"
    // from LoadData on record 1 and "TEXT" from the move to record 2.
    counting.formats.clear();
    counting.LoadData();
    table->Next();
    EXPECT_EQ(counting.formats, (QStringList{"RTF", "TEXT"}));
    EXPECT_TRUE(counting.Document().toPlainText().startsWith("Plain notes"));
}

}  // namespace
