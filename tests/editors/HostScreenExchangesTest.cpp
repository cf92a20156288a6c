// The sample host at a branch office: every exchange with the database server waits on the link
// (some 50 ms there), so each action a funeral director takes at the screen costs the exchanges its
// work needs and no more. Counted by the engine, from the menu item to the window shown or the
// button's work done, with what waited for the idle workstation sent first and counted with the
// action that left it.
#include "CaseLinesForm.h"
#include "CasePick.h"
#include "HostStartup.h"
#include "HostMenuItem.h"
#include "HostWindow.h"
#include "controls/BusyButton.h"
#include "controls/Qordblookupcombo.h"
#include "data/Datapaths.h"
#include "designer/QORDocument.h"
#include "editors/Arxactioneditform.h"
#include "editors/Atneedcontractform.h"
#include "platform/component/TForm.h"
#include "platform/db/ServerExchanges.h"
#include "platform/db/TField.h"
#include "printing/Qorprinterdialogform.h"
#include "tests/editors/DemoCaseFixture.h"
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <iostream>

namespace {

using qor::test::Script;

class HostScreenExchanges : public qor::test::DemoCaseFixture {
protected:
    static QAction* MenuItem(HostWindow& window, const QString& menu, const QString& item)
    {
        return qor::test::HostMenuItem(window, menu, item);
    }

    // The exchanges since the last mark, with what the idle workstation sends once the action is
    // over; the mark moves on.
    uint64_t Since()
    {
        QCoreApplication::processEvents();
        const uint64_t now = qor::db::ServerExchanges();
        const uint64_t counted = now - mark_;
        mark_ = now;
        return counted;
    }
    void Mark()
    {
        QCoreApplication::processEvents();
        mark_ = qor::db::ServerExchanges();
    }

    struct Counted {
        const char* action;
        uint64_t exchanges;
        uint64_t most;
    };
    void Expect(const char* action, uint64_t exchanges, uint64_t most) { counted_.push_back({action, exchanges, most}); }

    void TearDown() override
    {
        for (const Counted& c : counted_) {
            std::cout << "  " << c.action << ": " << c.exchanges << " exchanges\n";
            EXPECT_LE(c.exchanges, c.most) << c.action;
        }
        DemoCaseFixture::TearDown();
    }

private:
    uint64_t mark_ = 0;
    std::vector<Counted> counted_;
};

TEST_P(HostScreenExchanges, EachScreenActionOnACaseCostsTheExchangesItsWorkNeeds)
{
    ASSERT_TRUE(QDir().mkpath(InstalledDocsDir()));
    for (const char* file : {"Demo Case.form", "Demo Case 1.page", "Demo Case 2.page"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QORHOST_DOCS "/") + file, InstalledDocsDir(file))) << file;
    HostWindow window(DataFolder());

    // The seed tables' rows come from the program folder, which the fixture does not install.
    for (int seed = 0; seed < 3; ++seed) Script().ExpectMessage("Error Opening");
    Mark();
    ASSERT_TRUE(FillSeedTablesBeforeListing(&log, &window) && ListTables(&log, &window))
        << log.toPlainText().toStdString();
    window.ResumeCase();
    Expect("start-up to the menus", Since(), 46);  // two tables more in the data set listed: what bookkeeping holds, and stopped posting runs

    Script().ExpectForm(
        [&](QDialog& dialog) {
            Expect("Open a Case list shown", Since(), 10);
            static_cast<CasePickForm&>(dialog).OKButton->click();
        },
        "CasePickForm");
    MenuItem(window, "File", "Open a Case...")->trigger();
    Since();

    Script().ExpectForm(
        [&](QDialog& dialog) {
            Expect("the lines list shown", Since(), 10);
            static_cast<CaseLinesForm&>(dialog).CloseButton->click();
        },
        "CaseLinesForm");
    MenuItem(window, "Records", "Transaction of the Contract")->trigger();
    Since();

    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& form = static_cast<TArXactionEdit&>(dialog);
            Since();
            form.SalesCodeCombo->SetText("SS-01");
            form.SalesCodeComboCloseUp(form.SalesCodeCombo, true);
            TDataSet* row = form.ArSource->DataSet();
            row->FieldByName("Description1")->SetAsString("Visitation");
            row->FieldByName("Amount")->SetAsFloat(300);
            Mark();
            form.SaveButton->click();
            Expect("saving a line", Since(), 20);
        },
        "TArXactionEdit");
    Script().ExpectMessage(qor::test::kPostedTaxMessage);
    MenuItem(window, "Records", "Add a Transaction")->trigger();
    Since();

    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& form = static_cast<TAtNeedContractEdit&>(dialog);
            Mark();
            form.SaveButton->click();
            Expect("the contract editor's Save", Since(), 7);
        },
        "TAtNeedContractEdit");
    MenuItem(window, "Records", "At-need Contract")->trigger();
    Since();

    Script().ExpectForm(
        [&](QDialog& dialog) {
            Expect("the contract report's printer dialog shown", Since(), 16);
            static_cast<TForm&>(dialog).SetModalResult(mrCancel);
        },
        "TQORPrinterDialog");
    MenuItem(window, "Print", "Contract Report")->trigger();
    Since();

    Script().ExpectForm(
        [&](QDialog& window) {
            Expect("the case form shown", Since(), 20);
            static_cast<TForm&>(window).SetModalResult(mrCancel);
        },
        "Demo Case.form");
    MenuItem(window, "Print", "Case Form")->trigger();
    Since();
}

INSTANTIATE_TEST_SUITE_P(OnTheServer, HostScreenExchanges, ::testing::Values(qor::test::Engine::Postgres),
                         qor::test::EngineTestName);

}  // namespace
