// The spin edit: limits, steps and the text it shows, its picture mask, its change event, and
// the field it is bound to.
#include "db/DataSetFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

using qor::test::DataSetFixture;

namespace {

// Drives a spin edit through values, steps and sent events, and checks its value, its text and the
// field behind it. TypeIntoSpin replaces the whole text key by key, and LeaveSpin sends the loss
// of focus at which a bound spin writes to its field. Both send events straight to the spin, so it
// need not be shown or hold the focus. The first tests use an unbound spin; the last binds one to
// a table and follows a change from step to posted record.
void TypeIntoSpin(TwwDBSpinEdit& spin, const QString& text)
{
    // With everything selected, the first accepted key replaces the old text instead of adding to
    // it.
    spin.findChild<QLineEdit*>()->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&spin, &press);
    }
}

void LeaveSpin(TwwDBSpinEdit& spin)
{
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&spin, &leave);
}

TEST(SpinEdit, ValuesStayWithinTheLimitsAndStepByTheIncrement)
{
    struct Case {
        double min, max, set, expected;
    };
    // Two zero limits mean no limit, so -5000 stays. A maximum of 0 below a minimum of 1 leaves
    // just the minimum in force: 10 stays, while -3 becomes 1.
    const Case cases[] = {{1, 999, 0, 1}, {1, 999, 1000, 999}, {-20, 20, -20.5, -20}, {-20, 20, 2.35, 2.35},
                          {0, 0, -5000, -5000}, {0, 0, 123456.5, 123456.5}, {1, 0, 10, 10}, {1, 0, -3, 1}};
    for (const Case& c : cases) {
        TwwDBSpinEdit spin;
        spin.SetMinValue(c.min);
        spin.SetMaxValue(c.max);
        spin.SetValue(c.set);
        EXPECT_EQ(spin.Value(), c.expected) << c.min << ".." << c.max << " " << c.set;
    }
    TwwDBSpinEdit spin;
    spin.SetIncrement(0.05);
    spin.SetValue(0.5);
    spin.stepBy(3);
    // 0.5 + 3 * 0.05 is 0.65 only to within the rounding of doubles, but the text must show no
    // trace of that.
    EXPECT_NEAR(spin.Value(), 0.65, 1e-9);
    EXPECT_EQ(spin.text(), "0.65");
    spin.SetValue(11);
    EXPECT_EQ(spin.text(), "11");
    spin.SetValue(-0.1);
    EXPECT_EQ(spin.text(), "-0.1");
}

TEST(SpinEdit, ThePictureMaskLimitsWhatMayBeTyped)
{
    TwwDBSpinEdit spin;
    spin.SetMinValue(1);
    spin.SetMaxValue(999);
    spin.SetPictureMask("#[#][#]");
    struct Case {
        QString text;
        QValidator::State state;
    };
    // "0" fits the mask but lies below the minimum of 1, so like empty text it counts as
    // unfinished, not refused. "1000" has one digit more than the mask holds.
    const Case cases[] = {{"7", QValidator::Acceptable}, {"42", QValidator::Acceptable},
                          {"999", QValidator::Acceptable}, {"1000", QValidator::Invalid},
                          {"4a", QValidator::Invalid}, {"1.5", QValidator::Invalid},
                          {"", QValidator::Intermediate}, {"0", QValidator::Intermediate}};
    // Each case is copied because validate takes the text and the position by reference and may
    // change them.
    for (Case c : cases) {
        int position = int(c.text.size());
        EXPECT_EQ(spin.validate(c.text, position), c.state) << c.text.toStdString();
    }
    EXPECT_TRUE(spin.TextFitsMask("12"));
    EXPECT_FALSE(spin.TextFitsMask("1234"));

    // The mask refuses the "x" and typing goes on after it: 2, 5, 7 gives 257.
    TypeIntoSpin(spin, "25x7");
    LeaveSpin(spin);
    EXPECT_EQ(spin.Value(), 257);
}

TEST(SpinEdit, EveryChangeIsTold)
{
    TwwDBSpinEdit spin;
    std::vector<double> told;
    spin.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &spin);
        told.push_back(spin.Value());
    };
    spin.SetValue(3);
    // The same value again is no change and is not told; the typed 8 is told without leaving the
    // spin.
    spin.SetValue(3);
    TypeIntoSpin(spin, "8");
    EXPECT_EQ(told, (std::vector<double>{3, 8}));
}

class SpinEditField : public DataSetFixture {};

TEST_F(SpinEditField, ShowsTheFieldAndWritesTheUsersChangeWhenLeft)
{
    AddPeople();
    auto table = Table("People", "ID");
    table->Open();
    TDataSource source;
    source.SetDataSet(table.get());
    TwwDBSpinEdit spin;
    spin.SetIncrement(0.25);
    spin.SetDataSource(&source);
    spin.SetDataField("Amount");
    EXPECT_EQ(spin.Value(), 10.5);
    table->Next();
    EXPECT_EQ(spin.Value(), 0);

    LeaveSpin(spin);   // nothing changed: the record stays as it is
    EXPECT_EQ(table->State(), dsBrowse);
    spin.stepBy(2);
    LeaveSpin(spin);
    // Two steps of 0.25 from 0 give 0.5. Leaving puts it in the field but does not post, so the
    // record is still being edited.
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->FieldByName("Amount")->AsFloat(), 0.5);
    table->Post();
    // Going to the first record and back loads the spin from the table again, so the 0.5 below is
    // the posted value and not what was left in the spin.
    table->First();
    table->Next();
    EXPECT_EQ(spin.Value(), 0.5);

    spin.SetDataField("Visits");
    EXPECT_EQ(spin.Value(), 2);
}

}  // namespace
