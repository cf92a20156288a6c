// The card-stock dialog and its card-size file in the Vespra folder.
#include "controls/Qorradiogroup.h"
#include "data/Datapaths.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/TStringList.h"
#include "stationery/TCardStock.h"
#include "support/ScriptedUi.h"
#include "tests/data/InstallTree.h"
#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The bare name is what the dialog's methods take; the tests add the folder with InVespraDir when
// they touch the file themselves. After a save the caption is this bare name, while a failed load
// puts the full path there.
const QString kSizeFile = "CustomSize1.size";

// Gives a value to each of the twelve entries of the size file. SheetHeight, CardsWide and
// CardsHigh get the numbers a new dialog starts with, so for these three the written text is the
// telling check; the other nine differ from a new dialog after the reload.
void FillTheDialog(TCardStock& stock) {
    stock.SheetWidth->SetValue(14);
    stock.SheetHeight->SetValue(8.5);
    stock.CardsWide->SetValue(2);
    stock.CardsHigh->SetValue(4);
    stock.CardFold->SetItemIndex(1);
    stock.LeftTearOff->SetValue(0.25);
    stock.RightTearOff->SetValue(0.5);
    stock.TopTearOff->SetValue(0.75);
    // Three decimals on purpose: the file keeps 0.125 in full, and the rounding to 0.13 shows up
    // only when the entry is read back.
    stock.BottomTearOff->SetValue(0.125);
    stock.PanelNumber->SetValue(2);
    stock.LandscapeCheckBox->setChecked(true);
    stock.CalendarFoldCheckBox->setChecked(true);
}

TEST(CardStock, SizeFileKeepsTheDialogsValues) {
    qor::test::InstallTree tree;
    {
        // The inner block ends the writing dialog before the file is examined, so the values
        // checked later can have come only from disk.
        TCardStock stock;
        FillTheDialog(stock);
        // A successful save returns SizeFileRead too, the same value a successful load gives.
        EXPECT_EQ(stock.SaveSizeFile(kSizeFile), TCardStock::SizeFileRead);
        EXPECT_EQ(stock.Caption(), kSizeFile);
    }
    // Reads the file without the dialog, so a mistake made alike in saving and loading cannot
    // cancel itself out.
    const TIniFile ini(InVespraDir(kSizeFile));
    TStringList section;
    ini.ReadSection("Card Stock", section);
    QStringList keys;
    for (int i = 0; i < section.Count(); ++i) keys << section.Strings(i);
    // The comparison depends on order as well as names. The file has its own order, check boxes
    // and fold first, not the order in which FillTheDialog sets the controls, so an added, renamed
    // or moved entry fails here.
    EXPECT_EQ(keys, (QStringList{"CalendarFoldCheckBox.Checked", "LandscapeCheckBox.Checked", "CardFold.ItemIndex",
                                 "PanelNumber.Value", "SheetWidth.Value", "SheetHeight.Value", "CardsWide.Value",
                                 "CardsHigh.Value", "TopTearOff.Value", "LeftTearOff.Value", "RightTearOff.Value",
                                 "BottomTearOff.Value"}));
    // Paired with keys by index, so both lists must change together. Check boxes are written as 1,
    // the fold as its item index, and whole numbers without decimals: 14, not 14.00. The empty
    // default makes an absent key fail the comparison.
    const QStringList values = {"1", "1", "1", "2", "14", "8.5", "2", "4", "0.75", "0.25", "0.5", "0.125"};
    for (int i = 0; i < keys.size(); ++i) EXPECT_EQ(ini.ReadString("Card Stock", keys[i], ""), values[i]) << keys[i].toStdString();

    TCardStock fresh;
    EXPECT_EQ(fresh.LoadSizeFile(kSizeFile), TCardStock::SizeFileRead);
    EXPECT_EQ(fresh.SizeFileName, kSizeFile);
    EXPECT_DOUBLE_EQ(fresh.SheetWidth->Value(), 14);
    EXPECT_DOUBLE_EQ(fresh.SheetHeight->Value(), 8.5);
    EXPECT_DOUBLE_EQ(fresh.TopTearOff->Value(), 0.75);
    EXPECT_DOUBLE_EQ(fresh.BottomTearOff->Value(), 0.13);  // two decimals when read
    EXPECT_DOUBLE_EQ(fresh.CardsWide->Value(), 2);
    EXPECT_DOUBLE_EQ(fresh.CardsHigh->Value(), 4);
    EXPECT_EQ(fresh.CardFold->ItemIndex(), 1);
    EXPECT_DOUBLE_EQ(fresh.PanelNumber->Value(), 2);
    EXPECT_TRUE(fresh.LandscapeCheckBox->isChecked());
    EXPECT_TRUE(fresh.CalendarFoldCheckBox->isChecked());
}

TEST(CardStock, MissingFileIsReportedAndChangesNothing) {
    qor::test::InstallTree tree;
    TCardStock stock;
    const QString path = InVespraDir(kSizeFile);
    // Scripted before the load, because the message comes up inside that call.
    qor::test::Script().ExpectMessage(path + " not found");
    EXPECT_EQ(stock.LoadSizeFile(kSizeFile), TCardStock::SizeFileMissing);
    EXPECT_EQ(stock.Caption(), path);
    EXPECT_TRUE(stock.SizeFileName.isEmpty());
    // These are a new dialog's values, so the failed load has not put zeros or blanks in the
    // edits.
    EXPECT_DOUBLE_EQ(stock.SheetWidth->Value(), 11);
    EXPECT_DOUBLE_EQ(stock.CardsHigh->Value(), 4);
    EXPECT_DOUBLE_EQ(stock.LeftTearOff->Value(), 1);
}

TEST(CardStock, TolerantEntries) {
    qor::test::InstallTree tree;
    // The check box's state before the load and the state expected after it, for one spelling of
    // the entry.
    struct Entry {
        const char* text;
        bool before;
        bool after;
    };
    // The text "yes" runs from both states: it is not understood, and only two runs can tell a box
    // left alone from one set to a fixed default. The recognised words start from the opposite
    // state, so a load that did nothing would fail.
    for (const Entry& entry : {Entry{"True", false, true}, Entry{"TRUE", false, true}, Entry{"1", false, true},
                               Entry{"false", true, false}, Entry{"yes", true, true}, Entry{"yes", false, false}}) {
        SCOPED_TRACE(entry.text);
        // The comma in 9,25 is read as a decimal point and gives 9.25. Only three entries are
        // written, so the rest of the dialog has to keep its values.
        qor::test::InstallTree::Write(InVespraDir(kSizeFile),
                                      QString("[Card Stock]\r\nCalendarFoldCheckBox.Checked=%1\r\n"
                                              "SheetWidth.Value=9,25\r\nCardsHigh.Value=many\r\n")
                                          .arg(entry.text));
        TCardStock stock;
        stock.CalendarFoldCheckBox->setChecked(entry.before);
        stock.LoadSizeFile(kSizeFile);
        EXPECT_EQ(stock.CalendarFoldCheckBox->isChecked(), entry.after);
        EXPECT_DOUBLE_EQ(stock.SheetWidth->Value(), 9.25);
        EXPECT_DOUBLE_EQ(stock.CardsHigh->Value(), 4);  // unreadable: unchanged
        EXPECT_DOUBLE_EQ(stock.SheetHeight->Value(), 8.5);  // missing: unchanged
    }
}

TEST(CardStock, ControlsAndDiagnostics) {
    TCardStock stock;
    EXPECT_EQ(stock.objectName(), "CardStock");
    // Until a size file is loaded or saved the caption is the dialog's object name.
    EXPECT_EQ(stock.Caption(), "CardStock");
    EXPECT_EQ(stock.CardFold->Items(), (QStringList{"No Fold", "Single Fold", "Double Fold"}));
    EXPECT_EQ(stock.CardFold->ItemIndex(), 0);
    struct Limits {
        TwwDBSpinEdit* edit;
        double step;
        double value;
    };
    // Lengths move in quarters and counts in ones: one step up takes SheetWidth from 11 to 11.25
    // and CardsHigh from 4 to 5.
    for (const Limits& limits : {Limits{stock.SheetWidth, 0.25, 11}, Limits{stock.SheetHeight, 0.25, 8.5},
                                 Limits{stock.CardsHigh, 1, 4}, Limits{stock.CardsWide, 1, 2},
                                 Limits{stock.LeftTearOff, 0.25, 1}, Limits{stock.BottomTearOff, 0.25, 0},
                                 Limits{stock.PanelNumber, 1, 1}}) {
        SCOPED_TRACE(limits.edit->objectName().toStdString());
        EXPECT_DOUBLE_EQ(limits.edit->Increment(), limits.step);
        EXPECT_DOUBLE_EQ(limits.edit->Value(), limits.value);
    }
    EXPECT_DOUBLE_EQ(stock.SheetWidth->MinValue(), 1);
    EXPECT_DOUBLE_EQ(stock.PanelNumber->MaxValue(), 100);
    // Each count stands under the heading it fills.
    EXPECT_LT(stock.CardsWide->x(), stock.CardsHigh->x());
    EXPECT_EQ(stock.CardsWide->x(), stock.SheetWidth->x());
    // The dialog is never shown here, so Qt's isVisible() would be false for its children whatever
    // their setting. VisibleFlag can still tell the headings that would appear from the labels
    // that would not.
    EXPECT_TRUE(qor::VisibleFlag(stock.CombosHeading));
    EXPECT_TRUE(qor::VisibleFlag(stock.StoredHeading));
    for (QLabel* label : {stock.DataSelection, stock.FontSelection, stock.LayoutSelection, stock.SizeSelection,
                          stock.RtfDataSelection, stock.RtfFontSelection, stock.RtfLayoutSelection, stock.RtfSizeSelection})
        EXPECT_FALSE(qor::VisibleFlag(label));  // no debugger in tests
}

}  // namespace
