// The picture masks of the data-aware edits: what typing gives (literal characters placed,
// letters converted, characters refused where the mask has no place for them), whole values,
// and the edit keeping its text and cursor through the mask.
#include "platform/dbcontrols/PictureMask.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "tests/support/KeyEvents.h"
#include <gtest/gtest.h>

namespace {

const QString kPhoneMaskUnderTest = QStringLiteral("*3{#}-*4{#},{(*3{#}) ,*3{#}-}*3{#}-*4{#}");

struct PictureMaskTypedCase {
    const char* mask;
    const char* typed;
    const char* shown;  // nullptr: refused
    bool complete;
};

TEST(PictureMaskTyping, TypingPlacesLiteralsConvertsAndRefuses)
{
    const QString phone = kPhoneMaskUnderTest;
    const std::string phoneMask = phone.toStdString();
    const PictureMaskTypedCase cases[] = {
        {phoneMask.c_str(), "555", "555", false},
        {phoneMask.c_str(), "5551234", "555-1234", true},
        {phoneMask.c_str(), "55512345", "555-123-45", false},
        {phoneMask.c_str(), "5551234567", "555-123-4567", true},
        {phoneMask.c_str(), "555-123-4567", "555-123-4567", true},
        {phoneMask.c_str(), "(555)1234567", "(555) 123-4567", true},
        {phoneMask.c_str(), "555a", nullptr, false},
        {phoneMask.c_str(), "55512345678", nullptr, false},
        {"###-##-####", "123456789", "123-45-6789", true},
        {"###-##-####", "123-4", "123-4", false},
        {"###-##-####", "12x", nullptr, false},
        {"&?~", "aBC", "ABc", true},
        {"#[#]/#[#]/##[##]", "1/2/24", "1/2/24", true},
        {"#[#]/#[#]/##[##]", "12/31/2024", "12/31/2024", true},
        {"{Yes,No}", "n", "N", false},
        {"{Yes,No}", "no", "No", true},
        {"*[&[*?]*[{#, ,.,;,,;;,:,;[,;],(,),}]]", "van der berg,jo (ann)", "Van Der Berg,Jo (Ann)", true},
        {"#;#", "1#", "1#", true},
        {"#;#", "12", nullptr, false},
    };
    for (const PictureMaskTypedCase& c : cases) {
        const std::optional<qor::PictureMask::Typed> typed = qor::PictureMask(c.mask).Type(c.typed, true);
        SCOPED_TRACE(std::string(c.mask) + " <- " + c.typed);
        if (!c.shown) {
            EXPECT_FALSE(typed.has_value()) << typed->text.toStdString();
            continue;
        }
        ASSERT_TRUE(typed.has_value());
        EXPECT_EQ(typed->text, QString::fromLatin1(c.shown));
        EXPECT_EQ(typed->complete, c.complete);
    }
}

TEST(PictureMaskTyping, WithoutAutoFillTheLiteralsMustBeTyped)
{
    const qor::PictureMask ssn(QStringLiteral("###-##-####"));
    EXPECT_FALSE(ssn.Type("1234", false).has_value());
    EXPECT_TRUE(ssn.Type("123-4", false).has_value());
    EXPECT_TRUE(ssn.Matches("123-45-6789"));
    EXPECT_FALSE(ssn.Matches("123456789"));
    EXPECT_FALSE(ssn.Matches("123-45-678"));
    EXPECT_TRUE(qor::PictureMask().Matches("anything"));
}

// What a user sees in the phone edit as keys are pressed.
TEST(PictureMaskTyping, TheEditFormatsAPhoneNumberAsItIsTyped)
{
    TwwDBEdit edit;
    edit.SetPictureMask(kPhoneMaskUnderTest);
    edit.setFocus();
    qor::test::TypeKeys(edit, "555a1234");
    EXPECT_EQ(edit.text(), "555-1234");
    EXPECT_TRUE(edit.TextFitsMask());
    // Ten digits take the dashed form; an opening parenthesis the other.
    qor::test::TypeKeys(edit, "567");
    EXPECT_EQ(edit.text(), "555-123-4567");
    EXPECT_EQ(edit.cursorPosition(), 12);
    qor::test::TypeKeys(edit, "8");
    EXPECT_EQ(edit.text(), "555-123-4567");   // no room left
    edit.clear();
    qor::test::TypeKeys(edit, "(5551234567");
    EXPECT_EQ(edit.text(), "(555) 123-4567");
    // A digit taken out of the middle: the rest moves up and the dash with it.
    edit.setText("555-1234");
    edit.setCursorPosition(2);
    qor::test::PressKey(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "551-234");
    EXPECT_EQ(edit.cursorPosition(), 1);
    EXPECT_FALSE(edit.TextFitsMask());
    // A stored value is shown as it is, even one the mask would not take.
    edit.setText("call me");
    EXPECT_EQ(edit.text(), "call me");
}

TEST(PictureMaskTyping, AnSsnEditTakesDigitsOnly)
{
    TwwDBEdit edit;
    edit.SetPictureMask(QStringLiteral("###-##-####"));
    qor::test::TypeKeys(edit, "12a3-456789x0");
    EXPECT_EQ(edit.text(), "123-45-6789");
    EXPECT_TRUE(edit.TextFitsMask());
    edit.clear();
    edit.SetPictureAutoFill(false);
    qor::test::TypeKeys(edit, "1234");
    EXPECT_EQ(edit.text(), "123");   // the dash must be typed
    edit.clear();
    edit.SetPictureLimitsTyping(false);
    qor::test::TypeKeys(edit, "12/3-45678901");
    EXPECT_EQ(edit.text(), "12/3-456789");   // only the mask's length
    EXPECT_FALSE(edit.TextFitsMask());
}

}  // namespace
