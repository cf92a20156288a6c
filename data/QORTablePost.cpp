// The table's write path: the before-post step, the logged post, edit and cancel, the bad-ID
// check, error counting, the editor hooks and deletion.
#include "data/QORTable.h"
#include "data/ErrorText.h"
#include "data/LinkLoss.h"
#include "data/RecordIds.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorstatus.h"
#include "platform/db/AdsShowError.h"
#include "platform/db/Database.h"
#include "platform/db/EDBEngineError.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/EFieldValueRefused.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include <exception>
#include <memory>

namespace {

// A row refused for an ID the counter did not hand out: the counter's refusal was told when the ID
// was drawn, so the post fails without telling it again.
class IdRefusedAtDraw : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

}  // namespace

void QORTable::DoAfterInsert() { TAdsTable::DoAfterInsert(); }

void QORTable::DoBeforePost() {
    if (DebugTablePost && ThisName == Name()) Trace("BeforePost - ThisName = Name: " + GetFullName());
    ThisName = Name();
    if (DebugTablePost) Trace("Before Post: " + GetFullName());
    if (TField* lfm = FindField(QStringLiteral("LastFirstMiddle")); lfm && lfm->DataType() == ftString)
        lfm->SetAsString(MakeLFM());
    TestDateFields();
    TAdsTable::DoBeforePost();
}

QString QORTable::PostFailureMessage(const QString& state, const std::optional<QString>& keyText) const {
    QString message = "Error Posting " + GetFullName() + " [" + state + " on " + IndexName() + "]";
    if (keyText) message += " KeyValue = " + *keyText;
    return message;
}

std::optional<QString> QORTable::PostKeyText() const {
    if (IndexFieldNames().isEmpty()) return std::nullopt;
    const TField* key = FindField(IndexFieldNames());
    return key ? std::optional<QString>(key->DisplayText()) : std::nullopt;
}

QString QORTable::RecordDescription() {
    QString description = Name();
    if (const TField* bond = FindField(QStringLiteral("Bond"))) description += ", bond: " + bond->DisplayText();
    if (FindField(IDFieldName))
        if (const TField* id = GetID()) description += ", ID: " + id->Text();
    if (const TField* name = FindField(FirstMiddleLastFieldName)) description += ", Name: " + name->DisplayText();
    return description;
}

QString QORTable::RefusalMessage(const QString& why) {
    const QString record = RecordDescription();
    return (Name().isEmpty() ? GetFullName() + record : record) + ": " + why;
}

// A failed post keeps the record in edit or insert state with what the user typed, so that
// nothing is lost; the caller sees the state, and the next move reports again.
void QORTable::Post() {
    const QString state = GetStatus();
    if (DebugTablePost && State() != dsSetKey) Trace("Posting: " + GetFullName() + " [" + state + "]");
    // The message names the key as it was before the post; it is put together only on failure.
    const std::optional<QString> keyText = PostKeyText();
    try {
        TAdsTable::Post();
        postFailed_ = false;
    } catch (const EDBEngineError& error) {
        postFailed_ = true;
        ++ErrorCount;
        if (!qor::TellLinkLoss(error, PostFailureMessage(state, keyText))) AdsShowError(error, RecordDescription());
    } catch (const ERecordRefused& refusal) {
        postFailed_ = true;
        // A refusal without a reason is the person's own: they backed out of a question.
        if (!refusal.Message.isEmpty()) ShowLogMessage(RefusalMessage(refusal.Message));
    } catch (const EFieldValueRefused& refusal) {
        postFailed_ = true;
        // The person's own sentence, said once: the control may have said it already.
        if (!refusal.AlreadyTold) qor::ui().ShowMessage(refusal.Message);
    } catch (const IdRefusedAtDraw& error) {
        postFailed_ = true;
        DebugNote(PostFailureMessage(state, keyText) + ": " + ErrorText(error));
    } catch (const std::exception& error) {
        postFailed_ = true;
        if (qor::TellLinkLoss(error, PostFailureMessage(state, keyText))) return;
        const QString message = PostFailureMessage(state, keyText) + ": " + ErrorText(error);
        ShowLogMessage(message);
        DebugNote(message);
    }
}

bool QORTable::PostOrCancel() {
    Post();
    if (!PostFailed()) return true;
    Cancel();
    return false;
}

bool QORTable::PostInTransaction() {
    std::unique_ptr<qor::db::Transaction> transaction;
    bool outermost = false;  // only the outermost commit saves the row
    try {
        outermost = ConnectedDb().TransactionDepth() == 0;
        transaction = std::make_unique<qor::db::Transaction>(ConnectedDb());
    } catch (...) {
        if (!qor::TellLinkLoss("Error Posting " + GetFullName()))
            ShowLogMessage("Error Posting " + GetFullName() + ": " + ErrorText(std::current_exception()));
        return false;
    }
    QStringList toldOnceCommitted;
    {
        struct Hold {
            std::optional<QStringList>& texts;
            ~Hold() { texts.reset(); }
        } hold{toldOnceCommitted_};
        if (outermost) toldOnceCommitted_.emplace();
        QORTable::Post();
        if (outermost) toldOnceCommitted = *toldOnceCommitted_;
    }
    if (PostFailed()) return false;  // the transaction is rolled back with the row
    try {
        transaction->Commit();
    } catch (...) {
        if (!qor::TellLinkLoss("Error Posting " + GetFullName()))
            ShowLogMessage("Error Posting " + GetFullName() + ": " + ErrorText(std::current_exception()));
        return false;
    }
    for (const QString& text : toldOnceCommitted) ShowLogMessage(text);
    return true;
}

void QORTable::TellBeyondTheRow(const QString& savedText, const QString& keptText) {
    if (toldOnceCommitted_) toldOnceCommitted_->append(savedText);
    else ShowLogMessage(keptText);
}

void QORTable::QorPost() {
    if (Modified()) Post();
    else Cancel();
}

void QORTable::Cancel() {
    const QString state = GetStatus();
    try {
        TAdsTable::Cancel();
        postFailed_ = false;
    } catch (const std::exception& error) {
        if (!qor::TellLinkLoss(error, "Error canceling " + GetFullName()))
            ShowLogMessage("Error canceling " + GetFullName() + " [" + state + "]: " + ErrorText(error));
    }
}

void QORTable::Edit() {
    const QString state = GetStatus();
    if (DebugTableEdit) Trace("Edit: " + GetFullName());
    try {
        TAdsTable::Edit();
    } catch (const std::exception& error) {
        if (!qor::TellLinkLoss(error, "Error Editing " + GetFullName()))
            ShowLogMessage("Error Editing " + GetFullName() + " [" + state + "]: " + ErrorText(error));
    }
}

int QORTable::FormEdit(const QString&) { return mrNone; }
int QORTable::FormInsert(const QString&) { return mrNone; }

bool QORTable::BadID(bool report) {
    if (!BadIDChecking) return false;
    // The row being inserted into an empty table is checked too: the cursor is still at the end.
    if (Eof() && !IsPostable()) return false;
    const TField* id = GetID();
    const bool bad = !id || id->IsNull() || id->AsInteger() <= 0;
    // An ID the counter refused is no data error: the refusal was told as it happened.
    if (bad && report && !IdDrawRefused()) {
        const TField* name = GetLastFirstMiddle();
        ShowLogMessage("A Bad ID data error has been detected in the " + GetFullName() + " record for " +
                       (name ? name->DisplayText() : QString()) +
                       ". This needs to be reported to QOR Tech support for clean up.");
    }
    return bad;
}

int QORTable::DrawNewId() {
    const int id = GetNewID();
    idDrawRefused_ = id == 0;
    return id;
}

void QORTable::RefuseRowWithoutId(const QString& notStored) {
    if (!BadID(true)) return;
    if (IdDrawRefused()) throw IdRefusedAtDraw(notStored);
    throw EDatabaseError(notStored);
}

void QORTable::ReportErrors(QWidget* log) {
    if (log && ErrorCount != 0) ShowText(log, Name() + " - Table Errors: " + QString::number(ErrorCount));
}

bool QORTable::DeleteOnConfirm(const QString& message, const QString& caption) {
    if (IsEmpty()) {
        qor::ui().ShowMessage(QStringLiteral("No records to delete"));
        return false;
    }
    const QString text = message.isEmpty() ? QStringLiteral("Confirm Deletion") : message;
    if (!YesNoBox(text, caption.isEmpty() ? GetFullName() : caption)) return false;
    Delete();
    return true;
}

int QORTable::DeleteAll(QWidget* log) {
    const int total = RecordCount();
    int deleted = 0;
    First();
    while (!Eof()) {
        ++deleted;
        ShowText(log, "Deleting all records from " + GetFullName() + " - " + QString::number(deleted) + " of " +
                          QString::number(total));
        Delete();
        First();
    }
    return deleted;
}

int QORTable::DeleteAll(const QString& indexFieldNames, const Variant& key, QWidget* log) {
    SetIndexFieldNames(indexFieldNames);
    int deleted = 0;
    if (Eof() || IndexFieldNames() != indexFieldNames) return deleted;
    while (FindKey({key})) {
        ++deleted;
        ShowText(log, "Deleting from " + GetFullName() + " - " + QString::number(deleted));
        Delete();
    }
    return deleted;
}

// ---- a failed post holds the cursor on its record

void QORTable::CheckNoFailedPost(const char* operation) {
    if (!PostFailed()) return;
    throw EDatabaseError("Cannot " + QString::fromLatin1(operation) + " " + GetFullName() +
                         ": the record being edited could not be posted");
}

void QORTable::DoBeforeScroll() {
    CheckNoFailedPost("move");
    TAdsTable::DoBeforeScroll();
}

void QORTable::DoBeforeRefresh() {
    CheckNoFailedPost("refresh");
    TAdsTable::DoBeforeRefresh();
}

void QORTable::DoBeforeDelete() {
    postFailed_ = false;  // deleting the record is one way to leave a failed post
    TAdsTable::DoBeforeDelete();
}
