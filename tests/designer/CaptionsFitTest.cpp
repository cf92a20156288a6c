// The designer's forms and its document window, made at their own size with the Liberation
// fonts, show each of their captions whole.
#include "designer/DocDataDuoListForm.h"
#include "designer/DocDataSurvivorListForm.h"
#include "designer/ModifyJob.h"
#include "designer/ModifyPage.h"
#include "designer/QORDocument.h"
#include "designer/TDocDataEdit.h"
#include "designer/Taborderform.h"
#include "tests/support/CaptionFit.h"
#include "tests/support/ScriptedUi.h"
#include <gtest/gtest.h>

TEST(EveryDesignerForm, ShowsEveryCaptionWhole) {
    qor::test::Script().SetAllowUnscriptedMessages(true);
    const QStringList cut = qor::test::CutCaptionsOf<TDocDataEdit, TDocDataDuoListForm, TDocDataSurvivorListForm,
                                                     TTabOrderForm, TModifyJobForm, TModifyPageForm, QORDocument>();
    qor::test::Script().SetAllowUnscriptedMessages(false);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}

