// The date picker: "mm/dd/yyyy", two-digit years in the hundred from 1950, the zero date as no
// date, bound to a date field or standing alone.
#include "db/DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/component/TBitBtn.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/rtl/Exception.h"
#include "tests/dbcontrols/BoxesTakeTheFocus.h"
#include "tests/support/ScriptedUi.h"
#include <QApplication>
#include <QFocusEvent>
#include <functional>

namespace {

TEST(DateTimePickerText, ReadsTwoDigitYearsFrom1950AndEmptyAsNoDate)
{
    struct Case {
        const char* text;
        bool valid;
        int year, month, day;
    };
    for (const Case& c : {Case{"3/5/49", true, 2049, 3, 5}, Case{"03/05/50", true, 1950, 3, 5},
                          Case{"12-31-1899", true, 1899, 12, 31}, Case{"2.29.2024", true, 2024, 2, 29},
                          Case{"2/30/2024", false, 0, 0, 0}, Case{"tomorrow", false, 0, 0, 0},
                          Case{"3/5", false, 0, 0, 0},
                          // Digits alone, as a person types them without the slashes.
                          Case{"03031940", true, 1940, 3, 3}, Case{"030340", true, 2040, 3, 3},
                          Case{"120550", true, 1950, 12, 5}, Case{" 02292024 ", true, 2024, 2, 29},
                          Case{"02302024", false, 0, 0, 0}, Case{"3031940", false, 0, 0, 0},
                          Case{"0303", false, 0, 0, 0}, Case{"0303194012", false, 0, 0, 0}}) {
        TDateTime date = -1;
        EXPECT_EQ(TwwDBDateTimePicker::ParseDate(c.text, date), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(date, EncodeDate(c.year, c.month, c.day)) << c.text;
        }
    }
    TDateTime none = -1;
    EXPECT_TRUE(TwwDBDateTimePicker::ParseDate("  ", none));
    EXPECT_EQ(none, 0);
    EXPECT_EQ(TwwDBDateTimePicker::DateText(EncodeDate(2026, 3, 5)), "03/05/2026");
    EXPECT_EQ(TwwDBDateTimePicker::DateText(0), "");
}

TEST(DateTimePickerText, UnboundTypingKeepsTheLastGoodDateAndSaysWhatIsNoDate)
{
    TwwDBDateTimePicker picker;
    picker.SetDate(EncodeDate(2020, 1, 2) + 0.5);
    EXPECT_EQ(picker.text(), "01/02/2020");
    EXPECT_EQ(picker.Date(), EncodeDate(2020, 1, 2));
    int changes = 0;
    picker.OnChange = [&](QObject*) { ++changes; };
    picker.setText("7/4/76");
    emit picker.returnPressed();
    EXPECT_EQ(picker.Date(), EncodeDate(1976, 7, 4));
    EXPECT_EQ(picker.text(), "07/04/1976");
    qor::test::Script().ExpectMessage("'not a date' is not a valid date");
    picker.setText("not a date");
    emit picker.returnPressed();
    EXPECT_EQ(picker.text(), "not a date");
    EXPECT_EQ(picker.Date(), EncodeDate(1976, 7, 4));
    EXPECT_EQ(changes, 1);
}

// A birth or a death has happened: on a picker for such a date two digits name the latest year
// that keeps the date on or before today, and four digits are taken as typed.
TEST(DateTimePickerText, ADateThatHappenedIsNeverReadAsADayToCome)
{
    qor::test::Script().SetNow(EncodeDate(2026, 12, 16) + 0.75);
    struct Case {
        const char* text;
        int year, month, day;
    };
    TwwDBDateTimePicker picker;
    picker.SetDatesInPast(true);
    for (const Case& c : {Case{"030340", 1940, 3, 3}, Case{"3/5/49", 1949, 3, 5}, Case{"1/2/05", 2005, 1, 2},
                          Case{"121626", 2026, 12, 16}, Case{"12/17/26", 1926, 12, 17},
                          Case{"2/29/24", 2024, 2, 29}, Case{"03/03/2040", 2040, 3, 3}}) {
        picker.setText(c.text);
        emit picker.returnPressed();
        EXPECT_EQ(picker.Date(), EncodeDate(c.year, c.month, c.day)) << c.text;
    }
    // Only two digits that put the date after today go back a hundred years: Feb 29 of 1927 is
    // no date.
    qor::test::Script().ExpectMessage("'02/29/27' is not a valid date");
    picker.setText("02/29/27");
    emit picker.returnPressed();
    // Other dates keep the hundred years from 1950: a contract may well be dated next year.
    TwwDBDateTimePicker other;
    other.setText("030340");
    emit other.returnPressed();
    EXPECT_EQ(other.Date(), EncodeDate(2040, 3, 3));
}

class DateTimePickerBound : public qor::test::DataSetFixture {
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        AddPerson("Ames", "Ann", "Salem", Variant("1950-01-31"));
        AddPerson("Bell", "Bo", "Salem", Variant());
        people = Table("People", "ID");
        people->Open();
        source.SetDataSet(people.get());
        picker.SetDataSource(&source);
        picker.SetDataField("BirthDate");
    }
    void Type(const QString& text)
    {
        picker.setText(text);
        emit picker.textEdited(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&picker, &out);
    }
    std::unique_ptr<TAdsTable> people;
    TDataSource source;
    TwwDBDateTimePicker picker;
};

TEST_F(DateTimePickerBound, ShowsTheFieldAndANullAsNoDate)
{
    people->First();
    EXPECT_EQ(picker.text(), "01/31/1950");
    people->Next();
    EXPECT_EQ(picker.text(), "");
    EXPECT_EQ(picker.Date(), 0);
}

TEST_F(DateTimePickerBound, WritesTheTypedDateAndClearsForAnEmptyText)
{
    people->First();
    Type("2/3/04");
    people->Post();
    EXPECT_EQ(people->FieldByName("BirthDate")->AsDateTime(), EncodeDate(2004, 2, 3));
    Type("");
    people->Post();
    EXPECT_TRUE(people->FieldByName("BirthDate")->IsNull());
}

// A date typed without its slashes is the date it reads as; a text that is no date is said to be
// none and kept to be corrected, and the record never takes another date in its place.
TEST_F(DateTimePickerBound, TakesDigitsAloneAndSaysWhatIsNoDateKeepingIt)
{
    people->First();
    Type("03031940");
    EXPECT_EQ(picker.text(), "03/03/1940");
    people->Post();
    EXPECT_EQ(people->FieldByName("BirthDate")->AsDateTime(), EncodeDate(1940, 3, 3));

    // A record posted from a button that takes no focus stores the date the box holds.
    people->Edit();
    picker.setText("12251999");
    emit picker.textEdited(picker.text());
    people->Post();
    EXPECT_EQ(people->FieldByName("BirthDate")->AsDateTime(), EncodeDate(1999, 12, 25));
    Type("03031940");
    people->Post();

    qor::test::Script().ExpectMessage("'13/45/2000' is not a valid date");
    Type("13/45/2000");
    EXPECT_EQ(picker.text(), "13/45/2000");
    EXPECT_EQ(people->FieldByName("BirthDate")->AsDateTime(), EncodeDate(1940, 3, 3));
    EXPECT_THROW(people->Post(), EConvertError);
    people->Cancel();
    EXPECT_EQ(people->FieldByName("BirthDate")->AsDateTime(), EncodeDate(1940, 3, 3));
}

// A window with a date and a number to type, as a user sees it: shown and active.
class TypedRefusals : public DateTimePickerBound {
protected:
    void SetUp() override
    {
        DateTimePickerBound::SetUp();
        for (auto [control, field] : {std::pair<QLineEdit*, const char*>{&date, "BirthDate"}, {&visits, "Visits"}})
            control->setObjectName(field);
        date.SetDataSource(&source);
        date.SetDataField("BirthDate");
        visits.SetDataSource(&source);
        visits.SetDataField("Visits");
        cancel.SetCancel(true);
        window.show();
        window.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &window);
    }
    static void Typed(QLineEdit& control, const QString& text)
    {
        control.setFocus();
        control.setText(text);
        emit control.textEdited(text);
    }
    QWidget window;
    TwwDBDateTimePicker date{&window};
    TwwDBEdit visits{&window};
    TBitBtn cancel{&window};
    QLineEdit elsewhere{&window};
};

// A refusal is said once: its message box takes the focus from the control, and that leaving
// does not say it again under the first.
TEST_F(TypedRefusals, ARefusalIsSaidOnceThoughItsBoxTakesTheFocus)
{
    const qor::test::BoxesTakeTheFocus::Scope boxes(window);
    const struct {
        QLineEdit* control;
        const char* typed;
        std::function<void()> refuse;
    } refusals[] = {
        {&date, "13/45/2000", [&] { emit date.returnPressed(); }},
        // As a window storing its edits leaves the control being typed in.
        {&visits, "many", [&] {
             QFocusEvent leaving(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(&visits, &leaving);
         }},
    };
    people->First();
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.typed);
        const size_t before = qor::test::Script().Shown().size();
        Typed(*r.control, r.typed);
        qor::test::Script().ExpectMessage(QString("'") + r.typed + "'");
        r.refuse();
        EXPECT_EQ(qor::test::Script().Shown().size(), before + 1) << qor::test::Script().ShownTexts().join("\n").toStdString();
        EXPECT_EQ(r.control->text(), r.typed);
        r.control->setText(QString());
        elsewhere.setFocus();
        people->Cancel();
    }
}

// Leaving for a cancel button says nothing of what is about to be dropped; the control keeps it,
// and leaving for anything else says it is refused.
TEST_F(TypedRefusals, LeavingForACancelButtonSaysNothing)
{
    people->First();
    for (QLineEdit* control : std::initializer_list<QLineEdit*>{&date, &visits}) {
        SCOPED_TRACE(control->objectName().toStdString());
        Typed(*control, "13/45/2000");
        cancel.setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(qor::test::Script().Shown().empty());
        EXPECT_EQ(control->text(), "13/45/2000");
        control->setFocus();
        qor::test::Script().ExpectMessage("'13/45/2000'");
        elsewhere.setFocus(Qt::MouseFocusReason);
        people->Cancel();
        qor::test::Script().Reset();
    }
}

}  // namespace
