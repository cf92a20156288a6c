#include "CaseEditors.h"
#include "editors/Personeditform.h"
#include "editors/Placeeditform.h"
#include "editors/Professionaleditform.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/component/TForm.h"
#include "platform/db/TField.h"
#include "records/QORArContractTable.h"

namespace {

QString CaseEditorResult(int modalResult) {
    return modalResult == mrOk ? QStringLiteral("closed with OK") : QStringLiteral("cancelled");
}

template <typename Book>
bool ShowCaseEditorBook(QORDBRichEdit* log, const QString& name) {
    Book book;
    const int result = book.ShowModal();
    ShowText(log, QStringLiteral("%1 address book: %2").arg(name, CaseEditorResult(result)), 0);
    return true;
}

}  // namespace

bool ShowPeopleBook(QORDBRichEdit* log) { return ShowCaseEditorBook<TPersonEdit>(log, QStringLiteral("People")); }

bool ShowPlacesBook(QORDBRichEdit* log) { return ShowCaseEditorBook<TPlaceEdit>(log, QStringLiteral("Places")); }

bool ShowProfessionalsBook(QORDBRichEdit* log) {
    return ShowCaseEditorBook<TProfessionalEdit>(log, QStringLiteral("Professionals"));
}

bool ShowLatestContract(QORDBRichEdit* log) {
    QORArContractTable contracts;
    contracts.SetName(QStringLiteral("Atneed"));
    if (!contracts.Open()) {
        ShowText(log, QStringLiteral("The contract table did not open"), 0);
        return false;
    }
    if (contracts.NoRecords()) {
        ShowText(log, QStringLiteral("No at-need contract to edit"), 0);
        return true;
    }
    contracts.Last();
    const QString number = contracts.FieldByName("ContractNo")->AsString();
    const bool saved = contracts.FormEdit(QString()) == mrOk;
    // A cancelled editor leaves the row as it was.
    if (contracts.State() == dsEdit || contracts.State() == dsInsert) contracts.Cancel();
    ShowText(log, QStringLiteral("At-need contract %1 editor: %2").arg(number, saved ? QStringLiteral("saved") : QStringLiteral("cancelled")), 0);
    return true;
}

bool ShowCaseEditors(QORDBRichEdit* log) {
    return ShowPeopleBook(log) && ShowPlacesBook(log) && ShowProfessionalsBook(log) && ShowLatestContract(log);
}
