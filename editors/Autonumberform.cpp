/*
 * Shows one funeral row in a modal dialog and writes the edited number and the two status flags
 * back to it. The constructor builds the controls first, then takes the table from its owner and
 * fills the controls from the current row. Clicks on either box and OK both end in StoreInSeries,
 * which picks the number series from the state of the two boxes, while only OK touches the row.
 * The registered factory passes the table in as the owner, and this is how the dialog finds its
 * row.
 */
#include "editors/Autonumberform.h"
#include "controls/BusyButton.h"
#include "data/RecordIds.h"
#include "data/TableForms.h"
#include "foundation/QorFormStateIni.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/Loadable.h"
#include "platform/db/TField.h"
#include "records/QORFuneralTable.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <memory>

namespace {

// Each entry is one line on screen: BuildControls joins them with line breaks and turns wrapping
// off, so the text has to be broken by hand to fit the memo's width.
const char* const kAutoNumberNote[] = {
    "Check Atneed or Preneed to indicate status of ",
    "the service. Both may be checked if this is an Atneed ",
    "service which was originally entered Preneed. The autonumber ",
    "will be an Atneed number if at need is checked, even if ",
    "preneed is also checked. If the auto number sequence ",
    "needs to be changed (e.g., it uses the year and the year ",
    "has changed), enter the correct number for this service ",
    "manually and the system will continue with the new sequence on future ",
    "servces.",
};

}  // namespace

TAutoNumberEdit::TAutoNumberEdit(QObject* owner) : TForm(owner)
{
    SetName(QStringLiteral("AutoNumberEdit"));
    SetCaption(QStringLiteral("Autonumbering"));
    resize(420, 260);
    BuildControls();
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
    // The cast gives null for a missing owner or one of another class. ShowRow, the click handler
    // and OkButtonClick each test for that null before they use the table.
    FuneralTable = qobject_cast<QORFuneralTable*>(owner);
    ShowRow();
    FuneralNoEdit->setFocus();
}

TAutoNumberEdit::~TAutoNumberEdit() = default;

void TAutoNumberEdit::BuildControls()
{
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The read-only note takes the button colour as its background, so that it doesn't look like a
    // field to type in.
    QPalette face = Memo->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Memo->setPalette(face);
    QStringList lines;
    for (const char* line : kAutoNumberNote)
        lines << QLatin1String(line);
    Memo->setPlainText(lines.join('\n'));
    Memo->setGeometry(8, 8, 404, 120);
    FuneralNoEdit = new QLineEdit(this);
    FuneralNoEdit->setObjectName(QStringLiteral("FuneralNoEdit"));
    FuneralNoEdit->setGeometry(8, 136, 160, 24);
    AutonumberAtneeds = new QCheckBox(QStringLiteral("At Need"), this);
    AutonumberAtneeds->setObjectName(QStringLiteral("AutonumberAtneeds"));
    AutonumberAtneeds->setGeometry(180, 136, 100, 24);
    // The clicked signal is used because setChecked does not emit it; toggled would also fire
    // while ShowRow fills the boxes and would restart a series just by opening the dialog.
    connect(AutonumberAtneeds, &QCheckBox::clicked, this, [this] { AutonumberAtneedsClick(AutonumberAtneeds); });
    AutonumberPreneeds = new QCheckBox(QStringLiteral("Preneed"), this);
    AutonumberPreneeds->setObjectName(QStringLiteral("AutonumberPreneeds"));
    AutonumberPreneeds->setGeometry(290, 136, 100, 24);
    // Both boxes share one handler, which ignores its sender, because the series depends on the
    // two boxes together and not on the one clicked.
    connect(AutonumberPreneeds, &QCheckBox::clicked, this, [this] { AutonumberAtneedsClick(AutonumberPreneeds); });
    OkButton = new BusyButton(this, QStringLiteral("O&K"));
    OkButton->SetName(QStringLiteral("OkButton"));
    OkButton->SetKind(bkOK);
    OkButton->setGeometry(110, 200, 92, 30);
    OkButton->OnClick = [this] { OkButtonClick(OkButton); };
    CancelButton = new BusyButton(this, QStringLiteral("&Cancel"));
    CancelButton->SetName(QStringLiteral("CancelButton"));
    CancelButton->SetKind(bkCancel);
    CancelButton->setGeometry(218, 200, 92, 30);
}

// Setting the boxes from the row raises no click, so opening the dialog stores nothing.
void TAutoNumberEdit::ShowRow()
{
    if (!FuneralTable)
        return;
    if (const TField* number = FuneralTable->GetFuneralNo())
        FuneralNoEdit->setText(number->AsString());
    if (const TField* atneed = FuneralTable->FindField(QStringLiteral("IsAtneed")))
        AutonumberAtneeds->setChecked(atneed->AsBoolean());
    if (const TField* preneed = FuneralTable->FindField(QStringLiteral("HasPreneed")))
        AutonumberPreneeds->setChecked(preneed->AsBoolean());
}

// At need wins when both are checked: the case was preneed and is now served.
void TAutoNumberEdit::StoreInSeries(const QString& number)
{
    // With 25-014 typed and both boxes checked, LastFuneralNo restarts from 25-014 and
    // LastPreneedNo is left alone. With neither box checked no series changes.
    if (AutonumberAtneeds->isChecked())
        RestartAutonumber(QStringLiteral("LastFuneralNo"), number);
    else if (AutonumberPreneeds->isChecked())
        RestartAutonumber(QStringLiteral("LastPreneedNo"), number);
}

// A click stores at once, so a series restarted here stays restarted even when the dialog is
// cancelled; unchecking one box hands the number to the series the other box names.
void TAutoNumberEdit::AutonumberAtneedsClick(QObject*)
{
    // The number comes from the edit box, not from the row, so a number just typed is used before
    // OK has stored it.
    if (FuneralTable)
        StoreInSeries(FuneralNoEdit->text());
}

void TAutoNumberEdit::OkButtonClick(QObject*)
{
    if (!FuneralTable)
        return;
    // The row enters edit before the first assignment, so the number and both flags belong to one
    // pending change.
    FuneralTable->Edit();
    const QString number = FuneralNoEdit->text();
    if (TField* field = FuneralTable->GetFuneralNo())
        field->SetAsString(number);
    if (TField* atneed = FuneralTable->GetAtneed())
        atneed->SetAsBoolean(AutonumberAtneeds->isChecked());
    if (TField* preneed = FuneralTable->GetPreneed())
        preneed->SetAsBoolean(AutonumberPreneeds->isChecked());
    // The series gets the same text that was handed to the row, read once above.
    StoreInSeries(number);
}

namespace Autonumberform {
void Register()
{
    qor::RegisterTableForm(QStringLiteral("TAutoNumberEdit"), [](QORTable& table, const QString&) {
        // Owned by the unique_ptr as well as parented to the table: the dialog is destroyed on
        // return and does not pile up under the table.
        auto form = std::make_unique<TAutoNumberEdit>(&table);
        form->ShowModal();
        return int(mrNone);  // the caller decides by the row's state
    });
}
}  // namespace Autonumberform
QOR_REGISTER_UNIT(Autonumberform::Register);
