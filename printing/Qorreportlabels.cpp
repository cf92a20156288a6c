/*
 * Prints address labels in a grid on each sheet, one for each record of a loop table. Execute
 * shows the printer dialog, copies the grid and font out of it, checks the tables and binds
 * PrintReport as the OnPrint handler before it starts the base engine. When the engine calls back,
 * PrintReport sets the label font and hands the grid to PrintLabelSheets, which moves the loop
 * table forward as it places the addresses.
 */
#include "printing/Qorreportlabels.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorgroupbox.h"
#include "controls/Qorfontstring.h"
#include "data/QORTable.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorprinterdialogform.h"
#include <cmath>
#include <memory>

void PrintLabelSheets(QORReportSystem& engine, TDataSet& loop, const QorLabelGrid& grid, QORTable* address,
                      bool contact, bool phone)
{
    TBaseReport* report = engine.BaseReport();
    if (!report || grid.rows < 1 || grid.columns < 1)
        return;
    loop.First();
    while (!loop.Eof()) {
        // Both loops test for the end of the table again, so a partly filled last sheet stops
        // after its last record. With 10 rows of 3 labels and 32 records, the second sheet ends
        // after two labels.
        for (int row = 0; row < grid.rows && !loop.Eof(); ++row)
            for (int column = 0; column < grid.columns && !loop.Eof(); ++column) {
                // The vertical position goes first. With originY 0.5 and pitchY 1.0, row 2 is
                // placed at 2.5 inches.
                engine.PrintAddress(grid.originY + row * grid.pitchY, grid.originX + column * grid.pitchX, address,
                                    contact, phone);
                loop.Next();
            }
        // The page is broken only while records are left, so a table that exactly fills its sheets
        // leaves no blank sheet at the end.
        if (!loop.Eof())
            report->NewPage();
    }
}

QorReportLabels::QorReportLabels(QObject* owner) : QORReportSystem(owner) {}

void QorReportLabels::SaveOptions() { QORReportSystem::SaveOptions(); }

void QorReportLabels::RestoreOptions() {}

bool QorReportLabels::Execute()
{
    RestoreOptions();
    auto dialog = std::make_unique<TQORPrinterDialog>(this);
    dialog->SetReportSystem(this);
    qor::SetVisibleFlag(dialog->MarginsGroup, false);
    qor::SetVisibleFlag(dialog->FontsGroup, false);
    qor::SetVisibleFlag(dialog->LabelGroup, true);
    const bool confirmed = dialog->ShowModal() == mrOk;
    // The settings have to be read before the dialog is released below, since its controls go with
    // it.
    Title->SetFont(dialog->LabelFontCombo->Font());
    // Fractions are cut, not rounded: 3.9 gives 3. A count below 1 makes PrintLabelSheets print
    // nothing.
    LabelsHigh = int(std::trunc(dialog->LabelsHigh->Value()));
    LabelsWide = int(std::trunc(dialog->LabelsWide->Value()));
    LabelYOffset = float(dialog->LabelYOffset->Value());
    LabelXOffset = float(dialog->LabelXOffset->Value());
    LabelXInterval = float(dialog->LabelXInterval->Value());
    LabelYInterval = float(dialog->LabelYInterval->Value());
    dialog.reset();
    // Without an address every sheet would go to the printer blank.
    if (!confirmed || !TablesReady())
        return false;
    OnPrint = [this](QObject* sender) { PrintReport(sender); };
    return QORReportSystem::Execute();
}

bool QorReportLabels::TablesReady() const
{
    QString missing;
    if (!LoopTable)
        missing = QStringLiteral("LoopTable not specified");
    else if (!LoopTable->Active())
        missing = QStringLiteral("LoopTable not open");
    else if (!AddressTable)
        missing = QStringLiteral("AddressTable not specified");
    if (missing.isEmpty())
        return true;
    qor::ui().ShowMessage(missing);
    return false;
}

void QorReportLabels::PrintReport(QObject*)
{
    // This handler is public and can be bound without Execute, so the tables are checked here as
    // well.
    if (!TablesReady())
        return;
    if (StatusBar)
        ShowText(StatusBar, QStringLiteral("Records processed: None"));
    SetFont(&Title->Font()->Font());
    // The values follow the field order of the struct: rows before columns, but x before y.
    const QorLabelGrid grid{LabelsHigh, LabelsWide, LabelXOffset, LabelYOffset, LabelXInterval, LabelYInterval};
    PrintLabelSheets(*this, *LoopTable, grid, AddressTable, false, false);
}

namespace Qorreportlabels {
void Register() { qor::RegisterComponents<QorReportLabels>(qor::palette::Qor); }
}  // namespace Qorreportlabels
QOR_REGISTER_UNIT(Qorreportlabels::Register);
