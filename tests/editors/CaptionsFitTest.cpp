// Every form of the libraries, made at its own size with the Liberation fonts, shows each of
// its captions whole.
#include "controls/Aliaseditform.h"
#include "controls/Logonform.h"
#include "controls/Lookupeditform.h"
#include "controls/Permissionseditform.h"
#include "controls/Pictureselector.h"
#include "controls/Qorokcancel.h"
#include "controls/Qorrichtexteditform.h"
#include "controls/Richtextformatform.h"
#include "controls/Techpasswordform.h"
#include "controls/Temporarybackupexistsform.h"
#include "editors/Arxactioneditform.h"
#include "editors/Atneedcontractform.h"
#include "editors/Personeditform.h"
#include "editors/Placeeditform.h"
#include "editors/Pncontracteditform.h"
#include "editors/Professionaleditform.h"
#include "editors/Stocklistform.h"
#include "foundation/TQueryBox.h"
#include "printing/Envelopeform.h"
#include "printing/Labelsetupform.h"
#include "printing/Qorprinterdialogform.h"
#include "tests/records/PersonFixture.h"
#include "tests/support/CaptionFit.h"

namespace {

class EveryForm : public qor::test::PersonFixture {};

TEST_F(EveryForm, ShowsEveryCaptionWhole) {
    qor::test::Script().SetAllowUnscriptedMessages(true);
    QStringList cut = qor::test::CutCaptionsOfRegisteredForms();
    cut << qor::test::CutCaptionsOf<TQORPrinterDialog, TEnvelopeSetup, TLabelSetup, TQueryBox, TLogon, TTechPassword,
                                    TQorAliasEdit, TLookupEdit, TPermissionsEdit, TPictureSelectionForm,
                                    TQorOkCancelForm, TQorRichTextEdit, TRichTextFormat, TTemporaryBackupExists,
                                    TPersonEdit, TPlaceEdit, TProfessionalEdit, TArXactionEdit, TAtNeedContractEdit,
                                    TPnContractEdit, TStockList>();
    qor::test::Script().SetAllowUnscriptedMessages(false);
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}

}  // namespace
