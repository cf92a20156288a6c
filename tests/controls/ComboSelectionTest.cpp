// What a combo's current item is after its text changes: a text that is no item leaves no item
// current, however it got there (typed, set from code, or emptied by Delete).
#include "controls/Qordbcombobox.h"
#include "controls/Qorfilecombo.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Starts with b current at index 1, so that the -1 and the null object can only come from the key.
TEST(ComboSelection, DeleteLeavesNoItemCurrent) {
    QORDBComboBox combo;
    QObject a, b;
    combo.AddItem("a", &a);
    combo.AddItem("b", &b);
    combo.SetSelectedObject(&b);
    ASSERT_EQ(combo.ItemIndex(), 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&combo, &press);
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.GetSelectedObject(), nullptr);
}

TEST(ComboSelection, SetTextFollowsTheItemsAndTellsOnceOfEachChange) {
    // The styles differ in what an unlisted text leaves behind: csDropDown keeps "not listed",
    // csDropDownList ends up empty. Both lose the current item.
    for (TComboStyle style : {csDropDown, csDropDownList}) {
        QORDBComboBox combo;
        combo.SetStyle(style);
        QObject a, b, c;
        combo.AddItem("a", &a);
        combo.AddItem("b", &b);
        combo.AddItem("c", &c);
        QStringList changes;
        // Reads the text inside the event, which shows that the new text is in place by then.
        // Three calls to SetText must give exactly three entries.
        combo.OnChange = [&](QObject*) { changes << combo.Text(); };
        combo.SetText("b");
        EXPECT_EQ(combo.ItemIndex(), 1);
        combo.SetText("not listed");
        EXPECT_EQ(combo.ItemIndex(), -1) << style;
        EXPECT_EQ(combo.GetSelectedObject(), nullptr);
        EXPECT_EQ(combo.Text(), style == csDropDown ? "not listed" : "");
        combo.SetText("c");
        EXPECT_EQ(combo.ItemIndex(), 2);
        EXPECT_EQ(combo.GetSelectedObject(), &c);
        const QStringList expected = style == csDropDown ? QStringList{"b", "not listed", "c"}
                                                         : QStringList{"b", "", "c"};
        EXPECT_EQ(changes, expected) << style;
    }
}

// Records what the save dialog was asked before the script answers it.
class SaveRequestRecorder : public qor::ScriptedUiServices {
public:
    // Answers as a user who accepts the proposal unchanged, without using the script, so no
    // answers need queuing.
    bool SaveFile(const qor::FileDialogRequest& request, QString& path) override {
        requests.push_back(request);
        path = request.folder + "/" + request.fileName;
        return true;
    }
    std::vector<qor::FileDialogRequest> requests;
};

TEST(ComboSelection, SaveDialogProposesTheMasksExtensionOnly) {
    auto recorder = std::make_unique<SaveRequestRecorder>();
    // SetUi takes ownership of the recorder, so this reference is the way to reach it afterwards.
    // It must not be used once the earlier services are put back.
    SaveRequestRecorder& seen = *recorder;
    std::unique_ptr<qor::UiServices> scripted = qor::SetUi(std::move(recorder));
    struct Case { QString mask, extension; };
    // The part after the dot counts only if it has no wildcard: "*.list" gives "list", "*.l?r"
    // gives nothing, and "*" has no dot at all. A mask that is a plain file name still yields its
    // extension.
    const Case cases[] = {{"*.ltr", "ltr"}, {"*.list", "list"}, {"*.*", ""}, {"*", ""}, {"*.l?r", ""},
                          {"thanks.ltr", "ltr"}};
    for (const Case& c : cases) {
        QORFileCombo combo;
        combo.SetPath("/data/letters");
        combo.SetMask(c.mask);
        combo.SetText("newletter");
        EXPECT_TRUE(combo.ExecuteSaveDialog());
        EXPECT_EQ(seen.requests.back().defaultExt, c.extension) << c.mask.toStdString();
    }
    // Puts back the services that later tests rely on. The loop checks with EXPECT, which does not
    // leave the test early, so this line is still reached after a failure.
    qor::SetUi(std::move(scripted));
}

}  // namespace
