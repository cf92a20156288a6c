/*
 * Prints one line per record of a loop table, collecting all entries before the first is printed,
 * and edits the list's settings through TDocDataDuoListForm.
 */
#include "designer/TDocDataList.h"
#include "data/QORTable.h"
#include "designer/DocDataDuoListForm.h"
#include "controls/Qorgroupbox.h"
#include "platform/rtl/TStringList.h"
#include <memory>
#include "platform/component/ClassRegistry.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"

void TDocDataList::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsData(what)) return;
    QORTable* loop = LoopTable();
    if (!loop) {
        qor::ui().ShowMessage(WithSupportText(QStringLiteral("Invalid loop table in TDocDataList.")));
        return;
    }
    if (!DataField()) {
        qor::ui().ShowMessage(WithSupportText(QStringLiteral("Invalid DataField in TDocDataList.")));
        return;
    }
    if (TDataSet* dataSet = DataField()->DataSet(); dataSet && !dataSet->Active()) dataSet->Open();
    StartLines(report);
    std::vector<ListEntry> entries;
    // The loop leaves the table past its last record, and an empty table passes on an empty
    // vector.
    for (loop->First(); !loop->Eof(); loop->Next()) entries.push_back(ReadEntry());
    PrintEntries(report, entries, 0, 0);
}

void TDocDataList::RightClick(TMouseButton button, TShiftState, int, int) {
    if (button != mbRight) return;
    const std::unique_ptr<TDocDataDuoListForm> form(new TDocDataDuoListForm(this));
    // Loading is raised while the boxes are filled from the list and lowered before the person can
    // touch them.
    form->Loading = true;
    // Without a TableList the form gets an empty one. The settings change only on mrOk.
    LoadListForm(*form, TableList ? *TableList : TStringList());
    form->ArPnBox->hide();
    form->Loading = false;
    if (form->ShowModal() == mrOk) StoreListForm(*form);
}

namespace TDocDataListUnit {
void Register() { qor::RegisterComponents<TDocDataList>(qor::palette::Extra); }
}  // namespace TDocDataListUnit
QOR_REGISTER_UNIT(TDocDataListUnit::Register);
