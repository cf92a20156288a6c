// The job and page dialogs and the scrolling tab sheet.
#include "controls/BusyButton.h"
#include "designer/ModifyJob.h"
#include "designer/ModifyPage.h"
#include "designer/ScrollingTabSheet.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TBitBtn.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "qorfiles/TPCLFile.h"
#include "tests/support/ScriptedUi.h"
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

// The dot is looked for in the last part of the path only: "forms.v2/death" still gets ".form"
// although its folder has a dot. An empty name stays empty instead of becoming a bare ".form".
TEST(JobDialog, FileNameGetsFormOnlyWithoutAnExtension) {
    const std::pair<QString, QString> cases[] = {
        {"deceased", "deceased.form"}, {"notes.txt", "notes.txt"}, {"old.form", "old.form"},
        {"forms.v2/death", "forms.v2/death.form"}, {"", ""}};
    for (const auto& [typed, kept] : cases) {
        TModifyJobForm form;
        // The script has to be queued before ShowModal, which doesn't return until the dialog
        // closes; the lambda plays the user while it is open. The init-capture gives the
        // structured binding a name that a lambda may capture before C++20 too.
        qor::test::Script().ExpectForm(
            [&typed = typed](QDialog& shown) {
                auto& dialog = static_cast<TModifyJobForm&>(shown);
                dialog.EditFileName->setText(typed);
                dialog.OkButton->click();
            },
            QStringLiteral("Modify Job"));
        EXPECT_EQ(form.ShowModal(), mrOk);
        EXPECT_EQ(form.EditFileName->text(), kept) << typed.toStdString();
    }
}

TEST(JobDialog, ControlsAndCaptions) {
    TModifyJobForm form;
    EXPECT_EQ(form.Caption(), "Modify Job");
    EXPECT_EQ(form.size(), QSize(484, 184));
    EXPECT_EQ(form.Label2->text(), "Form Name");
    EXPECT_EQ(form.Label1->text(), "File Name");
    EXPECT_EQ(form.EditName->width(), 437);
    EXPECT_EQ(form.FormEditCheckBox->text(), "Allow Data Editing On Form");
    EXPECT_EQ(form.Hide1->text(), "Hide");
}

// Unlike the job dialog, this one replaces a foreign extension instead of keeping it: "front.txt"
// becomes "front.page". The replacement also settles the case, so "back.PAGE" is saved as
// "back.page".
TEST(PageDialog, PageFileNameAlwaysEndsInPage) {
    const std::pair<QString, QString> cases[] = {
        {"front", "front.page"}, {"front.txt", "front.page"}, {"pages.v1/front", "pages.v1/front.page"},
        {"back.PAGE", "back.page"}, {"", ""}};
    for (const auto& [typed, saved] : cases) {
        TModifyPageForm form;
        form.FileNameEdit->setText(typed);
        // The handler is called directly, so the name can be checked without running the dialog
        // modally.
        form.OkButtonClick();
        EXPECT_EQ(form.FileNameEdit->text(), saved) << typed.toStdString();
    }
}

// An extension other than bmp or pdf is replaced, so "death.jpg" becomes "death.bmp". The two
// accepted ones keep the case they were typed in.
TEST(PageDialog, PictureNamesKeepBmpAndPdfInAnyCase) {
    const std::pair<QString, QString> cases[] = {
        {"death.jpg", "death.bmp"}, {"death.PDF", "death.PDF"}, {"death.Bmp", "death.Bmp"},
        {"death", "death.bmp"},     {"", ""}};
    for (const auto& [typed, kept] : cases) {
        TModifyPageForm form;
        form.ImageCombo->setText(typed);
        form.ImageComboExit();
        EXPECT_EQ(form.ImageCombo->text(), kept) << typed.toStdString();
    }
}

TEST(PageDialog, PictureChooserKeepsOnlyTheFileName) {
    TModifyPageForm form;
    form.ImageCombo->setText(QStringLiteral("old.bmp"));
    qor::test::Script().ExpectOpenFile(QStringLiteral("/home/fh/Docs/pics/death1.pdf"), QStringLiteral("Open Image"));
    // Dropping the combo down opens the file chooser instead of a list, and the chosen path loses
    // its folders before it is stored.
    form.ImageCombo->DropDown();
    EXPECT_EQ(form.ImageCombo->text(), "death1.pdf");
    // The second round calls the handler itself and cancels, which must leave the name from the
    // first round in place.
    qor::test::Script().ExpectCancel(qor::DialogKind::OpenFile);
    form.ImageComboCustomDlg();
    EXPECT_EQ(form.ImageCombo->text(), "death1.pdf");
}

TEST(PageDialog, PaperSizesSetTheDotsAndFlipSwapsThem) {
    TModifyPageForm form;
    // The name table has no stored length: it ends at a null or empty name. Counting up to there
    // gives the number of entries the combo must offer.
    int names = 0;
    while (TPCLFile::PaperSizeNames[names].Name && *TPCLFile::PaperSizeNames[names].Name) ++names;
    ASSERT_EQ(form.PaperSizeCombo->count(), names);
    form.PaperSizeCombo->setCurrentText(QStringLiteral("Legal"));
    // Sizes are in dots at 300 to the inch: Legal is 14 by 8.5 inches, so 14 * 300 = 4200 high and
    // 8.5 * 300 = 2550 wide.
    EXPECT_EQ(form.HeightEdit->value(), 4200);
    EXPECT_EQ(form.WidthEdit->value(), 2550);
    form.FlipButton->click();
    EXPECT_EQ(form.HeightEdit->value(), 2550);
    EXPECT_EQ(form.WidthEdit->value(), 4200);
    form.PaperSizeCombo->setCurrentText(QStringLiteral("Letter"));
    EXPECT_EQ(form.HeightEdit->value(), 3300);
    // The capitals must find the same size as "Legal", so the lookup ignores case. The item is
    // added first because a combo that isn't editable can select only text it already lists.
    form.PaperSizeCombo->addItem(QStringLiteral("LEGAL"));
    form.PaperSizeCombo->setCurrentText(QStringLiteral("LEGAL"));
    EXPECT_EQ(form.HeightEdit->value(), 4200);
    // A height no paper has shows whether a choice writes to the field: the entry at index 2
    // leaves 1234 alone, so it sets no height.
    form.HeightEdit->setValue(1234);
    form.PaperSizeCombo->setCurrentIndex(2);
    EXPECT_EQ(form.HeightEdit->value(), 1234);
}

TEST(PageDialog, ControlsAndCaptions) {
    TModifyPageForm form;
    EXPECT_EQ(form.Caption(), "Modify Page");
    EXPECT_EQ(form.size(), QSize(645, 207));
    EXPECT_TRUE(form.font().bold());
    EXPECT_EQ(form.OrientationCombo->itemText(3), "Reverse Landscape");
    EXPECT_EQ(form.HeightEdit->maximum(), 10000);
    EXPECT_EQ(form.FlipButton->Caption(), "&Flip");
    EXPECT_EQ(form.OkButton->Caption(), "O&K");
    EXPECT_EQ(form.Label5->text(), "BMP:");
}

TEST(ScrollingSheet, PageOfATabWidgetWithATrackingScrollBoxStepping4) {
    QTabWidget pages;
    // Constructing the sheet with the tab widget as parent is enough to make it a page; the widget
    // then owns it, so the test doesn't delete it.
    auto* sheet = new ScrollingTabSheet(&pages);
    sheet->SetCaption(QStringLiteral("Design"));
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.tabText(0), "Design");
    ASSERT_NE(sheet->ScrollBox, nullptr);
    EXPECT_EQ(sheet->ScrollBox->parentWidget(), sheet);
    EXPECT_EQ(sheet->ScrollBox->verticalScrollBar()->singleStep(), 4);
    EXPECT_EQ(sheet->ScrollBox->horizontalScrollBar()->singleStep(), 4);
    // With tracking on, the scroll bar reports its value while the slider is being dragged, not
    // just on release.
    EXPECT_TRUE(sheet->ScrollBox->verticalScrollBar()->hasTracking());
    // The lookup is by class name, and the test registers nothing itself: the entry must already
    // be there.
    const qor::RegisteredClass* entry = qor::ClassRegistry::Instance().Find(QStringLiteral("ScrollingTabSheet"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->page, "QOR Extra");
    EXPECT_EQ(qor::ClassRegistry::Instance().Find(QStringLiteral("TDocListBox"))->page, "QOR Extra");
}
