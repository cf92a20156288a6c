#include "CaseLinesForm.h"
#include "CaseContractSheet.h"
#include "CaseContractLines.h"
#include "controls/BusyButton.h"
#include "editors/MoneyFields.h"
#include "data/ErrorText.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorstatus.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include <QEvent>
#include <QLabel>
#include <algorithm>

CaseLinesForm::CaseLinesForm(CaseContractLines& lines, QObject* owner) : TForm(owner), lines_(lines) {
    SetName(QStringLiteral("CaseLinesForm"));
    SetCaption(QStringLiteral("Transactions of Contract ") + lines_.ContractNo());
    source_ = new TDataSource(this);
    source_->SetDataSet(&lines_.Lines());
    qor::ShowAmountsAsMoney(&lines_.Lines());
    BuildControls();
    ShowTotals();
}

// The source goes while the grid that watches it is still whole.
CaseLinesForm::~CaseLinesForm() { delete source_; }

void CaseLinesForm::BuildControls() {
    resize(720, 420);
    LinesGrid = new TwwDBGrid(this);
    LinesGrid->SetName(QStringLiteral("LinesGrid"));
    LinesGrid->setGeometry(4, 4, 583, 384);
    LinesGrid->SetDataSource(source_);
    LinesGrid->SetColumns({{QStringLiteral("Date"), 10},
                           {QStringLiteral("SaleCode"), 9, QStringLiteral("Sale Code")},
                           {QStringLiteral("Description1"), 30, QStringLiteral("Description")},
                           {QStringLiteral("Amount"), 12}});
    LinesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(LinesGrid, &QAbstractItemView::doubleClicked, this, [this] { EditButtonClick(LinesGrid); });
    TotalsText = new QLabel(this);
    TotalsText->setObjectName(QStringLiteral("TotalsText"));
    TotalsText->setGeometry(8, 392, 579, 24);
    int y = 4;
    const auto button = [&](const char* name, const QString& caption, void (CaseLinesForm::*handler)(QObject*)) {
        auto* made = new BusyButton(this, caption);
        made->SetName(QLatin1String(name));
        made->setGeometry(595, y, 117, 28);
        y += 32;
        if (handler) made->OnClick = [this, made, handler] { (this->*handler)(made); };
        return made;
    };
    NewButton = button("NewButton", QStringLiteral("&New"), &CaseLinesForm::NewButtonClick);
    EditButton = button("EditButton", QStringLiteral("&Edit"), &CaseLinesForm::EditButtonClick);
    DeleteButton = button("DeleteButton", QStringLiteral("&Delete"), &CaseLinesForm::DeleteButtonClick);
    y = 388;
    CloseButton = button("CloseButton", QStringLiteral("Close"), nullptr);
    CloseButton->SetModalResult(mrCancel);
    CloseButton->SetCancel(true);
}

void CaseLinesForm::NewButtonClick(QObject*) {
    lines_.Lines().FormInsert(QString());
    FollowChange();
}

void CaseLinesForm::EditButtonClick(QObject*) {
    if (lines_.Lines().NoRecords()) return;
    lines_.Lines().FormEdit(QString());
    FollowChange();
}

void CaseLinesForm::DeleteButtonClick(QObject*) {
    QORArXactionTable& lines = lines_.Lines();
    const QString line = QStringLiteral("%1 %2 %3").arg(lines.FieldByName("SaleCode")->AsString(),
                                                        lines.GetDescription1()->AsString(),
                                                        lines.FieldByName("Amount")->DisplayText());
    const int place = lines.RecNo();
    try {
        // The question says what becomes of a line sent to bookkeeping.
        const QString sent = lines.PostedLineDeletion();
        lines.DeleteOnConfirm(QStringLiteral("Delete ") + line.simplified() + (sent.isEmpty() ? QString() : QStringLiteral("? ") + sent),
                              QStringLiteral("Confirm Deletion"));
    } catch (const ERecordRefused& refusal) {
        ShowLogMessage(lines.RefusalMessage(refusal.Message));
    } catch (const std::exception&) {
        ShowLogMessage(ErrorText(std::current_exception()));
    }
    FollowChange();
    StayAt(place);
}

// The row that followed a deleted line may be a tax line the delete wrote again, after every
// other line: the list stays at the deleted line's place, on the row that stands there now.
void CaseLinesForm::StayAt(int place) {
    QORArXactionTable& lines = lines_.Lines();
    if (place < 1 || lines.IsPostable() || lines.NoRecords()) return;
    lines.SetRecNo(std::min(place, lines.RecordCount()));
}

void CaseLinesForm::changeEvent(QEvent* event) {
    TForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ShowWhatIsStored();
}

// Called from the event loop, which no exception may reach.
void CaseLinesForm::ShowWhatIsStored() {
    QORArXactionTable& lines = lines_.Lines();
    QORArContractTable& contract = lines_.Contract();
    try {
        if (!lines.Active() || lines.IsPostable() || contract.IsPostable() || lines.ShowsWhatIsStored()) return;
        contract.Refresh();
        lines.Refresh();
    } catch (const std::exception&) {
        ShowLogMessage(ErrorText(std::current_exception()));
        return;
    }
    FollowChange();
}

// The lines were stored with their tax and the contract's totals (or not at all): the list shows
// them, still on the row the person worked on.
void CaseLinesForm::FollowChange() {
    LinesGrid->Model()->Reload();
    ShowTotals();
}

void CaseLinesForm::ShowTotals() {
    QORArContractTable& contract = lines_.Contract();
    // An overpaid case says what the family is owed, as both papers say it.
    const Currency balance = contract.FieldByName("CurrentBalance")->AsCurrency();
    const QString owed = balance < Currency() ? CaseBalanceLabel(balance) + QStringLiteral(" %1").arg(FormatCurrency(-balance))
                                              : QStringLiteral("Balance %1").arg(FormatCurrency(balance));
    TotalsText->setText(QStringLiteral("Original Chg %1    %2")
                            .arg(FormatCurrency(contract.FieldByName("OriginalCharge")->AsCurrency()), owed));
}
