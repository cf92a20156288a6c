/*
 * Finds, fills, upgrades, merges and repairs records of the Places table and refreshes the copies
 * of them held elsewhere. The class works record by record on open tables, so a locked or refusing
 * row can be passed over, while the Sql functions change whole sets of rows by statement. A caller
 * with new data runs FindPlace to position the table, then UpdatePlace to fill the current row,
 * and posts it afterwards. A merge takes two calls: SqlPlacesUpdateEr for link rows and
 * SqlPlacesUpdateContract for contracts. The bond list named "place" decides which PersonEr rows
 * are touched.
 */
#include "records/Qorplacestable.h"
#include "data/AdminTransaction.h"
#include "data/ControlsStill.h"
#include "data/Datafiles.h"
#include "data/QorAdsConnection.h"
#include "data/TableDiagnostics.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/component/ClassRegistry.h"
#include "records/AddressBookChanges.h"
#include "records/Bondlist.h"
#include "records/Qorcontracttable.h"
#include "records/Qorertable.h"
#include "records/UpgradeTables.h"
#include <memory>

namespace {

// The component name of the places table that posted last, for the developer trace.
QString LastPostedPlaces;

// LastPostedPlaces has static storage, so the pointer to it stays valid for as long as any table
// uses this record, and all places tables share that one string.
const QORAddressBookTable::Kind kPlaces = {
    .tableFile = "Places",
    .notStoredMessage = "The place was not stored.",
    .repeatPostTrace = "Places BeforePost - ThisName = Name: ",
    .postTrace = "Before Post: ",
    .linkUpdateHeading = nullptr,
    .addressFieldsFirst = true,
    .lastPosted = &LastPostedPlaces,
};

}  // namespace

QORPlacesTable::QORPlacesTable(QObject* owner) : QORAddressBookTable(kPlaces, owner) {
    // A place has a single name column, so the three name forms all read Name. Code written for
    // the forms of a person's name therefore gets the same text whichever form it asks for.
    PrefixFirstMiddleLastFieldName = QStringLiteral("Name");
    FirstMiddleLastFieldName = QStringLiteral("Name");
    LastFirstMiddleFieldName = QStringLiteral("Name");
    IDFieldName = QStringLiteral("ID");
}

bool QORPlacesTable::MoveContracts(QORContractTable& contracts, int oldId, QWidget* log) {
    return contracts.ChangeLocation(oldId, this, log);
}

void QORPlacesTable::RefreshLinkRows(QORErTable& links, QWidget* log) {
    // The bond filter goes on after opening: opening a bond table sets its filter switch from
    // its own bond, which would let rows of other bonds through.
    links.ApplyFilter(QORBondList(QStringLiteral("place")).MakeFilterString());
    const QString placeName = GetFirstMiddleLast() ? GetFirstMiddleLast()->AsString() : QString();
    int count = 0;
    ShowText(log, QStringLiteral("\tEr: 0"));
    // A row that refuses its edit or post has been reported; the walk goes on without it.
    for (links.First(); !links.Eof(); links.Next()) {
        // The lock test comes before Edit, and the count rises after a successful post, so the log
        // shows rows really stored: of 5 rows with 1 locked and 1 refused, it ends at 3.
        if (links.RecordLocked()) continue;
        links.Edit();
        if (!links.IsPostable()) continue;
        links.SetPerson(this, false);
        if (!links.PostOrCancel()) continue;
        ++count;
        ChangeLast(log, "\tUpdating PersonEr: " + placeName + " - " + QString::number(count) + " records");
    }
}

bool QORPlacesTable::FindPlace(const NewPlaceData& data) {
    // A nonzero ID decides alone. When it is not on file the result is false and the name is not
    // tried.
    if (data.ID != 0) return LocateInt(QStringLiteral("Id"), data.ID);
    return FindPlace(data.Name);
}

bool QORPlacesTable::FindPlace(const QString& name) {
    const qor::ControlsStill still(*this);
    // FindNearest searches along the current index, so the table is switched to Name for the
    // search and then put back on the index the caller had. The controls are held still until the
    // method returns.
    const QString index = IndexName();
    SetIndexName(QStringLiteral("Name"));
    FindNearest({Variant(name)});
    SetIndexName(index);
    return false;
}

void QORPlacesTable::UpdatePlace(const NewPlaceData& data) {
    // A row already in edit or insert state is kept as it is, so a freshly inserted place can be
    // filled too. The ID and the bond are not written here and remain the caller's task.
    if (!IsPostable()) Edit();
    SetField(QStringLiteral("Name"), data.Name);
    SetField(QStringLiteral("Address1"), data.Address1);
    SetField(QStringLiteral("Address2"), data.Address2);
    SetField(QStringLiteral("City"), data.City);
    SetField(QStringLiteral("County"), data.County);
    SetField(QStringLiteral("State"), data.State);
    SetField(QStringLiteral("Zip"), data.Zip);
    SetField(QStringLiteral("Phone"), data.Phone);
}

void UpgradePlaces(QWidget* log) {
    using namespace qor::upgrade;
    ShowText(log, Navy, QStringLiteral("Checking Places"));
    auto places = OpenForUpgrade(QStringLiteral("Places"), log);
    if (!places) return;  // the failure is in the log in red; this is not "Done"
    // An empty string means that the field is already there, which makes a second run skip the
    // restructure. The table is closed before its layout is changed, and a failed restructure
    // returns before the "Done" line.
    const QString additions = places->FindField(QStringLiteral("LogoImage")) ? QString() : QStringLiteral("LogoImage, binary");
    places->Close();
    if (!additions.isEmpty() && !places->QorRestructure(additions, QString(), QString(), log)) return;
    places.reset();
    ShowText(log, Navy, QStringLiteral("Checking Places - Done"));
}

int SqlPlacesUpdateEr(int keptId, int replacedId) {
    // With kept 7 and replaced 12, three statements run: link rows and Books move from 12 to 7,
    // then the copies for 7 are refreshed. With kept 7 and replaced 0 just the refresh runs. With
    // kept 0 nothing moves, whatever the replaced ID is.
    QString refresh = "Update PersonEr set SearchName = Substring(Name, 1, 80), PersonName = Name, CityState = " +
                      SqlMakeCityState() + " from Places inner join PersonEr on PersonEr.personid = id and " +
                      qor::SqlBondsIn(QStringLiteral("place"), QStringLiteral("Places.Bond"));
    QStringList statements;
    if (keptId != 0) {
        const QString kept = QString::number(keptId);
        // The refresh has no where clause, so this "and" extends the join condition.
        refresh = SpaceSplice(refresh, "and PersonEr.personid = " + kept);
        if (replacedId != 0) {
            const QString replaced = QString::number(replacedId);
            statements << "Update PersonEr set personid = " + kept + " where personid = " + replaced + " and " +
                              qor::SqlBondsIn(QStringLiteral("place"), QStringLiteral("PersonEr.Bond"))
                       << "Update Books set Location = " + kept + " where Location = " + replaced;
        }
    }
    // The refresh must stay last: rows just moved then receive the kept place's name and city as
    // well, and counts->back() is the refresh count.
    statements << refresh;
    const auto counts = qor::ExecuteAll(
        "Merging place " + QString::number(replacedId) + " into " + QString::number(keptId), statements);
    return counts ? counts->back() : -1;
}

int SqlPlacesUpdateContract(int keptId, int replacedId) {
    return qor::SqlMergeContractCopies(QStringLiteral("Places"), QStringLiteral("Name"), QStringLiteral("Location"),
                                       QStringLiteral("LocationId"), keptId, replacedId);
}

int SqlRemoveEmptyPlaces(QWidget* log) {
    ShowText(log, QString());
    ShowTextBold(log, QStringLiteral("Removing empty records from Places -----------"));
    // A place without a usable ID is deleted even if it has a name, since no link row can refer to
    // it.
    const int removed =
        QorAdsConnection::TryExecute(QStringLiteral("Delete from Places where Id is null or Id = 0 or Name is null"), nullptr);
    ShowText(log, "\t" + QString::number(removed) + " empty Places records removed");
    return removed;
}

void SqlPlacesFromEr(QORDBRichEdit* log) {
    ShowText(log, QString());
    SqlPackFile(QStringLiteral("places"), log);
    ShowText(log, QStringLiteral("Checking for missing places"));
    const QString bonds = qor::SqlBondsIn(QStringLiteral("place"), QStringLiteral("PersonEr.Bond"));
    const QString bondFromEr =
        "update places set places.bond = personer.bond from personer where personid = id and  " + bonds;
    // The new rows carry nothing but their ID, so this insert has to run before the updates that
    // fill bond and name. "distinct" gives a place one record even when many link rows name it.
    const int rebuilt = QorAdsConnection::TryExecute(
        "insert into places (id) select distinct personid from personer where " + bonds +
            " and personer.personid <> 0 and personer.personid not in (select distinct id from places)",
        nullptr);
    // Other place bonds go first and 'Service Location' fills what is still null. A place linked
    // under both kinds thus gets the other bond, and no place is counted in both passes.
    const int otherBonds = QorAdsConnection::TryExecute(
        bondFromEr + " and personer.bond <> 'Service Location' and places.bond is null", nullptr);
    const int serviceBonds = QorAdsConnection::TryExecute(
        bondFromEr + " and personer.bond = 'Service Location' and places.bond is null", nullptr);
    // Names already present are kept. A missing one gets the first 38 characters of the trimmed
    // search name.
    const int names = QorAdsConnection::TryExecute(
        "update places set places.name = Substring(trim(searchname), 1, 38) from personer where personid = id and "
        "places.name is null and " + bonds,
        nullptr);
    ChangeLast(log, QString::number(rebuilt) + " missing places reconstructed from Er's");
    ShowText(log, "\t" + QString::number(otherBonds + serviceBonds) + " missing Place bonds reconstructed from Er's");
    ShowText(log, "\t" + QString::number(names) + " missing Place names reconstructed from Er's");
}

namespace Qorplacestable {
void Register() { qor::RegisterComponents<QORPlacesTable>(qor::palette::Tables); }
}  // namespace Qorplacestable
QOR_REGISTER_UNIT(Qorplacestable::Register);
