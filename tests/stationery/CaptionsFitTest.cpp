// The stationery forms, made at their own size with the Liberation fonts, show each of their
// captions whole.
#include "platform/wordproc/TWPValueEdit.h"
#include "stationery/QORVespraGroup.h"
#include "stationery/QorRtfResizer.h"
#include "stationery/TCardMarginsForm.h"
#include "stationery/TCardStock.h"
#include "stationery/TMemoEdit.h"
#include "stationery/TSelectCardForm.h"
#include "tests/support/CaptionFit.h"
#include "tests/support/ScriptedUi.h"
#include <gtest/gtest.h>

TEST(EveryStationeryForm, ShowsEveryCaptionWhole) {
    qor::test::Script().SetAllowUnscriptedMessages(true);
    const QStringList cut = qor::test::CutCaptionsOf<TCardStock, TSelectCardForm, TMemoEdit, TCardMarginsForm>();
    qor::test::Script().SetAllowUnscriptedMessages(false);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}

// The card panel as a case form holds it, its resizing controls showing a card's values: a gap
// of 0.6319 inch above the text, 14 points between the sections, a picture 1.1 inch high.
TEST(EveryStationeryForm, TheCardPanelShowsItsValuesWhole) {
    qor::test::Script().SetAllowUnscriptedMessages(true);
    QWidget form;
    auto* panel = new QORVespraGroup;
    panel->setParent(&form);
    panel->resize(900, 500);
    panel->Resizer->TopEdit->SetValue(910);
    panel->Resizer->SpacerEdit->SetValue(280);
    panel->Resizer->PictureEdit->SetValue(1584);
    const QStringList cut = qor::test::CutCaptions(form);
    qor::test::Script().SetAllowUnscriptedMessages(false);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}
