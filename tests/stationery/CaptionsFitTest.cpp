// The stationery forms, made at their own size with the Liberation fonts, show each of their
// captions whole.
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
