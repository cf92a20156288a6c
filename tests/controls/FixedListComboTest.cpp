/*
 * Checks combo boxes that bring their own item list: how the list gets filled, what a choice
 * yields as dates, SQL or status, and whether the offered formats work. Expected values sit in
 * tables, walked mostly under a SCOPED_TRACE so that a failure names its row. The date range test
 * reads today from a scripted clock, which has to be set before the getters run. Loops over
 * choices reuse a single combo, so a row starts from what the previous one left.
 */
#include "controls/Qordaterangecombo.h"
#include "controls/Qorformatdatecombo.h"
#include "controls/Qorformattimecombo.h"
#include "controls/Qorlocalitycombo.h"
#include "controls/Qormalefemalecombo.h"
#include "controls/Qorpnstatuscombo.h"
#include "controls/Qoryesnocombo.h"
#include "foundation/Qordates.h"
#include "platform/component/ClassRegistry.h"
#include "tests/support/ScriptedUi.h"
#include <QMetaProperty>
#include <gtest/gtest.h>
#include <memory>

using qor::test::Script;

namespace {

// One row of the fill test; itemIndex is the selection expected on a combo built directly on a
// form, 0 for the first item and -1 for none.
struct FixedList {
    const char* className;
    QStringList items;
    int itemIndex;  // after filling
};

QString Mdy(TDateTime date) { return FormatDate(date, "m/d/yyyy"); }

}  // namespace

TEST(FixedListCombos, FillOnceWhenFirstParentedAfterStoredItemsOnTheirPalettePage) {
    const FixedList lists[] = {
        {"QorDateRangeCombo",
         {"All Dates", "This Month", "This Year", "Prev Year", "Last 90 Days", "Last 180 Days",
          "Last 365 Days"}, 0},
        {"QORFormatDateCombo",
         {"Omit", "mm/dd/yy", "mm/dd/yyyy", "mmmm d, yyyy", "mmm d, yyyy", "ddd, mmm d, yyyy",
          "dddd, mmm d, yyyy", "dddd, mmmm d, yyyy"}, -1},
        {"QORFormatTimeCombo", {"Omit", "h:nn am/pm", "h:nn AM/PM", "hh:nn"}, -1},
        {"QORLocalityCombo",
         {"", "City", "Town", "Township", "Borough", "Village", "Unincorporated"}, -1},
        {"QORMaleFemaleCombo", {"", "Male", "Female", "Unknown"}, -1},
        {"QORYesNoCombo", {"", "Yes", "No", "Unknown"}, -1},
        {"QorPnStatusCombo",
         {"All Arrangements", "All Atneeds", "Serviced Pn", "Never was Pn", "All Preneeds",
          "Unserviced Pn", "No Ar/Pn Checked"}, 0},
    };
    QWidget form;
    // Both widgets live on the stack. The panel is declared second, so it is destroyed first and
    // leaves the form's child list before the form deletes its children.
    QWidget panel(&form);
    for (const FixedList& list : lists) {
        SCOPED_TRACE(list.className);
        const qor::RegisteredClass* entry = qor::ClassRegistry::Instance().Find(list.className);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->page, "QOR Combos");

        // Built unparented, as a stream does: its stored items come first.
        std::unique_ptr<TwwDBComboBox> combo(
            qobject_cast<TwwDBComboBox*>(qor::ClassRegistry::Instance().Create(list.className, nullptr)));
        ASSERT_TRUE(combo);
        combo->AddItem("Stored");
        EXPECT_EQ(combo->ItemCount(), 1);
        // Gaining a first parent triggers the fill, which appends: the yes/no combo then holds
        // Stored, an empty item, Yes, No and Unknown.
        combo->setParent(&form);
        EXPECT_EQ(combo->ItemTexts(), QStringList{"Stored"} + list.items);
        EXPECT_EQ(combo->ItemIndex(), 0);
        // A move to another parent, to none and back must not fill again; a second fill of the
        // yes/no list would give 9 items instead of 5.
        combo->setParent(&panel);
        combo->setParent(nullptr);
        combo->setParent(&form);
        EXPECT_EQ(combo->ItemCount(), list.items.size() + 1);

        // Built on a form: filled at once.
        std::unique_ptr<QObject> placed(qor::ClassRegistry::Instance().Create(list.className, &form));
        auto* onForm = qobject_cast<TwwDBComboBox*>(placed.get());
        EXPECT_EQ(onForm->ItemTexts(), list.items);
        EXPECT_EQ(onForm->ItemIndex(), list.itemIndex);
        EXPECT_EQ(onForm->Text(), list.itemIndex == 0 ? list.items[0] : QString());
    }
}

// The clock jumps between years while the combo stays the same, so ranges fixed at construction
// would fail. An N-day range starts N days before today and includes both ends: 31 March 2024 less
// 90 days is 1 January, but in 2023, without a 29 February, it is 31 December 2022.
TEST(DateRangeCombo, RangesGiveStartStopAndConditionOnTheDayTheyAreAsked) {
    struct Case {
        TDateTime today;
        const char* range;
        TDateTime start;
        TDateTime stop;
        const char* filter;  // on DeathDate
    };
    // The rows sit on calendar edges: February 2100 ends on the 28th because 2100 is no leap year,
    // and 365 days before 1 March 2024 is 2 March 2023 because 29 February lies between. Text that
    // matches no range gives zero dates and an empty filter, like All Dates.
    const Case cases[] = {
        {EncodeDate(2024, 3, 31), "Last 90 Days", EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 31),
         "DeathDate >= '1/1/2024' and DeathDate <= '3/31/2024'"},
        {EncodeDate(2023, 3, 31), "Last 90 Days", EncodeDate(2022, 12, 31), EncodeDate(2023, 3, 31),
         "DeathDate >= '12/31/2022' and DeathDate <= '3/31/2023'"},
        {EncodeDate(2024, 2, 10), "This Month", EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29),
         "DeathDate >= '2/1/2024' and DeathDate <= '2/29/2024'"},
        {EncodeDate(2100, 2, 28), "This Month", EncodeDate(2100, 2, 1), EncodeDate(2100, 2, 28),
         "DeathDate >= '2/1/2100' and DeathDate <= '2/28/2100'"},
        {EncodeDate(2024, 12, 31), "This Month", EncodeDate(2024, 12, 1), EncodeDate(2024, 12, 31),
         "DeathDate >= '12/1/2024' and DeathDate <= '12/31/2024'"},
        {EncodeDate(2024, 12, 31), "This Year", EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31),
         "DeathDate >= '1/1/2024' and DeathDate <= '12/31/2024'"},
        {EncodeDate(2024, 1, 1), "Prev Year", EncodeDate(2023, 1, 1), EncodeDate(2023, 12, 31),
         "DeathDate >= '1/1/2023' and DeathDate <= '12/31/2023'"},
        {EncodeDate(2024, 2, 29), "Prev Year", EncodeDate(2023, 1, 1), EncodeDate(2023, 12, 31),
         "DeathDate >= '1/1/2023' and DeathDate <= '12/31/2023'"},
        {EncodeDate(2024, 2, 29), "Last 180 Days", EncodeDate(2023, 9, 2), EncodeDate(2024, 2, 29),
         "DeathDate >= '9/2/2023' and DeathDate <= '2/29/2024'"},
        {EncodeDate(2025, 3, 1), "Last 365 Days", EncodeDate(2024, 3, 1), EncodeDate(2025, 3, 1),
         "DeathDate >= '3/1/2024' and DeathDate <= '3/1/2025'"},
        {EncodeDate(2024, 3, 1), "Last 365 Days", EncodeDate(2023, 3, 2), EncodeDate(2024, 3, 1),
         "DeathDate >= '3/2/2023' and DeathDate <= '3/1/2024'"},
        {EncodeDate(2024, 6, 15), "All Dates", 0, 0, ""},
        {EncodeDate(2024, 6, 15), "last 90 days", 0, 0, ""},  // typed: compared exactly
        {EncodeDate(2024, 6, 15), "Since Easter", 0, 0, ""},
    };
    QWidget form;
    QorDateRangeCombo combo(&form);
    EXPECT_EQ(combo.Text(), "All Dates");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " on " + Mdy(c.today).toStdString());
        // The time of day must not leak into the dates.
        Script().SetNow(c.today + 0.75);
        combo.SetText(c.range);
        // The text comparison makes a mismatch readable; the exact ones below catch a leftover
        // time fraction, which Mdy would hide.
        EXPECT_EQ(Mdy(combo.GetStartDate()), Mdy(c.start));
        EXPECT_EQ(combo.GetStartDate(), c.start);
        EXPECT_EQ(combo.GetStopDate(), c.stop);
        EXPECT_EQ(combo.GetSqlFilter("DeathDate"), c.filter);
    }
}

// The two flags do not identify a status: QorAllPreneedAtneed and QorWasPreneed both take in both
// kinds. The SQL filter stays empty whichever status is chosen.
TEST(PnStatusCombo, StatusMapsOntoTheItemsAndTheKindsItTakesIn) {
    QWidget form;
    QorPnStatusCombo combo(&form);
    struct Case { QorPnStatus status; const char* item; bool preneed; bool atneed; };
    const Case cases[] = {
        {QorAllPreneedAtneed, "All Arrangements", true, true},
        {QorAllAtneed, "All Atneeds", false, true},
        {QorWasPreneed, "Serviced Pn", true, true},
        {QorWasntPreneed, "Never was Pn", false, true},
        {QorAllPreneed, "All Preneeds", true, false},
        {QorUnservicedPn, "Unserviced Pn", true, false},
        {QorNeitherPnAr, "No Ar/Pn Checked", false, false},
    };
    EXPECT_EQ(combo.GetPnAllowed(), QorAllPreneedAtneed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        combo.SetPnAllowed(c.status);
        EXPECT_EQ(combo.Text(), c.item);
        EXPECT_EQ(combo.GetPnAllowed(), c.status);
        EXPECT_EQ(combo.Preneed(), c.preneed);
        EXPECT_EQ(combo.Atneed(), c.atneed);
        EXPECT_EQ(combo.GetSqlFilter(), "");
    }
    // Streamed by enumerator name.
    combo.setProperty("PnAllowed", "QorWasntPreneed");
    // The loop ended on QorNeitherPnAr, so this value must come from Qt turning the enumerator
    // name into its value.
    EXPECT_EQ(combo.GetPnAllowed(), QorWasntPreneed);
    EXPECT_EQ(combo.property("PnAllowed").toString(), "QorWasntPreneed");
}

// A real switch lands on a general item, not a narrower one. QorAllAtneed has Preneed false and
// Atneed true; turning Preneed on makes both true and gives QorAllPreneedAtneed, although
// QorWasPreneed has the same flags.
TEST(PnStatusCombo, SwitchingAKindMovesTheChoice) {
    struct Case { QorPnStatus from; const char* kind; bool value; QorPnStatus to; };
    // The unchanged rows guard detail: QorUnservicedPn already counts as preneed, so setting
    // Preneed to true must not widen it to QorAllPreneed.
    const Case cases[] = {
        {QorAllAtneed, "Preneed", true, QorAllPreneedAtneed},
        {QorNeitherPnAr, "Preneed", true, QorAllPreneed},
        {QorAllPreneed, "Atneed", true, QorAllPreneedAtneed},
        {QorNeitherPnAr, "Atneed", true, QorAllAtneed},
        // Assigning what a kind already is changes nothing.
        {QorUnservicedPn, "Preneed", true, QorUnservicedPn},
        {QorWasntPreneed, "Atneed", true, QorWasntPreneed},
        {QorAllAtneed, "Preneed", false, QorAllAtneed},
        // Switching a kind off keeps the other kind alone, or none.
        {QorAllPreneedAtneed, "Preneed", false, QorAllAtneed},
        {QorWasPreneed, "Atneed", false, QorAllPreneed},
        {QorUnservicedPn, "Preneed", false, QorNeitherPnAr},
        {QorWasntPreneed, "Atneed", false, QorNeitherPnAr},
    };
    QWidget form;
    QorPnStatusCombo combo(&form);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.value ? " on from " : " off from ") + std::to_string(c.from));
        combo.SetPnAllowed(c.from);
        // The name must match the published property exactly, because Qt answers an undeclared one
        // by adding a dynamic property, not by raising an error.
        combo.setProperty(c.kind, c.value);
        EXPECT_EQ(combo.GetPnAllowed(), c.to);
    }
}

TEST(FormatCombos, TextIsStoredAndTheFormatsAreWhatFormatDateReads) {
    QWidget form;
    QORFormatDateCombo dates(&form);
    QORFormatTimeCombo times(&form);
    for (const QMetaObject* meta : {dates.metaObject(), times.metaObject()}) {
        const QMetaProperty text = meta->property(meta->indexOfProperty("Text"));
        EXPECT_TRUE(text.isStored());
    }
    // Single-digit month, day and hour expose the padding: mm/dd gives 03/05, while mmmm d gives
    // March 5. In the time formats nn is minutes, and an am/pm marker selects the 12-hour clock
    // and the letter case, so 14:07 turns into 2:07 pm or 2:07 PM.
    const TDateTime when = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0);
    const char* const expectedDates[] = {"", "03/05/24", "03/05/2024", "March 5, 2024", "Mar 5, 2024",
                                         "Tue, Mar 5, 2024", "Tuesday, Mar 5, 2024",
                                         "Tuesday, March 5, 2024"};
    // Expected texts are matched by position and the bound comes from the combo, so a new item
    // needs its entry at the same place in the array. Omit is passed as a format too and has to
    // yield nothing.
    for (int i = 0; i < dates.ItemCount(); ++i)
        EXPECT_EQ(FormatDate(when, dates.Item(i)), expectedDates[i]) << dates.Item(i).toStdString();
    const char* const expectedTimes[] = {"", "2:07 pm", "2:07 PM", "14:07"};
    for (int i = 0; i < times.ItemCount(); ++i)
        EXPECT_EQ(FormatDate(when, times.Item(i)), expectedTimes[i]) << times.Item(i).toStdString();
}
