#include "designer/TDocDataList.h"
#include "data/QORTable.h"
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
    for (loop->First(); !loop->Eof(); loop->Next()) PrintRecordLines(report);
}

namespace TDocDataListUnit {
void Register() { qor::RegisterComponents<TDocDataList>(qor::palette::Extra); }
}  // namespace TDocDataListUnit
QOR_REGISTER_UNIT(TDocDataListUnit::Register);
