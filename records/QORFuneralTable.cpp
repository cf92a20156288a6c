/*
 * Numbers funeral cases from two series, filters the case list and carries changed case numbers
 * into related tables. A proposed number reserves nothing: InsertNewFuneral and UseDrawnFuneralNo
 * only note it and its series in drawnNumber_ and drawnSeries_. Post then opens a transaction in
 * which DoBeforePost locks the series, replaces a drawn number that has been taken meanwhile and
 * stores the series. The noted pair is cleared after a successful post, on cancel and before an
 * insert. The upgrade and lookup functions at the end work outside this cycle.
 */
#include "records/QORFuneralTable.h"
#include "data/Datafiles.h"
#include "data/ErrorText.h"
#include "data/QorAdsConnection.h"
#include "data/RecordIds.h"
#include "data/TableForms.h"
#include "foundation/QORDebugTimer.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorsqlfilters.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/Database.h"
#include "records/UniqueNumbers.h"
#include "records/UpgradeTables.h"
#include <QCoreApplication>
#include <memory>

namespace Qorfuneraltable {
void Register() { qor::RegisterComponents<QORFuneralTable>(qor::palette::Tables); }
}  // namespace Qorfuneraltable
QOR_REGISTER_UNIT(Qorfuneraltable::Register);

namespace {

const QString kFuneralNo = QStringLiteral("FuneralNo");
// Put before new preneed numbers, and also the mark by which a number typed by hand is assigned to
// the preneed series.
const QString kPreneedPrefix = QStringLiteral("P");

// Builds the joined update that copies FuneralNo from Funeral into the target. An ID of 12 adds
// "where Funeral.deceasedid = 12"; an ID of 0 adds no condition, so every target row with a
// matching funeral is rewritten. The target goes into the SQL as it stands, so pass only fixed
// table names.
QString NumberUpdate(const QString& target, int deceasedId) {
    const QString sql = "Update " + target + " set " + target + ".FuneralNo = Funeral.FuneralNo from Funeral inner join " +
                        target + " on Funeral.deceasedid = " + target + ".DeceasedId";
    return deceasedId ? SpaceSplice(sql, "where Funeral.deceasedid = " + QString::number(deceasedId)) : sql;
}

}  // namespace

QORFuneralTable::QORFuneralTable(QObject* owner) : QORTable(owner) {
    // A table name that is already set by now is kept.
    if (TableName().isEmpty()) SetTableName(AsDataFile("Funeral"));
    IDFieldName = QStringLiteral("DeceasedID");
    // All four name roles point to the one DeceasedName column, so whichever form is asked for,
    // the stored text comes back.
    DeceasedNameFieldName = QStringLiteral("DeceasedName");
    PrefixFirstMiddleLastFieldName = QStringLiteral("DeceasedName");
    FirstMiddleLastFieldName = QStringLiteral("DeceasedName");
    LastFirstMiddleFieldName = QStringLiteral("DeceasedName");
    // Rows are chosen by the condition text that MakeFilter builds, not by a callback for each
    // row.
    OnFilterRecord = nullptr;
}

QORFuneralTable::~QORFuneralTable() {
    // An exception leaving a destructor would end the program, so a failure to switch the filter
    // off is dropped here.
    try {
        SetFiltered(false);
    } catch (...) {
    }
}

// ---- Filter ------------------------------------------------------------------------------------

void QORFuneralTable::SetPreneedFilter(QorPnStatus status) {
    QORDebugTimer timer(objectName() + " FuneralFilter " + QString::number(status));
    preneedFilter_ = status;
    MakeFilter();
}

void QORFuneralTable::SetFromDate(TDateTime date) {
    fromDate_ = date;
    MakeFilter();
}

void QORFuneralTable::SetToDate(TDateTime date) {
    toDate_ = date;
    MakeFilter();
}

void QORFuneralTable::SetFuneralFilter(TDateTime from, TDateTime to, QorPnStatus status) {
    fromDate_ = from;
    toDate_ = to;
    preneedFilter_ = status;
    MakeFilter();
}

void QORFuneralTable::MakeFilter() {
    // Choosing every status switches filtering off first, but the date range is still passed to
    // ApplyFilter below.
    if (preneedFilter_ == QorAllPreneedAtneed) SetFiltered(false);
    const QString status = PnStatusCondition(preneedFilter_);
    ApplyFilter(Splice(SqlDateRange("DeathDate", fromDate_, toDate_), " and ", status));
}

// ---- Fields ------------------------------------------------------------------------------------

TField* QORFuneralTable::CachedBool(TField*& cache, const QString& name) {
    // The lookup is skipped once a field is cached. A missing field stays null, so the next call
    // searches for it again.
    if (!cache) cache = FindFieldMsg(name);
    return cache;
}

TField* QORFuneralTable::GetAtneed() { return CachedBool(atneedField_, QStringLiteral("IsAtneed")); }
TField* QORFuneralTable::GetPreneed() { return CachedBool(preneedField_, QStringLiteral("HasPreneed")); }

// ---- Case numbers ------------------------------------------------------------------------------

QString QORFuneralTable::SeriesField(Series series) {
    // NoSeries would also give the preneed field, so the series must be settled before this is
    // called.
    return series == AtneedSeries ? QStringLiteral("LastFuneralNo") : QStringLiteral("LastPreneedNo");
}

QString QORFuneralTable::GetNewFuneralNo(bool atneed) {
    return atneed ? GetNewAutonumber(SeriesField(AtneedSeries), QString())
                  : GetNewAutonumber(SeriesField(PreneedSeries), kPreneedPrefix);
}

bool QORFuneralTable::SaveNewFuneralNo(bool atneed) {
    TField* number = FindFieldMsg(kFuneralNo);
    // Passing the table's own connection is what lets this write join the transaction of a post. A
    // missing FuneralNo field is passed on as an empty number.
    return SaveNewAutonumber(SeriesField(atneed ? AtneedSeries : PreneedSeries), number ? number->AsString() : QString(),
                             AdsConnection());
}

void QORFuneralTable::InsertNewFuneral(bool atneed) {
    const QString number = GetNewFuneralNo(atneed);
    Insert();
    if (TField* field = FindFieldMsg(kFuneralNo)) field->SetAsString(number);
    // Noted after Insert, because DoBeforeInsert clears both values.
    drawnNumber_ = number;
    drawnSeries_ = atneed ? AtneedSeries : PreneedSeries;
}

void QORFuneralTable::UseDrawnFuneralNo(const QString& number, bool atneed) {
    if (!IsPostable()) Edit();
    if (!IsPostable()) return;  // the edit has reported why
    if (TField* field = FindFieldMsg(kFuneralNo)) field->SetAsString(number);
    // A series other than NoSeries makes Post and DoBeforePost treat an edited row like a new
    // case.
    drawnNumber_ = number;
    drawnSeries_ = atneed ? AtneedSeries : PreneedSeries;
}

void QORFuneralTable::AutoNumber() { qor::ShowTableForm(QStringLiteral("TAutoNumberEdit"), *this, QString()); }

// The series a new case's number goes back to: the one it was drawn from, or for a number
// typed by hand the one whose form it has.
QORFuneralTable::Series QORFuneralTable::SeriesOfNewNumber(const QString& number) const {
    // The comparison ignores case: with "P120" drawn, a field holding "p120" keeps the series it
    // was drawn from. Typed by hand, "p77" goes to preneed and "77" to at-need.
    if (!drawnNumber_.isEmpty() && number.compare(drawnNumber_, Qt::CaseInsensitive) == 0) return drawnSeries_;
    return number.startsWith(kPreneedPrefix, Qt::CaseInsensitive) ? PreneedSeries : AtneedSeries;
}

bool QORFuneralTable::NumberInUse(const QString& number) {
    return qor::ValueInUse(ConnectedDb(), Table().sqlName, kFuneralNo, number);
}

// Another workstation may have posted the proposed number since it was drawn: the case then
// takes the series' next free number. Runs inside the post's write transaction.
void QORFuneralTable::DrawFreeNumberIfTaken(Series series) {
    // Used without a null check: DoBeforePost, the only caller, has already returned when the
    // field is missing.
    TField* field = FindField(kFuneralNo);
    if (!NumberInUse(field->AsString())) return;
    // Draws afresh, since another post may have advanced the series. The loop then steps over
    // numbers already used by cases though the series has not reached them: if 1042 comes back and
    // is taken, 1043 is tried next.
    QString number = GetNewAutonumber(SeriesField(series), series == PreneedSeries ? kPreneedPrefix : QString());
    while (!number.isEmpty() && NumberInUse(number)) number = NextInSeries(number);
    if (number.isEmpty()) return;  // the series field is missing; the post reports the clash
    field->SetAsString(number);
    // Kept in step with the field, so that if this post fails, the next attempt still recognises
    // the number as a drawn one.
    drawnNumber_ = number;
}

void QORFuneralTable::Post() {
    // An ordinary edit, even one that changes the case number by hand, takes the plain post and
    // leaves both series alone.
    if (State() != dsInsert && drawnSeries_ == NoSeries) {
        QORTable::Post();
        return;
    }
    if (!PostInTransaction()) return;  // the series goes back with the row
    // Reached only after success. After a failed post the pair stays, and a second attempt goes
    // through the same check and lock.
    drawnNumber_.clear();
    drawnSeries_ = NoSeries;
}

// ---- Life cycle --------------------------------------------------------------------------------

void QORFuneralTable::DoBeforeOpen() { QORTable::DoBeforeOpen(); }

void QORFuneralTable::DoAfterOpen() {
    QORTable::DoAfterOpen();
    // A new data folder gets the unique case-number index at the first open in a process;
    // clashes in old data are left to the upgrade, which lists them.
    try {
        qor::EnsureUniqueValuesOnce(ConnectedDb(), Table().sqlName, kFuneralNo);
    } catch (...) {
        // The table stays usable without the index, so the failure is only noted for debugging.
        DebugNote("Case number index on " + GetFullName() + ": " + ErrorText(std::current_exception()));
    }
}

void QORFuneralTable::DoBeforeClose() {
    QORTable::DoBeforeClose();
    // The cached pointers must not outlive the open table; the next GetAtneed or GetPreneed looks
    // its field up again.
    atneedField_ = nullptr;
    preneedField_ = nullptr;
}

void QORFuneralTable::DoBeforeInsert() {
    const TField* number = FindField(kFuneralNo);
    // Taken from the row that was current before the insert. If that was 1041 and the new case
    // posts as 1042, DoAfterPost sees a difference and updates the references.
    RememberedFuneralNo = number && !IsEmpty() ? number->AsString() : QString();
    drawnNumber_.clear();
    drawnSeries_ = NoSeries;
}

void QORFuneralTable::DoBeforeEdit() {
    const TField* number = FindField(kFuneralNo);
    // The number before the edit, against which DoAfterPost detects a change.
    RememberedFuneralNo = number ? number->AsString() : QString();
}

void QORFuneralTable::DoBeforePost() {
    QORTable::DoBeforePost();
    TField* atneed = FindFieldMsg(QStringLiteral("IsAtneed"));
    TField* number = FindField(kFuneralNo);
    const bool numbered = State() == dsInsert || drawnSeries_ != NoSeries;
    // IsAtneed only has to exist; its value is not read, because the series follows from the
    // number itself. With SaveAutoNumbers off, or a blank number, the row posts without lock,
    // check or series update.
    if (!SaveAutoNumbers || !atneed || !numbered || !number || number->AsString().trimmed().isEmpty())
        return;
    const bool drawn = !drawnNumber_.isEmpty() && number->AsString().compare(drawnNumber_, Qt::CaseInsensitive) == 0;
    const Series series = SeriesOfNewNumber(number->AsString());
    // Held to the end of the post's transaction: a workstation posting a case of the same series
    // waits here, then finds this case's number taken and draws the next one.
    ConnectedDb().LockSeries(SeriesField(series));
    // Only a drawn number may be replaced; one typed by hand is left as entered. SaveNewFuneralNo
    // reads the field again afterwards, so a replacement is what the series records.
    if (drawn) DrawFreeNumberIfTaken(series);
    // On the table's own connection the series is written in the post's transaction: a refusal
    // is raised to the post, which reports it and stores nothing of the case.
    SaveNewFuneralNo(series == AtneedSeries);
}

void QORFuneralTable::DoAfterCancel() {
    QORTable::DoAfterCancel();
    // Nothing has to be given back, since drawing a number did not advance the series.
    drawnNumber_.clear();
    drawnSeries_ = NoSeries;
}

void QORFuneralTable::DoAfterPost() {
    const TField* number = FindField(kFuneralNo);
    // The comparison is exact, so a change of letter case alone also counts as a new number.
    if (!UpdateReferences || !number || number->AsString() == RememberedFuneralNo) return;
    const TField* deceased = FindField(QStringLiteral("DeceasedID"));
    const int deceasedId = deceased ? deceased->AsInteger() : 0;
    SqlFuneralUpdateEr(deceasedId);
    SqlFuneralUpdateContracts(deceasedId);
}

// ---- Free functions ----------------------------------------------------------------------------

int SqlFuneralUpdateEr(int deceasedId) { return QorAdsConnection::TryExecute(NumberUpdate("PersonEr", deceasedId), nullptr); }

int SqlFuneralUpdateContracts(int deceasedId) {
    const int atneed = QorAdsConnection::TryExecute(NumberUpdate("Atneed", deceasedId), nullptr);
    const int preneed = QorAdsConnection::TryExecute(NumberUpdate("Preneed", deceasedId), nullptr);
    return atneed + preneed;
}

void UpgradeFuneral(QWidget* log) {
    using namespace qor::upgrade;
    ShowText(log, Navy, "Checking Funeral");
    auto table = OpenForUpgrade(QStringLiteral("funeral"), log);
    if (!table) return;
    QString changes;
    // Each entry reads old name, new name, type, size; repeating the name keeps the column and
    // changes only its type or size. Group together with a FuneralNo of the wrong size gives
    // "Group, CustomGroup, cicharacter, 20; FuneralNo, FuneralNo, cicharacter, 15".
    if (table->FindField("Group")) changes = Splice(changes, "; ", "Group, CustomGroup, cicharacter, 20");
    if (table->FindField("DeceasedName") && !IsTextOfSize(*table, "DeceasedName", 40))
        changes = Splice(changes, "; ", "DeceasedName, DeceasedName, cicharacter, 40,");
    if (table->FindField(kFuneralNo) && !IsTextOfSize(*table, kFuneralNo, 15))
        changes = Splice(changes, "; ", "FuneralNo, FuneralNo, cicharacter, 15");
    // The field checks need the table open, the restructuring needs it closed.
    table->Close();
    if (!changes.isEmpty() && !table->QorRestructure(QString(), QString(), changes, log)) return;
    try {
        auto& db = table->Db();
        // The index comes after the restructuring, so it is built on the final column. Each repeat
        // holds the number, a tab and the count: "1041", tab, "2" is logged as used by 2 cases.
        if (const auto def = db.TableDefinition(table->TableName()); def && def->FindField(kFuneralNo))
            for (const QString& repeat : qor::EnsureUniqueValues(db, def->name, kFuneralNo))
                ShowText(log, Red,
                         "Case number " + repeat.section('\t', 0, 0) + " is used by " + repeat.section('\t', 1) +
                             " cases");
    } catch (...) {
        // An index failure is logged but does not undo the layout changes, and the check still
        // ends with "Done".
        ShowText(log, Red, "Case number index: " + ErrorText(std::current_exception()));
    }
    table.reset();
    ShowText(log, Navy, "Checking Funeral - Done");
}

bool FindFuneralRecord(int deceasedId, QORFuneralTable* table) {
    std::unique_ptr<QORFuneralTable> own;
    if (!table) {
        // The temporary table is destroyed on return, so a caller passing null learns only whether
        // the row exists.
        own = std::make_unique<QORFuneralTable>(QCoreApplication::instance());
        table = own.get();
    }
    try {
        // The qualified call runs TAdsTable's own Open and bypasses any override in a derived
        // class. A caller's table opened here stays open.
        if (!table->Active()) table->TAdsTable::Open();
        return table->LocateInt("DeceasedId", deceasedId);
    } catch (...) {
        // False therefore means either no such row or a logged failure.
        ShowLogMessage("FindFuneralRecord: \n" + ErrorText(std::current_exception()));
        return false;
    }
}
