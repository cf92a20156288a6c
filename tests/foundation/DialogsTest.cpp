// The small dialogs of the system, answered by the scripted UI services.
#include "foundation/Qordialogs.h"
#include "foundation/TFontCustomColorDialog.h"
#include "platform/component/ClassRegistry.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"

#include <cerrno>
#include <gtest/gtest.h>

using qor::DialogKind;
using qor::test::Script;

namespace {

TEST(Dialogs, YesNoBoxAndYesNoCancelGiveTheAnswer) {
    // The two answers are queued in advance and used up in order, so the same question first gets
    // Yes and then No.
    Script().ExpectMessage("Delete this person?", IDYES).ExpectMessage("Delete this person?", IDNO);
    EXPECT_TRUE(YesNoBox("Delete this person?", "Confirm"));
    EXPECT_FALSE(YesNoBox("Delete this person?", "Confirm"));
    // An assertion that ends the test is needed here, because the next lines index into the list.
    ASSERT_EQ(Script().Shown().size(), 2u);
    EXPECT_EQ(Script().Shown()[0].caption, "Confirm");
    EXPECT_EQ(Script().Shown()[0].flags, MB_YESNO);

    for (int answer : {IDYES, IDNO, IDCANCEL}) {
        Script().ExpectMessage("Save changes?", answer);
        // Unlike YesNoBox, which reduces the answer to true or false, this returns the button's
        // own code, so callers can tell No from Cancel.
        EXPECT_EQ(YesNoCancel("Save changes?", "Letter"), answer);
    }
    EXPECT_EQ(Script().Shown().back().flags, MB_YESNOCANCEL);
}

TEST(Dialogs, FontEditChangesFontAndColourOnlyWhenConfirmed) {
    QFont font("Arial", 10);
    QColor color(Qt::black);
    QFont chosen("Times New Roman", 12);
    chosen.setBold(true);
    Script().ExpectFont(chosen, QColor(Qt::red));
    ASSERT_TRUE(FontEdit(font, color));
    EXPECT_EQ(font, chosen);
    EXPECT_EQ(color, QColor(Qt::red));

    // Font and colour are passed by reference, so a cancelled dialog must leave both as the
    // confirmed one set them.
    Script().ExpectCancel(DialogKind::Font);
    EXPECT_FALSE(FontEdit(font, color));
    EXPECT_EQ(font, chosen);
    EXPECT_EQ(color, QColor(Qt::red));
}

TEST(Dialogs, ColourStepOfTheFontDialog) {
    TFontCustomColorDialog dialog;
    dialog.Color = Qt::black;
    Script().ExpectColor(QColor(Qt::darkGreen));
    dialog.DoShowColorDialog();
    EXPECT_EQ(dialog.Color, QColor(Qt::darkGreen));
    Script().ExpectCancel(DialogKind::Color);
    dialog.DoShowColorDialog();
    EXPECT_EQ(dialog.Color, QColor(Qt::darkGreen));

    // The dialog is looked up by class name in the registry, so this fails if its registration is
    // missing.
    const qor::RegisteredClass* entry =
        qor::ClassRegistry::Instance().Find("TFontCustomColorDialog");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->page, "QOR");
}

TEST(Dialogs, FontDescription) {
    EXPECT_EQ(TFontDescription(QFont("Times New Roman", 12)), "Times New Roman 12");
    QFont pixels("Arial");
    // A font sized in pixels has no point size of its own. At 96 dots per inch, 16 * 72 / 96 = 12
    // points.
    pixels.setPixelSize(16);
    EXPECT_EQ(TFontDescription(pixels), "Arial 12");
}

TEST(Dialogs, OpenDialogTakesTheFilterEitherWay) {
    // Descriptions and masks alternate between bars. The semicolons between masks become blanks,
    // and ";;" separates the entries.
    EXPECT_EQ(qor::QtFileFilter("Letters|*.ltr;*.rtf|All files|*.*"),
              "Letters (*.ltr *.rtf);;All files (*.*)");
    // The description already shows its mask, so it is not added a second time. Text without a bar
    // passes through unchanged.
    EXPECT_EQ(qor::QtFileFilter("Data (*.add)|*.add"), "Data (*.add)");
    EXPECT_EQ(qor::QtFileFilter("Letters (*.ltr)"), "Letters (*.ltr)");

    Script().ExpectOpenFile("/data/Docs/thanks.ltr", "Choose a letter");
    EXPECT_EQ(DoOpenDialog("Letters|*.ltr", "ltr", "/data/Docs", "Choose a letter"),
              "/data/Docs/thanks.ltr");
    Script().ExpectCancel(DialogKind::OpenFile);
    // A cancelled dialog gives an empty name.
    EXPECT_EQ(DoOpenDialog("Letters|*.ltr", "ltr", "/data/Docs", ""), "");
}

TEST(Dialogs, FolderAndPrinterDialogs) {
    Script().ExpectFolder("/srv/backup", "Backup folder");
    EXPECT_EQ(BrowseFolder(nullptr, "Backup folder"), "/srv/backup");
    Script().ExpectCancel(DialogKind::Folder);
    EXPECT_EQ(BrowseFolder(nullptr, "Backup folder"), "");

    Script().ExpectPrint();
    EXPECT_TRUE(ShowPrinterDialog("unused"));
    Script().ExpectCancel(DialogKind::Print);
    EXPECT_FALSE(ShowPrinterDialog());
}

TEST(Dialogs, LastErrorMsgBoxExplainsAPendingSystemError) {
    // errno keeps its value until something changes it, so it is cleared first to make "nothing
    // pending" true.
    errno = 0;
    LastErrorMsgBox("Copy");  // nothing pending: nothing shown
    EXPECT_TRUE(Script().Shown().empty());

    // ENOENT supplies both the number 2 and the system's own wording in the message.
    errno = ENOENT;
    Script().ExpectMessage("Copy failed with error 2: No such file or directory");
    LastErrorMsgBox("Copy");
    EXPECT_EQ(Script().Shown().back().caption, "Error");
    // Cleared again so that later code in this process does not find the error still pending.
    errno = 0;
}

}  // namespace
