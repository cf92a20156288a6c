// The card's layout kept in its RTF: written, saved with the record, read back by a fresh
// control, once per record and only for a record of the master person; and the older picture
// settings text.
#include "controls/Qordbcombobox.h"
#include "data/QORTable.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "stationery/QORDBWPRichText.h"
#include "stationery/QorPicPositionGroup.h"
#include "support/ScriptedUi.h"
#include "tests/data/InstallTree.h"
#include "tests/db/DataSetFixture.h"
#include "tests/support/TableState.h"
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using qor::test::Field;
using qor::test::Index;

// ID numbers the cards in the order they are added, and the cards table is later opened on that
// index. First and Next in the tests therefore follow the order of the AddCard calls.
std::vector<qor::db::TableDef> CardSettingsTables() {
    qor::db::TableDef people;
    people.name = "People";
    people.fields = {Field("PersonID", aftInteger), Field("Name", aftCharacter, 20)};
    people.indexes = {Index("PersonID", "PersonID", false, false, true)};
    people.primaryIndex = "PersonID";
    qor::db::TableDef cards;
    cards.name = "Cards";
    cards.fields = {Field("ID", aftAutoInc), Field("PersonID", aftInteger), Field("Card", aftMemo)};
    cards.indexes = {Index("ID", "ID", false, false, true)};
    cards.primaryIndex = "ID";
    return {people, cards};
}

// Builds a small RTF memo with the variables ahead of the body, in which \fs24 means 12 points.
// Pass an empty string for a memo that holds no settings.
QString SettingsMemo(const QString& variables, const QString& body) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + variables + "\\pard\\f0\\fs24 " + body + "\\par}";
}

// The \* mark tells RTF readers that do not know the group to skip it, so the settings do not show
// up as text.
QString Variable(const QString& name, const QString& value) {
    return "{\\*\\docvar {" + name + "}{" + value + "}}";
}

class CardSettings : public ::testing::Test {
protected:
    // The ini file, the folder and the tables have to be in place before OpenTable opens People by
    // name. Cards is only prepared here and stays closed until Bind, so each test can add its rows
    // first.
    void SetUp() override {
        const QString data = tree.File("Data");
        tree.WriteAdsIni("[Databases]\r\nQOR=" + data + ";A\r\n");
        QDir().mkpath(data);
        db = qor::db::Database::Open(data, CardSettingsTables());
        db->ExecuteNative("INSERT INTO People (PersonID, Name) VALUES (1, 'Smith'), (2, 'Jones')");
        people = OpenTable("People", "PersonID");
        peopleSource.SetDataSet(people.get());
        cards = std::make_unique<QORTable>();
        cards->SetTableName("Cards");
        cards->SetIndexName("ID");
        // The master source tells which person is current. No linking fields are set along with
        // it.
        cards->SetMasterSource(&peopleSource);
        cardSource.SetDataSet(cards.get());
    }
    std::unique_ptr<QORTable> OpenTable(const QString& name, const QString& index) {
        auto table = std::make_unique<QORTable>();
        table->SetTableName(name);
        table->SetIndexName(index);
        table->Open();
        return table;
    }
    void AddCard(int person, const QString& memo) {
        db->ExecuteNative("INSERT INTO Cards (PersonID, Card) VALUES (?, ?)", {Variant(person), Variant(memo)});
    }
    // A card control on the host, bound to the memo; the host lets its picture groups build.
    std::unique_ptr<QORDBWPRichText> Bind() {
        // Opened on the first call only. A second control bound in the same test shares the table
        // and its current record.
        if (!cards->Active()) cards->Open();
        auto card = std::make_unique<QORDBWPRichText>(&host);
        card->setObjectName("Card");
        card->SetDataSource(&cardSource);
        card->SetDataField("Card");
        // Called by hand, after the source and the field are set, so that the control starts out
        // bound to its memo.
        card->Loaded();
        return card;
    }

    // Members are destroyed in reverse order, so the tables and the database go before the folder
    // tree they are stored in. Keep the tree first.
    qor::test::InstallTree tree;
    qor::test::TableStateGuard guard;
    std::shared_ptr<qor::db::Database> db;
    std::unique_ptr<QORTable> people;
    std::unique_ptr<QORTable> cards;
    TDataSource peopleSource;
    TDataSource cardSource;
    QWidget host;
};

RectFloat UniformMargins(float inches) {
    RectFloat margins;
    // Assigning a single number sets all four sides, which is why the margins are declared first
    // and assigned afterwards.
    margins = inches;
    return margins;
}

// Needs a card whose picture groups exist. Bind provides them only if the current record belongs
// to the master person, and the group pointers are used here without a check.
void ShapeTheCard(QORDBWPRichText& card) {
    card.SetSheetWidth(11);
    card.SetSheetHeight(8.5f);
    card.TearOffs.Top = 0.5f;
    card.TearOffs.Right = 0.75f;
    card.CardsWide = 2;
    card.CardsHigh = 3;
    card.PanelsWide = 2;
    card.PanelsHigh = 1;
    // Only the left side changes. The other three keep their default of 0.33, a number with no
    // exact float, and so test the rounding on the way through text.
    card.RtfMargins.Left = 0.4f;
    card.FPicHeightInches = 1.25f;
    card.CardAlignment = paralCenter;
    card.SetPanelNumber(2);
    card.SetCardFold(2);
    card.SetCardCalendarFold(true);
    card.CardOrientation = poLandscape;
    card.BackgroundMargins.Bottom = 0.6f;
    card.ForegroundMargins.Top = 0.1f;
    QorPicPositionGroup& foreground = *card.ForegroundPicGroup();
    foreground.SetPicName("Dove.bmp");
    foreground.SetPicSubdirectory("Doves");
    foreground.SetPicHeightInches(1.5f);
    foreground.SetPicMethod(QorPicMaximize);
    foreground.SetPicNumber(3);
    foreground.SetPicHorizontal(haRight);
    foreground.SetPicVertical(vaBottom);
    foreground.SetXInches(0.125f);
    foreground.SetYInches(-0.25f);
    card.BackgroundPicGroup()->SetPicName("Lilies.bmp");
}

// Numbers are compared exactly, not approximately, so the written text has to carry enough digits
// to give the same float back.
void ExpectSameLayout(QORDBWPRichText& read, QORDBWPRichText& written) {
    EXPECT_EQ(read.SheetWidth, written.SheetWidth);
    EXPECT_EQ(read.SheetHeight, written.SheetHeight);
    EXPECT_EQ(read.TearOffs, written.TearOffs);
    EXPECT_EQ(read.CardsWide, written.CardsWide);
    EXPECT_EQ(read.CardsHigh, written.CardsHigh);
    EXPECT_EQ(read.PanelsWide, written.PanelsWide);
    EXPECT_EQ(read.PanelsHigh, written.PanelsHigh);
    EXPECT_EQ(read.RtfMargins, written.RtfMargins);  // 0.33 back as the float nearest 0.33
    EXPECT_EQ(read.FPicHeightInches, written.FPicHeightInches);
    EXPECT_EQ(read.CardAlignment, written.CardAlignment);
    EXPECT_EQ(read.GetPanelNumber(), written.GetPanelNumber());
    EXPECT_EQ(read.GetCardFold(), written.GetCardFold());
    EXPECT_EQ(read.GetCardCalendarFold(), written.GetCardCalendarFold());
    EXPECT_EQ(read.CardOrientation, written.CardOrientation);
    EXPECT_EQ(read.BackgroundMargins, written.BackgroundMargins);
    EXPECT_EQ(read.ForegroundMargins, written.ForegroundMargins);
    EXPECT_EQ(read.ForegroundPicGroup()->MakeSettingsString(), written.ForegroundPicGroup()->MakeSettingsString());
    EXPECT_EQ(read.ForegroundPicGroup()->PicNumber(), written.ForegroundPicGroup()->PicNumber());
    EXPECT_EQ(read.BackgroundPicGroup()->MakeSettingsString(), written.BackgroundPicGroup()->MakeSettingsString());
    EXPECT_EQ(read.Header().PageWidth, written.Header().PageWidth);
}

TEST_F(CardSettings, WrittenLayoutComesBackOnAFreshControl) {
    AddCard(1, SettingsMemo("", "In loving memory"));
    auto card = Bind();
    ASSERT_TRUE(card->InfoRead);
    ASSERT_TRUE(card->ForegroundPicGroup());
    EXPECT_FALSE(qor::VisibleFlag(card->ForegroundPicGroup()));
    ShapeTheCard(*card);
    // WriteInfo stamps the record with the current time, so the clock is fixed. 13:05 is written
    // in twelve-hour form as 1:05:00 PM.
    qor::test::Script().SetNow(EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0));
    card->WriteInfo();
    EXPECT_EQ(card->ReadVarString("Time", ""), "2/29/2024 1:05:00 PM");
    // The float nearest 0.33 is about 0.33000001311302185, written here with 15 significant
    // digits. Reading that text back gives the same float, while a text of "0.33" would hide what
    // is really stored.
    EXPECT_EQ(card->ReadVarString("RtfMarginsTop", ""), "0.330000013113022");
    EXPECT_EQ(card->ReadVarString("SheetWidth", ""), "11");
    EXPECT_EQ(card->ReadVarString("ForegroundYInches", ""), "-0.25");
    // WriteInfo changes the memo in the control, and Post stores it in the record. The fresh
    // control reads from the table and would otherwise have nothing new to find.
    cards->Post();

    auto fresh = Bind();
    EXPECT_TRUE(fresh->InfoRead);
    ExpectSameLayout(*fresh, *card);
    EXPECT_EQ(fresh->Text().trimmed(), "In loving memory");
}

TEST_F(CardSettings, MissingOrUnreadableVariablesKeepTheValues) {
    AddCard(1, SettingsMemo(Variable("CardsWide", "2.9") + Variable("CardCalendarFold", "abc") +
                                Variable("SheetHeight", "8,5") + Variable("CardsHigh", "many"),
                            "Text"));
    auto card = Bind();
    // "2.9" is cut to 2, not rounded to 3. "many" is no number at all, so CardsHigh keeps its 1.
    EXPECT_EQ(card->CardsWide, 2);
    EXPECT_EQ(card->CardsHigh, 1);
    EXPECT_FALSE(card->GetCardCalendarFold());
    EXPECT_FLOAT_EQ(card->SheetHeight, 8.5f);  // a "," decimal is read too
    EXPECT_FLOAT_EQ(card->SheetWidth, 8.5f);
    EXPECT_EQ(card->RtfMargins, UniformMargins(0.33f));
    EXPECT_EQ(card->ForegroundMargins, UniformMargins(0.3f));
    EXPECT_FLOAT_EQ(card->ReadVarFloat("Missing", 4.5f), 4.5f);

    struct CalendarCase {
        const char* text;
        bool before;
        bool after;
    };
    // Each case sets a starting value that shows the effect: "1" turns false to true, "0" turns
    // true to false, and "abc" leaves true alone.
    for (const CalendarCase& calendar : {CalendarCase{"1", false, true}, CalendarCase{"0", true, false},
                                         CalendarCase{"abc", true, true}}) {
        SCOPED_TRACE(calendar.text);
        card->SaveVarString("CardCalendarFold", calendar.text);
        card->SetCardCalendarFold(calendar.before);
        // ReadInfo does nothing for a record that is already read, so the flag is cleared for each
        // case.
        card->InfoRead = false;
        card->ReadInfo("");
        EXPECT_EQ(card->GetCardCalendarFold(), calendar.after);
    }
}

TEST_F(CardSettings, ComboRecordSelectsItsItemWithoutChangeEvent) {
    AddCard(1, SettingsMemo(Variable("Panel1FontCombo", "Script.font"), "Text"));
    auto card = Bind();
    QORDBComboBox combo(&host);
    // The combo's name is also the name of the variable, so the two must match for the stored item
    // to be found.
    combo.SetName("Panel1FontCombo");
    combo.AddItem("Plain.font");
    combo.AddItem("Script.font");
    int changes = 0;
    combo.OnChange = [&](QObject*) { ++changes; };
    card->SetFontCombo(&combo);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.Text(), "Script.font");
    EXPECT_EQ(changes, 0);
    // The handler must not run while the stored item is selected, but it has to be back in place
    // afterwards for the user's own changes.
    ASSERT_TRUE(combo.OnChange);  // attached again

    combo.SetItemIndex(0);
    card->SaveComboText(&combo);
    EXPECT_EQ(card->ReadVarString("Panel1FontCombo", ""), "Plain.font");
    card->SaveComboText(nullptr);
    card->ReadComboText(nullptr);
    card->SavePicGroup("None", nullptr);
    card->ReadPicGroup("None", nullptr);
    // A group's variables start with the name passed in, so "None" would have produced "NonePic".
    // Its absence shows that a null group writes nothing.
    EXPECT_EQ(card->ReadVarString("NonePic", "absent"), "absent");
}

TEST_F(CardSettings, OlderSettingsTextFillsTheForegroundGroup) {
    const QString settings = "[Foreground: Dove.bmp, Doves, 0, 2, 1, 1.500, 0.000, 0.250, ]";
    AddCard(1, SettingsMemo("", "Text\\par " + settings));
    // Same settings text as in the first record, plus a height variable. The next record therefore
    // shows which of the two sources wins.
    AddCard(1, SettingsMemo(Variable("ForegroundPicHeight", "2"), "Text\\par " + settings));
    auto card = Bind();
    QorPicPositionGroup& foreground = *card->ForegroundPicGroup();
    EXPECT_EQ(foreground.MakeSettingsString(), "Dove.bmp, Doves, 0, 2, 1, 1.500, 0.000, 0.250, ");
    // The result is trimmed: the settings end in a comma and a space, and the space is gone.
    EXPECT_EQ(card->GetTextBetween("[Foreground: ", "]"), "Dove.bmp, Doves, 0, 2, 1, 1.500, 0.000, 0.250,");
    EXPECT_EQ(card->GetTextBetween("[Background: ", "]"), "");
    // With the closing mark nowhere in the text the result is empty, not the rest of the text.
    EXPECT_EQ(card->GetTextBetween("[Foreground: ", "}"), "");

    // Moving to the next record is enough to have the settings read again, and into the same group
    // object, so the reference taken above stays good.
    cards->Next();  // the variable overrides the text's height only
    EXPECT_EQ(foreground.MakeSettingsString(), "Dove.bmp, Doves, 0, 2, 1, 2.000, 0.000, 0.250, ");

    // Fields that are not given become zero or empty and do not keep their earlier values: the
    // height of 2.000 from the record before goes back to 0.000.
    card->ReadSettingsString("Angel.bmp, Angels, 3", &foreground);  // fewer than eight fields
    EXPECT_EQ(foreground.MakeSettingsString(), "Angel.bmp, Angels, 3, 0, 0, 0.000, 0.000, 0.000, ");
    card->ReadSettingsString("Angel.bmp", &foreground);
    EXPECT_EQ(foreground.MakeSettingsString(), "Angel.bmp, , 0, 0, 0, 0.000, 0.000, 0.000, ");
}

TEST_F(CardSettings, ReadOnlyForTheMasterPersonAndOncePerRecord) {
    AddCard(2, SettingsMemo(Variable("CardsWide", "4"), "Jones"));
    auto card = Bind();  // the master is Smith
    EXPECT_FALSE(card->InfoRead);
    EXPECT_EQ(card->CardsWide, 1);
    EXPECT_FALSE(card->ForegroundPicGroup());
    // Now the master is Jones, whose card this is. ReadInfo is called by the test itself after the
    // move.
    people->Next();
    card->ReadInfo("");
    EXPECT_TRUE(card->InfoRead);
    EXPECT_EQ(card->CardsWide, 4);

    // The variable in the memo is 5 now, but InfoRead is still set, so ReadInfo leaves the card at
    // 4.
    card->SaveVarString("CardsWide", "5");  // a second read of the same record changes nothing
    card->ReadInfo("");
    EXPECT_EQ(card->CardsWide, 4);

    card->SkipReadInfo = true;
    // With InfoRead cleared, SkipReadInfo is the one thing left that keeps the stored 5 from being
    // read.
    card->InfoRead = false;
    card->ReadInfo("");
    EXPECT_EQ(card->CardsWide, 4);
}

TEST_F(CardSettings, EachRecordKeepsItsOwnLayout) {
    AddCard(1, SettingsMemo(Variable("CardsWide", "2") + Variable("PanelNumber", "1"), "First"));
    AddCard(1, SettingsMemo(Variable("CardsWide", "3") + Variable("PanelNumber", "2"), "Second"));
    auto card = Bind();
    EXPECT_EQ(card->CardsWide, 2);
    cards->Next();
    EXPECT_EQ(card->CardsWide, 3);
    EXPECT_EQ(card->GetPanelNumber(), 2);
    card->WriteInfo();  // writes the second card's own layout into the second card
    cards->Post();
    // Going back and forth reads both records again. The first still has 2 and panel 1, so writing
    // while on the second card did not touch it.
    cards->First();
    EXPECT_EQ(card->CardsWide, 2);
    EXPECT_EQ(card->GetPanelNumber(), 1);
    cards->Next();
    EXPECT_EQ(card->CardsWide, 3);
}

TEST_F(CardSettings, WriteInfoWithoutDataSourceStillWrites) {
    QORDBWPRichText card(&host);
    card.setObjectName("Loose");
    // Both messages are expected from the one WriteInfo call below. They report the missing source
    // but do not stop the writing, so CardsWide still ends up in the control's own text.
    qor::test::Script().ExpectMessage("Loose: missing DataSource in Edit()");
    qor::test::Script().ExpectMessage("QORDBWPRichText::WriteInfo owner = ");
    card.CardsWide = 2;
    card.WriteInfo();
    EXPECT_EQ(card.ReadVarString("CardsWide", ""), "2");
    // The picture groups are built when a record is read, which never happened here. Their
    // variables are left out, and the default comes back.
    EXPECT_EQ(card.ReadVarString("BackgroundPic", "absent"), "absent");  // no groups yet
}

}  // namespace
