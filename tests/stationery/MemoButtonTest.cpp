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

using qor::test::Column;
using qor::test::Script;

namespace {

QString MemoButtonRtf(const QString& body) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 " + body + "}";
}

// A Cards table and the Vespra table of card previews, each with one record whose memo the
// test sets, and a memo button on the Cards memo.
class MemoButton : public qor::test::TableFixture {
protected:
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
        db->ExecuteNative("INSERT INTO Cards (ID, Memo) VALUES (1, NULL)");
        db->ExecuteNative("INSERT INTO Vespra (ID, Memo) VALUES (1, NULL)");
        cards = OpenMemoTable("Cards");
        vespra = OpenMemoTable("Vespra");
        Bind(cards.get());
    }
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
    void Bind(QORTable* table) {
        source.SetDataSet(table);
        button.SetDataSource(&source);
        button.SetDataField(qobject_cast<TMemoField*>(table->FieldByName("Memo")));
    }
    void SetMemo(QORTable* table, const QString& memo) {
        db->ExecuteNative("UPDATE " + table->Name() + " SET Memo = ?", {memo.isNull() ? Variant() : Variant(memo)});
        table->Refresh();
    }
    QString StoredMemo(QORTable* table) {
        return db->QueryNative("SELECT Memo FROM " + table->Name()).rows.at(0).at(0).AsString();
    }
    void OpenEditor(const std::function<void(TMemoEdit&)>& act) {
        Script().ExpectForm([&](QDialog& form) { act(static_cast<TMemoEdit&>(form)); }, "Edit Memo");
        button.click();
    }
    static void Type(TMemoEdit& editor, const QString& text) {
        editor.Memo->MovePosition(qor::wpmEndOfText);
        editor.Memo->InputString(text);
    }

    std::unique_ptr<QORTable> cards;
    std::unique_ptr<QORTable> vespra;
    TDataSource source;
    QWidget form;
    QORMemoButton button{&form};
};

TEST_F(MemoButton, WithoutAFieldNothingHappens) {
    QORMemoButton lone(&form);
    int clicks = 0;
    lone.OnClick = [&] { ++clicks; };
    lone.SetDataSource(&source);
    lone.click();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Script().Shown().empty());
    EXPECT_EQ(EditMemoField(cards->FieldByName("ID"), true), 0);
    EXPECT_TRUE(Script().Shown().empty());
}

// Card texts and previews are rich text: a memo of any size is edited whole, whatever the table
// and the checking say.
TEST_F(MemoButton, AnOversizedMemoIsEditedWhole) {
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
        EXPECT_EQ(StoredMemo(c.table), longMemo);
        EXPECT_TRUE(Script().ShownTexts().filter("too big").isEmpty());
    }
}

// The card is edited whole: the editor opens taller than its designed 339 pixels to show the
// card's page, and what the window cannot hold scrolls into view.
TEST_F(MemoButton, TheEditorOpensAtTheCardAndScrollsToWhatItCannotHold) {
    SetMemo(cards.get(), MemoButtonRtf("John Henry Doe\\par March 4, 1941 - December 15, 2026\\par Psalm 121\\par"));
    OpenEditor([&](TMemoEdit& editor) {
        editor.layout()->activate();
        const QSize page = editor.Memo->sizeHint();
        const QWidget& shown = *editor.MemoBox->viewport();
        EXPECT_GT(editor.height(), 339);
        EXPECT_GE(shown.height() + editor.MemoBox->verticalScrollBar()->maximum(), page.height());
        EXPECT_GE(shown.width() + editor.MemoBox->horizontalScrollBar()->maximum(), page.width());
        editor.CancelButton->click();
    });
}

TEST_F(MemoButton, CancelRestoresTheTextAsOpenedAndTheButtonStillPosts) {
    const QString memo = MemoButtonRtf("In loving memory\\par");
    SetMemo(cards.get(), memo);
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    OpenEditor([&](TMemoEdit& editor) {
        EXPECT_EQ(cards->State(), dsEdit);
        Type(editor, "typed then dropped");
        editor.CancelButton->click();
    });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cards->State(), dsBrowse);
    EXPECT_EQ(StoredMemo(cards.get()), memo);
}

TEST_F(MemoButton, EscapeClearsTheFieldAndKeepsTheDialogOpen) {
    const QString memo = MemoButtonRtf("In loving memory\\par");
    SetMemo(cards.get(), memo);
    OpenEditor([&](TMemoEdit& editor) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor, &escape);
        QCoreApplication::processEvents();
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
        Type(editor, "typed first");
        editor.ClearButton->click();
        EXPECT_TRUE(editor.Memo->Text().isEmpty());
        editor.OkButton->click();
    });
    EXPECT_EQ(cards->State(), dsBrowse);
    QORDBWPRichText shown;
    shown.SetAsString(StoredMemo(cards.get()));
    EXPECT_TRUE(shown.Text().trimmed().isEmpty()) << shown.Text().toStdString();
}

TEST_F(MemoButton, OkWarnsOfTextWithoutAFinalLineFeed) {
    const QString warning = "You must put a carriage return (the enter key) at the end of a notes field";
    struct Case { const char* name; QString memo; bool warns; };
    for (const Case& c : {Case{"no line feed", MemoButtonRtf("Rest in peace"), true},
                          Case{"line feed", MemoButtonRtf("Rest in peace\\par"), false},
                          Case{"empty", QString(), false}}) {
        SCOPED_TRACE(c.name);
        SetMemo(cards.get(), c.memo);
        const size_t shownBefore = Script().ShownTexts().filter(warning).size();
        OpenEditor([&](TMemoEdit& editor) {
            if (c.warns) Script().ExpectMessage(warning);
            editor.OkButton->click();
        });
        EXPECT_EQ(size_t(Script().ShownTexts().filter(warning).size()) - shownBefore, c.warns ? 1u : 0u);
        EXPECT_EQ(cards->State(), dsBrowse);
    }
}

TEST_F(MemoButton, OkKeepsWhatWasTypedAndPostsIt) {
    SetMemo(cards.get(), MemoButtonRtf("In loving memory\\par"));
    OpenEditor([&](TMemoEdit& editor) {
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
    OpenEditor([&](TMemoEdit& editor) {
        EXPECT_EQ(editor.FontDialog, &fontDialog);
        EXPECT_EQ(editor.Memo->CurrAttr.GetFontName(), "Liberation Serif");
        EXPECT_EQ(editor.Memo->CurrAttr.GetAlignment(), paralCenter);
        editor.CancelButton->click();
    });
    // A memo that holds text keeps its own font and alignment.
    SetMemo(cards.get(), MemoButtonRtf("Rest in peace\\par"));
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
    button.SetNotEmptyBitmap(&bitmap);
    EXPECT_TRUE(button.icon().isNull());  // the memo is empty
    SetMemo(cards.get(), MemoButtonRtf("Rest in peace\\par"));
    button.Update();
    EXPECT_FALSE(button.icon().isNull());
    SetMemo(cards.get(), QString());
    button.Update();
    EXPECT_TRUE(button.icon().isNull());
}

TEST_F(MemoButton, EditorTestButtonShowsOnlyUnderADebugger) {
    for (const bool attached : {false, true}) {
        Script().SetDebuggerAttached(attached);
        TMemoEdit editor;
        EXPECT_EQ(editor.TestButton->isVisibleTo(&editor), attached);
        EXPECT_EQ(editor.Caption(), "Edit Memo");
        EXPECT_EQ(editor.PopupMenu->actions().size(), 2);
    }
    Script().SetDebuggerAttached(false);
}

TEST(SetupPanel, BuildHandsTheCardToOnBuild) {
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("TSetupPanel")->page, "QOR");
    TSetupPanel panel;
    panel.SetName("SetupPanel1");
    EXPECT_TRUE(panel.Caption().isEmpty());
    QORCard card;
    panel.Build(&card);  // no handler: nothing happens
    QObject* sender = nullptr;
    panel.OnBuild = [&](QObject* s) { sender = s; };
    panel.Build(&card);
    EXPECT_EQ(sender, &card);
}

}  // namespace
