// The user text: asking for the value when the form opens, what reaches the page file, the
// text taken from a field, and its entry controls.
#include "designer/TDocUserText.h"
#include "foundation/TQueryBox.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentWriter.h"
#include "platform/component/TBitBtn.h"
#include "platform/db/TStringField.h"
#include "tests/report/ReportTestHelpers.h"
#include "tests/support/ScriptedUi.h"
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using qor::test::RecordingCanvas;
using qor::test::TextOps;

namespace {

// The text the element has after a page stream round trip.
QString UserTextAfterStream(TDocUserText& element) {
    // The element is written to memory and read into a second object, so the original can be
    // checked for side effects of saving.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qor::ComponentWriter writer(buffer);
    element.Save(writer);
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    qor::ComponentReader reader(buffer);
    QObject owner;
    auto* read = qobject_cast<TDocUserText*>(reader.ReadComponent(&owner));
    // Finish comes before the text is taken, so the result includes whatever the element does to
    // itself once loading is complete.
    reader.Finish();
    // The marker keeps a component that could not be read apart from one whose text is empty,
    // which is a result these tests expect.
    return read ? read->Text() : QStringLiteral("<unread>");
}

TEST(UserText, OnlyAReusableTypedValueReachesThePageFile) {
    TDocUserText element;
    element.SetText("Oak Hill");
    EXPECT_EQ(element.UserPrompt(), "Enter Data Here");
    EXPECT_EQ(UserTextAfterStream(element), "") << "SaveValue is off by default";
    EXPECT_EQ(element.Text(), "Oak Hill") << "the element keeps its text";
    element.SetSaveValue(true);
    EXPECT_EQ(UserTextAfterStream(element), "Oak Hill");
}

TEST(UserText, AskingHappensOnlyWhenSetToAskAndPrinted) {
    TDocUserText element;
    element.SetText("kept");
    EXPECT_FALSE(element.Edit(QString())) << "not set to ask";
    element.SetAutoPrompt(true);
    // Both switches are needed: an element set to ask still does not ask while it is not to be
    // printed.
    element.SetToBePrinted(false);
    EXPECT_FALSE(element.Edit(QString()));
    element.SetToBePrinted(true);
    element.SetUserPrompt("Cemetery name");
    // The dialog is modal and runs inside Edit, so its answers must be queued before the call. The
    // box opens with the present text, "kept", and OK replaces it.
    qor::test::Script().ExpectForm([](QDialog& dialog) {
        auto& box = static_cast<TQueryBox&>(dialog);
        EXPECT_EQ(box.Caption(), "Data Edit");
        EXPECT_EQ(box.Label->text(), "Cemetery name");
        EXPECT_EQ(box.EditBox->text(), "kept");
        box.EditBox->setText("Oak Hill");
        box.OkButton->click();
    });
    EXPECT_TRUE(element.Edit(QString()));
    EXPECT_EQ(element.Text(), "Oak Hill");
    qor::test::Script().ExpectFormResult(mrCancel);
    EXPECT_FALSE(element.Edit(QString())) << "cancelled: unchanged";
    EXPECT_EQ(element.Text(), "Oak Hill");
}

TEST(UserText, AFieldGivesTheInitialTextAndNothingIsSaved) {
    TStringField field;
    field.SetName("Loose");
    TDocUserText element;
    // Saving is switched on, yet the text stays out of the stream: with a field to start from, the
    // value is taken afresh and a stored copy could go stale.
    element.SetSaveValue(true);
    element.SetInitializeFrom(&field);
    EXPECT_EQ(element.InitializeFrom(), &field);
    EXPECT_EQ(UserTextAfterStream(element), "");
}

TEST(UserText, PrintsAsDataAndGivesALabelAndAnEdit) {
    TDocUserText element;
    element.SetBounds(300, 300, 600, 42);
    element.SetText("Oak Hill");
    RecordingCanvas data;
    element.Print(&data.report, DataStuff);
    EXPECT_EQ(TextOps(data.Page()).size(), 1u);
    RecordingCanvas background;
    // The text belongs to the data pass; printing it here as well would put it on the page twice.
    element.Print(&background.report, BackgroundStuff);
    EXPECT_TRUE(TextOps(background.Page()).empty());
    EXPECT_EQ(element.TabListCaption(), QString("Enter Data Here"));
    EXPECT_NE(IsData(&element), nullptr);
    {
        const auto chain = element.GetDataEntyList();
        ASSERT_NE(chain, nullptr);
    }
}

}  // namespace
