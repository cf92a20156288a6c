/*
 * Ties the role rows of the current deceased to the combos that display them. Events of Source
 * lead to MasterSourceDataChange, which runs a new PersonErQuery statement when the deceased ID
 * differs; the state change this raises on ErSource leads through ErStateChange to RefreshCombos,
 * which walks the rows and lets the combos pick theirs. The combos share the one cursor of
 * PersonErQuery, so code that moves it must expect a combo's own row to be no longer current.
 */
#include "editors/Qoradsmasterquery.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "editors/Qorercombodlg.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include <QScopeGuard>
#include <utility>
#include <algorithm>

QorAdsMasterQuery::QorAdsMasterQuery(QObject* owner) : QorAdsQuery(owner)
{
    PersonErQuery = new QorAdsQuery(this);
    PersonErQuery->SetName(Name() + QStringLiteral("ErQuery"));
    PersonErQuery->SetAdsConnection(QORTable::TrevalinConnection);
    ErSource = new TDataSource(this);
    ErSource->SetName(Name() + QStringLiteral("ErSource"));
    ErSource->SetDataSet(PersonErQuery);
    // Set after the data set, so attaching the query cannot reach the handler.
    ErSource->OnStateChange = [this](QObject* sender) { ErStateChange(sender); };
    Source = new TDataSource(this);
    Source->SetName(Name() + QStringLiteral("Source"));
    Source->SetDataSet(this);
    Source->OnDataChange = [this](QObject* sender, TField* field) { MasterSourceDataChange(sender, field); };
    // Opening raises only a state change; the rows of the first deceased are wanted all the same.
    Source->OnStateChange = [this](QObject* sender) { MasterSourceDataChange(sender, nullptr); };
}

QorAdsMasterQuery::~QorAdsMasterQuery()
{
    // The owned queries close while this one is half gone: they must call no handler. The
    // combos' guarded pointers let go of this query by themselves.
    ErSource->OnStateChange = nullptr;
    Source->OnDataChange = nullptr;
    Source->OnStateChange = nullptr;
}

void QorAdsMasterQuery::DoBeforeOpen() { QorAdsQuery::DoBeforeOpen(); }
void QorAdsMasterQuery::DoAfterOpen() { QorAdsQuery::DoAfterOpen(); }

void QorAdsMasterQuery::RegisterCombo(QorErComboDlg* combo)
{
    // The entry keeps the Bond of this moment and FindCombo searches by it, so a combo needs its
    // Bond before it registers. ShowRowsOfTheirRoles compares the combo's current Bond instead.
    if (combo)
        ErCombos.push_back({combo->Bond, combo});
}

void QorAdsMasterQuery::UnregisterCombo(const QorErComboDlg* combo)
{
    std::erase_if(ErCombos, [combo](const ErEntry& entry) { return !entry.combo || entry.combo == combo; });
}

QorErComboDlg* QorAdsMasterQuery::FindCombo(const QString& bond) const
{
    for (const ErEntry& entry : ErCombos)
        if (entry.combo && entry.bond.compare(bond, Qt::CaseInsensitive) == 0)
            return entry.combo;
    return nullptr;
}

std::vector<QorErComboDlg*> QorAdsMasterQuery::LiveCombos()
{
    // Hands out a copy of the list, so a combo that registers or unregisters during a caller's
    // loop does not upset the iteration. The pointers are plain ones: no combo may be destroyed
    // while the loop runs.
    std::erase_if(ErCombos, [](const ErEntry& entry) { return !entry.combo; });
    std::vector<QorErComboDlg*> combos;
    for (const ErEntry& entry : ErCombos)
        combos.push_back(entry.combo);
    return combos;
}

void QorAdsMasterQuery::MasterSourceDataChange(QObject*, TField*)
{
    if (!Active())
        return;
    const TField* deceasedId = FindField(QStringLiteral("DeceasedId"));
    if (!deceasedId)
        return;
    // A null ID counts as -1. Going from ID 12 to 15 reads the rows again, while a further event
    // with 15 returns early. The Active test matters because LastDeceasedId also starts at -1:
    // without it a first case with a null ID would not be read.
    const int id = deceasedId->IsNull() ? -1 : deceasedId->AsInteger();
    if (PersonErQuery->Active() && id == LastDeceasedId)
        return;
    ReadErRows(deceasedId);
    if (const TField* bond = PersonErQuery->FindField(QStringLiteral("Bond")))
        if (QorErComboDlg* combo = FindCombo(bond->AsString()))
            combo->UpdateText();
    // Recorded last, so a read that throws leaves the former ID in place.
    LastDeceasedId = id;
}

// The statement takes the ID as a number, never the field's display text; a case without a
// deceased ID reads no rows.
void QorAdsMasterQuery::ReadErRows(const TField* deceasedId)
{
    PersonErQuery->Close();
    PersonErQuery->SQL().Clear();
    // The condition 1 = 0 still opens the query with all its fields, so Active and FindField work
    // as usual and only the rows are absent.
    PersonErQuery->SQL().Add(deceasedId->IsNull()
                                 ? QStringLiteral("select * from personer where 1 = 0")
                                 : QStringLiteral("select * from personer where deceasedid = ")
                                       + QString::number(deceasedId->AsInteger()));
    PersonErQuery->Open();
}

void QorAdsMasterQuery::ErStateChange(QObject*)
{
    const TDataSetState state = PersonErQuery->State();
    // While a row is being written, the walk in RefreshCombos would move the cursor off it.
    if (state == dsEdit || state == dsInsert)
        return;
    RefreshCombos();
}

void QorAdsMasterQuery::RefreshCombos()
{
    for (QorErComboDlg* combo : LiveCombos())
        combo->ClearRow();
    if (!PersonErQuery->Active())
        return;
    // The walk moves the cursor row by row; a data change handler set on ErSource must not run for
    // each step. The guard puts it back even when the walk throws.
    TDataChangeEvent dataChange = std::exchange(ErSource->OnDataChange, nullptr);
    const auto restore = qScopeGuard([&] { ErSource->OnDataChange = std::move(dataChange); });
    ShowRowsOfTheirRoles();
}

void QorAdsMasterQuery::RedisplayCombos(QorErComboDlg* writer)
{
    if (!PersonErQuery->Active())
        return;
    // Taken before the loop, which moves the cursor for each combo and may clear the writer's
    // bookmark.
    const TBookmark writerRow = writer ? writer->Row() : TBookmark();
    for (QorErComboDlg* combo : LiveCombos()) {
        if (combo->HasRow() && PersonErQuery->BookmarkValid(combo->Row())) {
            PersonErQuery->GotoBookmark(combo->Row());
            combo->UpdateText();
        } else {
            combo->ClearRow();
        }
    }
    if (writerRow.valid && PersonErQuery->BookmarkValid(writerRow))
        PersonErQuery->GotoBookmark(writerRow);
}

void QorAdsMasterQuery::ShowRowsOfTheirRoles()
{
    const TField* bond = PersonErQuery->FindField(QStringLiteral("Bond"));
    if (!bond)
        return;
    const std::vector<QorErComboDlg*> combos = LiveCombos();
    // Each match overwrites the one before, so the last row wins: with the rows Clergy, Director,
    // Clergy the Clergy combo ends on the third. The bond field follows the cursor.
    for (PersonErQuery->First(); !PersonErQuery->Eof(); PersonErQuery->Next())
        for (QorErComboDlg* combo : combos)
            if (combo->Bond == bond->AsString())
                combo->UpdateText();
}

namespace Qoradsmasterquery {
void Register() { qor::RegisterComponents<QorAdsMasterQuery>(qor::palette::Tables); }
}  // namespace Qoradsmasterquery
QOR_REGISTER_UNIT(Qoradsmasterquery::Register);
