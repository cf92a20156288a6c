// The memo button and the "Edit Memo" editor over memo fields of system tables, offscreen, with
// the editor answered by the script.
#include "controls/Qorfontcombodlg.h"
#include "data/Datafiles.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TPopupMenu.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TMemoField.h"
#include "platform/graphics/TFont.h"
#include "stationery/QORCard.h"
#include "stationery/QORDBWPRichText.h"
#include "stationery/QORMemoButton.h"
#include "stationery/TMemoEdit.h"
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include "stationery/TSetupPanel.h"
#include "tests/data/TableFixture.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QScreen>
#include "platform/wordproc/TWPRuler.h"
#include "platform/wordproc/TWPToolBar.h"
#include "tests/support/KeyEvents.h"

using qor::test::Column;
using qor::test::Script;

namespace {

// Wraps the body in a small rich text document in Arial; fs counts half points, so fs24 is 12
// point. The body goes in as it stands: it may carry control words such as \par, and its braces
// must balance.
QString MemoButtonRtf(const QString& body) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 " + body + "}";
}

// A Cards table and the Vespra table of card previews, each with one record whose memo the
// test sets, and a memo button on the Cards memo.
class MemoButton : public qor::test::TableFixture {
protected:
    // The steps depend on each other: the ini names the folder, the folder has to exist before the
    // database opens in it, and the records must be there before the tables are opened and bound.
    void SetUp() override {
        tree.WriteAdsIni("[Databases]\r\nQOR=" + DataFolder() + ";A\r\n");
        QDir().mkpath(DataFolder());
        std::vector<qor::db::TableDef> tables;
        for (const char* name : {"Cards", "Vespra"}) {
            qor::db::TableDef table;
            table.name = name;
            table.fields = {Column("ID", aftInteger), Column("Memo", aftMemo)};
            table.indexes = {qor::test::KeyIndex("ID", "ID", true)};
            table.primaryIndex = "ID";
            tables.push_back(table);
        }
        db = qor::db::Database::Open(DataFolder(), tables);
        // Both memos start as NULL, which is the empty memo a test sees when it does not call
        // SetMemo.
        db->ExecuteNative("INSERT INTO Cards (ID, Memo) VALUES (1, NULL)");
        db->ExecuteNative("INSERT INTO Vespra (ID, Memo) VALUES (1, NULL)");
        cards = OpenMemoTable("Cards");
        vespra = OpenMemoTable("Vespra");
        Bind(cards.get());
    }
    // Drops the tables while the fixture and its db still stand, instead of leaving them to the
    // destruction of the members.
    void TearDown() override {
        cards.reset();
        vespra.reset();
    }
    std::unique_ptr<QORTable> OpenMemoTable(const QString& name) {
        auto table = Table(AsDataFile(name), name);
        table->SetIndexName("ID");
        EXPECT_TRUE(table->Open());
        return table;
    }
    // Points the one shared source and the button at a table. The field belongs to that table, so
    // source and field have to change together; the cast gives null if Memo is not a TMemoField.
    void Bind(QORTable* table) {
        source.SetDataSet(table);
        button.SetDataSource(&source);
        button.SetDataField(qobject_cast<TMemoField*>(table->FieldByName("Memo")));
    }
    // Writes straight to the database and then refreshes, since the open table knows nothing of
    // the native update. A null string is stored as NULL, an empty one that is not null as empty
    // text. The update has no WHERE clause and relies on the table having one record.
    void SetMemo(QORTable* table, const QString& memo) {
        db->ExecuteNative("UPDATE " + table->Name() + " SET Memo = ?", {memo.isNull() ? Variant() : Variant(memo)});
        table->Refresh();
    }
    // Asks the database instead of the table object, so an edit that was made but not posted does
    // not show.
    QString StoredMemo(QORTable* table) {
        return db->QueryNative("SELECT Memo FROM " + table->Name()).rows.at(0).at(0).AsString();
    }
    // Queues the answer, then clicks. The click returns only when the editor has closed, so act
    // may use the caller's locals by reference, and it has to end with OK or Cancel.
    void OpenEditor(const std::function<void(TMemoEdit&)>& act) {
        Script().ExpectForm([&](QDialog& form) { act(static_cast<TMemoEdit&>(form)); }, "Edit Memo");
        button.click();
    }
    // Moves the caret to the end first, so the text is added after what the memo holds. A "\r" in
    // the text ends the paragraph.
    static void Type(TMemoEdit& editor, const QString& text) {
        editor.Memo->MovePosition(qor::wpmEndOfText);
        editor.Memo->InputString(text);
    }

    std::unique_ptr<QORTable> cards;
    std::unique_ptr<QORTable> vespra;
    TDataSource source;
    // Declared before the button because members are destroyed in reverse order: the button goes
    // first and leaves its parent. The other way round, the form would delete a child that is not
    // on the heap.
    QWidget form;
    QORMemoButton button{&form};
};

TEST_F(MemoButton, WithoutAFieldNothingHappens) {
    QORMemoButton lone(&form);
    int clicks = 0;
    lone.OnClick = [&] { ++clicks; };
    // The source alone is not enough: with no memo field the click opens no editor, and OnClick
    // does not run either.
    lone.SetDataSource(&source);
    lone.click();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Script().Shown().empty());
    // Calling the editing function directly with the integer ID field is refused in the same way:
    // the result is 0 and no form appears.
    EXPECT_EQ(EditMemoField(cards->FieldByName("ID"), true), 0);
    EXPECT_TRUE(Script().Shown().empty());
}

// Card texts and previews are rich text: a memo of any size is edited whole, whatever the table
// and the checking say.
TEST_F(MemoButton, AnOversizedMemoIsEditedWhole) {
    // The bold group at the far end shows whether the tail was read as rich text: the editor must
    // show the 9000 letters and then " end", without the control word.
    const QString longMemo = MemoButtonRtf(QString(9000, 'x') + " {\\b end}\\par");
    struct Case { const char* name; QORTable* table; bool checking; };
    for (const Case c : {Case{"cards, checked", cards.get(), true}, Case{"cards, unchecked", cards.get(), false},
                         Case{"vespra, checked", vespra.get(), true}}) {
        SCOPED_TRACE(c.name);
        SetMemo(c.table, longMemo);
        Bind(c.table);
        button.BlobChecking = c.checking;
        OpenEditor([&](TMemoEdit& editor) {
            EXPECT_TRUE(editor.Memo->Text().startsWith(QString(9000, 'x') + " end"));
            editor.CancelButton->click();
        });
        // The stored memo must equal the original character for character, so opening and
        // cancelling may not even rewrite its formatting.
        EXPECT_EQ(StoredMemo(c.table), longMemo);
        EXPECT_TRUE(Script().ShownTexts().filter("too big").isEmpty());
    }
}

// The card is edited whole: the editor opens taller than its designed 339 pixels to show the
// card's page, and what the window cannot hold scrolls into view.
TEST_F(MemoButton, TheEditorOpensAtTheCardAndScrollsToWhatItCannotHold) {
    SetMemo(cards.get(), MemoButtonRtf("John Henry Doe\\par March 4, 1941 - December 15, 2026\\par Psalm 121\\par"));
    OpenEditor([&](TMemoEdit& editor) {
        // Qt computes layouts lazily; activating the layout makes the sizes below the current
        // ones.
        editor.layout()->activate();
        const QSize page = editor.Memo->sizeHint();
        const QWidget& shown = *editor.MemoBox->viewport();
        EXPECT_GT(editor.height(), 339);
        // The visible height plus the scroll range must cover the page. If the page were 1000
        // pixels high and 600 were visible, the bar would have to reach at least 400.
        EXPECT_GE(shown.height() + editor.MemoBox->verticalScrollBar()->maximum(), page.height());
        EXPECT_GE(shown.width() + editor.MemoBox->horizontalScrollBar()->maximum(), page.width());
        editor.CancelButton->click();
    });
}

// The toolbar says what the text at the caret is, wherever the caret goes: a name in 18 point
// bold serif, centred; dates in 10 point italic, left.
TEST_F(MemoButton, TheToolbarFollowsTheCaret) {
    // Sizes are in half points, so fs36 is 18 point and fs20 is 10; qc centres a paragraph and ql
    // sets it left.
    SetMemo(cards.get(), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Liberation Serif;}}"
                         "\\pard\\qc\\f1\\fs36\\b John Henry Doe\\b0\\par"
                         "\\pard\\ql\\f0\\fs20\\i March 4, 1941\\i0\\par}");
    OpenEditor([&](TMemoEdit& editor) {
        const TWPToolBar& bar = *editor.WPToolBar1;
        // Positions count characters from 0. The name takes 0 to 13 and its paragraph end 14, so 3
        // and 8 fall in the name and 19 falls in "March". The last case goes back, to show that
        // the toolbar also returns to an earlier format.
        const struct {
            const char* name;
            int position;
            const char* font;
            const char* size;
            bool bold;
            bool italic;
            TWPToolAction alignment;
        } cases[] = {
            {"in the name", 3, "Liberation Serif", "18", true, false, wptAlignCenter},
            {"in the dates", 19, "Arial", "10", false, true, wptAlignLeft},
            {"back in the name", 8, "Liberation Serif", "18", true, false, wptAlignCenter},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            editor.Memo->SetCPPosition(c.position);
            EXPECT_EQ(bar.FontNames()->currentText(), c.font);
            EXPECT_EQ(bar.FontSizes()->currentText(), c.size);
            EXPECT_EQ(bar.Action(wptBold)->isChecked(), c.bold);
            EXPECT_EQ(bar.Action(wptItalic)->isChecked(), c.italic);
            EXPECT_FALSE(bar.Action(wptUnderline)->isChecked());
            // Going through the four alignments proves that the old button is released when
            // another is pressed in.
            for (TWPToolAction alignment : {wptAlignLeft, wptAlignCenter, wptAlignRight, wptAlignBlock})
                EXPECT_EQ(bar.Action(alignment)->isChecked(), alignment == c.alignment) << alignment;
        }
        // The user's keys move the caret as well; a click on Bold shows what the text became.
        editor.Memo->SetCPPosition(16);
        // From 16, just after the "M" of March, two steps left lead to 14, right after the last
        // letter of the name. There the toolbar shows that letter's format, 18 point bold, though
        // bold is switched off before the paragraph mark.
        qor::test::PressKey(*editor.Memo, Qt::Key_Left);
        qor::test::PressKey(*editor.Memo, Qt::Key_Left);
        EXPECT_EQ(bar.FontSizes()->currentText(), "18");
        EXPECT_TRUE(bar.Action(wptBold)->isChecked());
        // Selects "John", which is bold, so the click takes the bold away. Button and current
        // attributes must both show the new state, not the one before the click.
        editor.Memo->SelectText(0, 4);
        bar.Action(wptBold)->trigger();
        EXPECT_FALSE(bar.Action(wptBold)->isChecked());
        EXPECT_FALSE(editor.Memo->CurrAttr.GetStyle().Contains(wsBold));
        editor.CancelButton->click();
    });
}

// The ruler's scale stands over the page as the user sees it: zoomed in, and scrolled.
TEST_F(MemoButton, TheRulerFollowsTheZoomAndThePage) {
    SetMemo(cards.get(), MemoButtonRtf("John Henry Doe\\par March 4, 1941 - December 15, 2026\\par"));
    OpenEditor([&](TMemoEdit& editor) {
        // Lets waiting layout and paint events run, so that the positions are measured on a
        // finished window.
        QCoreApplication::processEvents();
        const TWPRuler& ruler = *editor.WPRuler1;
        QORDBWPRichText& memo = *editor.Memo;
        // Where the page's text starts and where its first centimetre ends, on the screen.
        const auto pageCentimetre = [&](double centimetres) {
            // Pixels per centimetre at the present zoom: at 96 pixels per inch and 150 percent, 96
            // / 2.54 * 1.5 is about 56.7. The left margin is turned from twips into centimetres,
            // so 1440 twips make 2.54.
            const double perCentimetre = memo.GetCurrentXPixelsPerInch() / 2.54 * memo.Zoom() / 100.0;
            const double margin = memo.Header().LeftMargin / 1440.0 * 2.54;
            // The page starts 8 pixels into the memo at any zoom, so that offset is not scaled.
            // Mapping to the screen takes the scroll position into account, because scrolling
            // moves the memo itself.
            return memo.mapToGlobal(QPointF(8 + (margin + centimetres) * perCentimetre, 0)).x();
        };
        const auto rulerCentimetre = [&](double centimetres) {
            return ruler.mapToGlobal(QPointF(ruler.PixelOfCentimetre(centimetres), 0)).x();
        };
        // What the screen shows of the ruler against what it draws now.
        const auto shownAsDrawn = [&] {
            // Pending repaints are handled first. Then the ruler's part of the window on the
            // screen is compared with a fresh drawing of it. A ruler that changed its scale
            // without repainting would give two different pictures.
            QCoreApplication::processEvents();
            const QRect area(ruler.mapTo(&editor, QPoint(0, 0)), ruler.size());
            const QImage shown = editor.screen()->grabWindow(editor.winId()).toImage().copy(area);
            // Both pictures get the same pixel format, so a difference in format alone cannot make
            // them unequal. The cast is there because grab() is not a const method.
            return shown.convertToFormat(QImage::Format_RGB32) ==
                   const_cast<TWPRuler&>(ruler).grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        EXPECT_NEAR(rulerCentimetre(0), pageCentimetre(0), 1.0);
        EXPECT_TRUE(shownAsDrawn());
        // Five steps have to end at 150 percent. Points 1 and 3 centimetres along are then checked
        // as well as 0, because a wrong scale can still agree at the origin.
        for (int step = 0; step < 5; ++step) editor.WPToolBar1->Action(wptZoomIn)->trigger();
        ASSERT_EQ(memo.Zoom(), 150);
        EXPECT_TRUE(shownAsDrawn());
        for (double centimetres : {0.0, 1.0, 3.0})
            EXPECT_NEAR(rulerCentimetre(centimetres), pageCentimetre(centimetres), 1.0) << centimetres;
        QScrollBar& across = *editor.MemoBox->horizontalScrollBar();
        // Without a scroll range the next line would move nothing and the checks after it would
        // prove nothing.
        ASSERT_GT(across.maximum(), 0);
        across.setValue(across.maximum());
        EXPECT_TRUE(shownAsDrawn());
        EXPECT_NEAR(rulerCentimetre(3.0), pageCentimetre(3.0), 1.0);
        editor.CancelButton->click();
    });
}

TEST_F(MemoButton, CancelRestoresTheTextAsOpenedAndTheButtonStillPosts) {
    const QString memo = MemoButtonRtf("In loving memory\\par");
    SetMemo(cards.get(), memo);
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    OpenEditor([&](TMemoEdit& editor) {
        // Opening the editor has already put the table into edit state, before anything is typed.
        EXPECT_EQ(cards->State(), dsEdit);
        Type(editor, "typed then dropped");
        editor.CancelButton->click();
    });
    // Cancel drops the typing but still ends the edit: OnClick runs once, the table is back in
    // browse state and the stored memo is the original string.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cards->State(), dsBrowse);
    EXPECT_EQ(StoredMemo(cards.get()), memo);
}

TEST_F(MemoButton, EscapeClearsTheFieldAndKeepsTheDialogOpen) {
    const QString memo = MemoButtonRtf("In loving memory\\par");
    SetMemo(cards.get(), memo);
    OpenEditor([&](TMemoEdit& editor) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes to the dialog itself, where Qt's own dialogs would close. Here the result
        // must stay mrNone.
        QCoreApplication::sendEvent(&editor, &escape);
        QCoreApplication::processEvents();
        // Only the open record's field is emptied at this point. The later cancel brings the text
        // back, as the stored memo shows at the end.
        EXPECT_TRUE(cards->FieldByName("Memo")->AsString().isEmpty());
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.ModalResult(), mrNone);
        editor.CancelButton->click();
    });
    EXPECT_EQ(StoredMemo(cards.get()), memo);
}

TEST_F(MemoButton, ClearThenOkLeavesTheMemoEmpty) {
    SetMemo(cards.get(), MemoButtonRtf("In loving memory\\par"));
    OpenEditor([&](TMemoEdit& editor) {
        // Typing first makes Clear remove fresh input as well as the text that was loaded.
        Type(editor, "typed first");
        editor.ClearButton->click();
        EXPECT_TRUE(editor.Memo->Text().isEmpty());
        editor.OkButton->click();
    });
    EXPECT_EQ(cards->State(), dsBrowse);
    // An emptied memo may still be stored as rich text with no words in it, so it is read back
    // through a rich text control and judged by its plain text; trimmed() also drops a leftover
    // paragraph end.
    QORDBWPRichText shown;
    shown.SetAsString(StoredMemo(cards.get()));
    EXPECT_TRUE(shown.Text().trimmed().isEmpty()) << shown.Text().toStdString();
}

TEST_F(MemoButton, OkWarnsOfTextWithoutAFinalLineFeed) {
    const QString warning = "You must put a carriage return (the enter key) at the end of a notes field";
    struct Case { const char* name; QString memo; bool warns; };
    // The empty memo has no line feed either, yet it must not warn: the rule concerns text that
    // lacks its final one.
    for (const Case& c : {Case{"no line feed", MemoButtonRtf("Rest in peace"), true},
                          Case{"line feed", MemoButtonRtf("Rest in peace\\par"), false},
                          Case{"empty", QString(), false}}) {
        SCOPED_TRACE(c.name);
        SetMemo(cards.get(), c.memo);
        // The list of shown texts keeps growing from case to case, so the count is taken before
        // and subtracted after. Otherwise the warning of the first case would be counted again in
        // the next two.
        const size_t shownBefore = Script().ShownTexts().filter(warning).size();
        OpenEditor([&](TMemoEdit& editor) {
            // Queued just before the OK click that raises it, and only for the case that warns.
            if (c.warns) Script().ExpectMessage(warning);
            editor.OkButton->click();
        });
        EXPECT_EQ(size_t(Script().ShownTexts().filter(warning).size()) - shownBefore, c.warns ? 1u : 0u);
        // The editor closes and the table leaves edit state in the warned case too, so the message
        // informs and does not hold the user back.
        EXPECT_EQ(cards->State(), dsBrowse);
    }
}

TEST_F(MemoButton, OkKeepsWhatWasTypedAndPostsIt) {
    SetMemo(cards.get(), MemoButtonRtf("In loving memory\\par"));
    OpenEditor([&](TMemoEdit& editor) {
        // The closing "\r" gives the text its final line feed, so OK raises no warning and none
        // has to be scripted.
        Type(editor, "Forever in our hearts\r");
        editor.OkButton->click();
    });
    EXPECT_EQ(cards->State(), dsBrowse);
    QORDBWPRichText shown;
    shown.SetAsString(StoredMemo(cards.get()));
    EXPECT_TRUE(shown.Text().contains("In loving memory")) << shown.Text().toStdString();
    EXPECT_TRUE(shown.Text().contains("Forever in our hearts")) << shown.Text().toStdString();
}

TEST_F(MemoButton, ANewEmptyMemoStartsCentredInTheFontDialogsFont) {
    QORFontComboDlg fontDialog;
    TFont font;
    font.SetName("Liberation Serif");
    font.SetSize(18);
    fontDialog.SetFont(&font);
    button.SetFontDialog(&fontDialog);
    // No SetMemo call comes before this, so the memo is still the NULL from SetUp. The editor must
    // receive the very dialog object given to the button.
    OpenEditor([&](TMemoEdit& editor) {
        EXPECT_EQ(editor.FontDialog, &fontDialog);
        EXPECT_EQ(editor.Memo->CurrAttr.GetFontName(), "Liberation Serif");
        EXPECT_EQ(editor.Memo->CurrAttr.GetAlignment(), paralCenter);
        editor.CancelButton->click();
    });
    // A memo that holds text keeps its own font and alignment.
    SetMemo(cards.get(), MemoButtonRtf("Rest in peace\\par"));
    // The button still has the same font dialog, so the memo's content alone decides that the
    // dialog's font and the centring are not applied.
    OpenEditor([&](TMemoEdit& editor) {
        EXPECT_NE(editor.Memo->CurrAttr.GetFontName(), "Liberation Serif");
        EXPECT_NE(editor.Memo->CurrAttr.GetAlignment(), paralCenter);
        editor.CancelButton->click();
    });
}

TEST_F(MemoButton, GlyphShowsTheNotEmptyBitmapWhileTheMemoHoldsText) {
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("QORMemoButton")->page, "QOR");
    EXPECT_EQ(button.property("HelpContext").toInt(), 11);
    EXPECT_TRUE(button.BlobChecking);
    QImage mark(8, 8, QImage::Format_ARGB32);
    mark.fill(Qt::red);
    const TBitmap bitmap(mark);
    // Giving the button a bitmap does not show it at once; it appears only while the memo holds
    // text.
    button.SetNotEmptyBitmap(&bitmap);
    EXPECT_TRUE(button.icon().isNull());  // the memo is empty
    SetMemo(cards.get(), MemoButtonRtf("Rest in peace\\par"));
    // The memo was changed in the database, so the button is told to look again. The second change
    // goes back to NULL and shows that the glyph is also taken away.
    button.Update();
    EXPECT_FALSE(button.icon().isNull());
    SetMemo(cards.get(), QString());
    button.Update();
    EXPECT_TRUE(button.icon().isNull());
}

TEST_F(MemoButton, EditorTestButtonShowsOnlyUnderADebugger) {
    for (const bool attached : {false, true}) {
        // Set before the editor is constructed, so that each of the two editors is built under the
        // state being tested.
        Script().SetDebuggerAttached(attached);
        TMemoEdit editor;
        // The editor is never shown, so isVisible() would be false both times. isVisibleTo asks
        // whether the button would appear if the editor did.
        EXPECT_EQ(editor.TestButton->isVisibleTo(&editor), attached);
        EXPECT_EQ(editor.Caption(), "Edit Memo");
        EXPECT_EQ(editor.PopupMenu->actions().size(), 2);
    }
    // The script is shared, so the setting is put back; other tests count on no debugger being
    // attached.
    Script().SetDebuggerAttached(false);
}

TEST(SetupPanel, BuildHandsTheCardToOnBuild) {
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("TSetupPanel")->page, "QOR");
    TSetupPanel panel;
    panel.SetName("SetupPanel1");
    // Naming the panel must leave its caption empty; the name is not used as a caption.
    EXPECT_TRUE(panel.Caption().isEmpty());
    QORCard card;
    panel.Build(&card);  // no handler: nothing happens
    QObject* sender = nullptr;
    // The handler receives the card given to Build as its sender, not the panel that calls it.
    panel.OnBuild = [&](QObject* s) { sender = s; };
    panel.Build(&card);
    EXPECT_EQ(sender, &card);
}

}  // namespace
