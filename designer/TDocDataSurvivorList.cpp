/*
 * Prints one line per record of the field's data set and remembers where each line landed. For a
 * relatives table, Print first passes on the options that RightClick lets the person choose.
 * TakeRecordAt relies on the lines recorded by the latest Print to lead from a place on the page
 * back to a record.
 */
#include "designer/TDocDataSurvivorList.h"
#include "designer/DocDataSurvivorListForm.h"
#include <QCheckBox>
#include <memory>
#include "designer/TDocLoopList.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TField.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include "records/Qorrelativestable.h"

void TDocDataSurvivorList::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsData(what)) return;
    TField* field = DataField();
    if (!field) {
        qor::ui().ShowMessage(TDocLoopList::WithSupportText(QStringLiteral("Invalid DataField in TDocDataSurvivorList.")));
        return;
    }
    TDataSet* dataSet = field->DataSet();
    // The options are set before MakeFilter and QorRefresh, so that both work with the present
    // choice. Any other data set prints as it stands.
    if (auto* relatives = qobject_cast<QORRelativesTable*>(dataSet)) {
        relatives->RelativesOption = RelativesOption;
        relatives->NameIncludesRelationship = IncludeRelation;
        relatives->NameIncludesCity = IncludeCity;
        relatives->NameIndicatesDeceased = IncludeDeceased;
        relatives->MakeFilter();
        relatives->QorRefresh();
    }
    lineRecords_.Start(dataSet);
    if (!dataSet) return;
    report->AssignFont(TTFont()->Font(), TTFont()->Color());
    report->SetYPos(OffsetY1inches());
    int lines = 0;
    // Records beyond MaxLines are left out without a message.
    for (dataSet->First(); !dataSet->Eof() && lines < MaxLines; dataSet->Next(), ++lines) {
        // Taken before NewLine, so that the recorded line reaches from the position before it to
        // the one after it.
        const double top = report->YPos();
        report->NewLine();
        report->PrintLeft(field->DisplayText(), OffsetX1inches());
        lineRecords_.Add(top, report->YPos(), lineRecords_.CurrentRecord());
    }
}

// Lines are recorded in the report's inches, so the dots are converted first.
bool TDocDataSurvivorList::TakeRecordAt(int y) { return lineRecords_.GoToLineAt(y / DotsPerInch); }

void TDocDataSurvivorList::RightClick(TMouseButton button, TShiftState, int, int) {
    if (button != mbRight || !DataField()) return;
    const std::unique_ptr<TDocDataSurvivorListForm> form(new TDocDataSurvivorListForm(this));
    form->SetOption(RelativesOption);
    form->CityCheckBox->setChecked(IncludeCity);
    form->RelationshipCheckBox->setChecked(IncludeRelation);
    form->DeceasedCheckBox->setChecked(IncludeDeceased);
    if (form->ShowModal() != mrOk) return;
    // With no option checked, the earlier choice stays.
    if (const auto option = form->CheckedOption()) RelativesOption = *option;
    IncludeCity = form->CityCheckBox->isChecked();
    IncludeRelation = form->RelationshipCheckBox->isChecked();
    IncludeDeceased = form->DeceasedCheckBox->isChecked();
}

namespace TDocDataSurvivorListUnit {
void Register() { qor::RegisterComponents<TDocDataSurvivorList>(qor::palette::Extra); }
}  // namespace TDocDataSurvivorListUnit
QOR_REGISTER_UNIT(TDocDataSurvivorListUnit::Register);
