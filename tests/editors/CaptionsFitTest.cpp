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
#include "data/QORTable.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include <QHeaderView>
#include <QStyle>
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/rtl/Variant.h"

namespace {

// Checks that captions, column titles and names fit the forms that show them. The first test
// gathers cut captions from many forms at once and fails with the list. The other two insert
// Professional rows, register a callback for the modal book and only then call ShowModal, so their
// checks run inside the callback while the form is up. Rows and callback must therefore be in
// place before ShowModal.
class EveryForm : public qor::test::PersonFixture {};

TEST_F(EveryForm, ShowsEveryCaptionWhole) {
    // The allowance is held by the shared script, so it is withdrawn as soon as the captions are
    // collected.
    qor::test::Script().SetAllowUnscriptedMessages(true);
    QStringList cut = qor::test::CutCaptionsOfRegisteredForms();
    // These types are checked in addition to the registered forms; both results go into one list.
    cut << qor::test::CutCaptionsOf<TQORPrinterDialog, TEnvelopeSetup, TLabelSetup, TQueryBox, TLogon, TTechPassword,
                                    TQorAliasEdit, TLookupEdit, TPermissionsEdit, TPictureSelectionForm,
                                    TQorOkCancelForm, TQorRichTextEdit, TRichTextFormat, TTemporaryBackupExists,
                                    TPersonEdit, TPlaceEdit, TProfessionalEdit, TArXactionEdit, TAtNeedContractEdit,
                                    TPnContractEdit, TStockList>();
    qor::test::Script().SetAllowUnscriptedMessages(false);
    // A caption reported by both calls is listed once in the failure text.
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}

// The professionals book as it shows its list: the columns its role shows, each titled as a
// person reads it and wide enough for its title.
TEST_F(EveryForm, TheProfessionalsListTitlesItsColumnsWhole) {
    QORTable().CheckConnection();
    Exec("INSERT INTO Professional (ID, Bond, LastName, FirstName, LastFirstMiddle, InstitutionName, Phone) "
         "VALUES (50, 'Director', 'Ames', 'Al', 'Ames, Al', 'Lincoln Park Funeral Home', '555-0100')");
    TProfessionalEdit book;
    qor::test::Script().ExpectForm(
        [](QDialog& form) {
            // The cast is unchecked and relies on the form name given to ExpectForm below.
            auto& shown = static_cast<TProfessionalEdit&>(form);
            const QAbstractItemModel& columns = *shown.ProfessionalGrid->model();
            QStringList titles;
            // Titles are gathered in model order with hidden columns skipped, so an index into the
            // list is not a model column: with column 0 hidden, the first title is column 1's.
            for (int column = 0; column < columns.columnCount(); ++column)
                if (!shown.ProfessionalGrid->isColumnHidden(column))
                    titles << columns.headerData(column, Qt::Horizontal).toString();
            // Only the first four shown columns are fixed; mid returns a shorter list if there are
            // fewer, which fails the comparison.
            EXPECT_EQ(titles.mid(0, 4), (QStringList{"Name", "Institution", "Phone", "Fax"}));
            const TwwDBGrid& grid = *shown.ProfessionalGrid;
            for (int column = 0; column < columns.columnCount(); ++column)
                if (!grid.isColumnHidden(column)) {
                    // The sum is the column's right edge in viewport coordinates: one starting at
                    // 300 and 120 wide needs a viewport of at least 420.
                    EXPECT_LE(grid.columnViewportPosition(column) + grid.columnWidth(column), grid.viewport()->width())
                        << "column " << columns.headerData(column, Qt::Horizontal).toString().toStdString()
                        << " runs past the grid's edge";
                }
            const QStringList cut = qor::test::CutCaptions(shown);
            EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
            shown.CancelButton->click();
        },
        "TProfessionalEdit");
    book.ShowModal();
}

// The list shares its width by what the columns hold: with an address column that holds
// nothing, the names beside it show whole, as the demo's directors do.
TEST_F(EveryForm, TheProfessionalsListShowsItsNamesWhole) {
    QORTable().CheckConnection();
    const QStringList names = {"Grant, Alice", "Reed, Daniel", "Ames, Al"};
    int id = 60;
    // The part before the first comma becomes the last name, so "Grant, Alice" stores "Grant"
    // beside the full text. InstitutionName and the address stay unset.
    for (const QString& name : names)
        Exec("INSERT INTO Professional (ID, Bond, LastName, LastFirstMiddle, Phone) "
             "VALUES (?, 'Director', ?, ?, '555-0100')",
             {Variant(id++), Variant(name.section(',', 0, 0)), Variant(name)});
    TProfessionalEdit book;
    qor::test::Script().ExpectForm(
        [&names](QDialog& form) {
            auto& shown = static_cast<TProfessionalEdit&>(form);
            const TwwDBGrid& grid = *shown.ProfessionalGrid;
            const int name = static_cast<TDataSetModel*>(grid.model())->ColumnOf("LastFirstMiddle");
            ASSERT_GE(name, 0);
            // Qt's item views pad text on both sides by the focus frame margin plus one pixel; a
            // margin of 2 gives 2 * (2 + 1) = 6.
            const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
            for (const QString& text : names)
                EXPECT_GE(grid.columnWidth(name), grid.fontMetrics().horizontalAdvance(text) + margins)
                    << text.toStdString();
            shown.CancelButton->click();
        },
        "TProfessionalEdit");
    book.ShowModal();
}

}  // namespace
