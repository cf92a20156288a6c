/*
 * Holds a text filled in by the user or from a database field. Setting the field formats its value
 * into the text, Edit asks for it in a box, and Save decides whether the value goes into the page
 * file. Printing treats it as data, unlike the fixed text it derives from.
 */
#include "designer/TDocUserText.h"
#include "foundation/QorSaveParent.h"
#include "foundation/Qorfieldformat.h"
#include "foundation/TQueryBox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/LoadingState.h"
#include "platform/ui/UiServices.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

QOR_PROPERTY_DEFAULT(TDocUserText, UserPrompt, QStringLiteral("Enter Data Here"));

void TDocUserText::SetInitializeFrom(TField* field) {
    // Setting the same field again changes nothing, so a text typed since then is not overwritten.
    if (field == initializeFrom_) return;
    initializeFrom_ = field;
    // A mask stored with the page is the user's choice and stays.
    if (qor::IsLoading(this) && printMask_.isEmpty()) printMask_ = DefaultMask(field);
    // Passing the edit's present visibility refreshes its mask without showing a hidden edit.
    SetControlSilently(FormatEdit, printMask_, FormatEdit && FormatEdit->isVisible());
    if (field) SetText(QorFormat(field, printMask_));
    Invalidate();
}

void TDocUserText::Save(qor::ComponentWriter& stream) {
    if (!initializeFrom_ && saveValue_) {
        TDocText::Save(stream);
        return;
    }
    const QString kept = Text();
    // The value is written only when no field is set and saveValue_ is on; otherwise the text is
    // blanked for the write. Calling TDoc directly avoids the repaint in TDocText::SetText.
    TDoc::SetText(QString());
    TDocText::Save(stream);
    TDoc::SetText(kept);
}

void TDocUserText::Print(TBaseReport* report, PrintWhatStuff what) {
    // The base print accepts only AllStuff and BackgroundStuff, so DataStuff is passed on as
    // AllStuff or nothing would print.
    if (DebugOn || (ToBePrinted() && (what == AllStuff || what == DataStuff))) TDocText::Print(report, AllStuff);
    MarkAsEditable(report);
}

bool TDocUserText::Edit(const QString& text) {
    if (!autoPrompt_ || !ToBePrinted()) return false;
    // Taken before the base Edit, so the result tells whether the text differs at the end by
    // either step.
    const QString old = Text();
    TDocText::Edit(text);
    const std::unique_ptr<TQueryBox> box(new TQueryBox(this));
    // Titled as the form's other data entry is, so that its window never goes without a name.
    box->SetCaption(QStringLiteral("Data Edit"));
    box->Label->setText(userPrompt_);
    box->EditBox->setText(Text());
    if (box->ShowModal() == mrOk) SetText(box->EditBox->text());
    return Text() != old;
}

std::unique_ptr<QorSaveParent> TDocUserText::GetDataEntyList() {
    auto* label = new QLabel(userPrompt_);
    auto* edit = new QLineEdit(Text());
    auto chain = std::make_unique<QorSaveParent>(label, true);
    chain->AddNextControl(edit, true);
    return chain;
}

void TDocUserText::SetControlsOn(bool on) {
    if (QLineEdit* edit = TextEdit) edit->setVisible(false);
    if (QLineEdit* edit = UserPromptEdit) edit->setVisible(false);
    SetControlSilently(UserPromptEdit, userPrompt_, on);
    SetControlSilently(UserDataEdit, Text(), on);
    if (QLabel* label = UserPromptLabel) label->setVisible(on);
    if (QLabel* label = UserDataLabel) label->setVisible(on);
    SetControlSilently(AutoPromptCheckBox, autoPrompt_, on);
    SetControlSilently(SaveValueCheckBox, saveValue_, on);
    // Ticked only for a selected element that is not to be printed.
    SetControlSilently(OmitCheckBox, Selected() && !ToBePrinted(), on);
    ShowFieldEdit(on, initializeFrom_);
    SetControlSilently(FormatEdit, printMask_, on);
}

namespace TDocUserTextUnit {
void Register() { qor::RegisterComponents<TDocUserText>(qor::palette::Extra); }
}  // namespace TDocUserTextUnit
QOR_REGISTER_UNIT(TDocUserTextUnit::Register);
