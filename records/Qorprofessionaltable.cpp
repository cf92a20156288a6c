/*
 * Finds, fills, merges and repairs records of the Professional table and brings the name copies in
 * link rows and contracts up to date. Data for one person passes through FindProf, which positions
 * the table, and UpdateProf, which fills the current row and leaves the post to the caller. After
 * a change, RefreshLinkRows walks an open link table row by row, whereas SqlProfUpdateEr and
 * SqlProfUpdateContract do the work by statement for one professional or for the whole table. The
 * bond list named "professional" marks the link rows that belong to this table.
 */
#include "records/Qorprofessionaltable.h"
#include "data/AdminTransaction.h"
#include "data/ControlsStill.h"
#include "data/Datafiles.h"
#include "data/QorAdsConnection.h"
#include "data/QorLocateInt.h"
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

namespace {

// The component name of the professional table that posted last, for the developer trace.
QString LastPostedProfessional;

const QORAddressBookTable::Kind kProfessionals = {
    .tableFile = "Professional",
    .notStoredMessage = "The professional was not stored.",
    .repeatPostTrace = "BeforePost - ThisName = Name: ",
    .postTrace = "Professional Before Post: ",
    .linkUpdateHeading = "Updating Er",
    .addressFieldsFirst = false,
    .lastPosted = &LastPostedProfessional,
};

}  // namespace

QORProfessionalTable::QORProfessionalTable(QObject* owner) : QORAddressBookTable(kProfessionals, owner) {
    // Unlike a place, a professional has a separate column for each name form. LastFirstMiddle is
    // the one that serves as entry name and as search text in the link rows.
    PrefixFirstMiddleLastFieldName = QStringLiteral("PrefixFirstMiddleLast");
    FirstMiddleLastFieldName = QStringLiteral("FirstMiddleLast");
    LastFirstMiddleFieldName = QStringLiteral("LastFirstMiddle");
    IDFieldName = QStringLiteral("ID");
}

bool QORProfessionalTable::MoveContracts(QORContractTable& contracts, int oldId, QWidget* log) {
    // The contract table receives this table itself, positioned on the changed professional,
    // together with the old ID that its contracts still hold.
    return contracts.ChangeDirector(oldId, this, log);
}

void QORProfessionalTable::RefreshLinkRows(QORErTable& links, QWidget* log) {
    // The bond is tested row by row because no filter is set here, so rows of other bonds are met
    // on the walk and must be skipped. The log line comes before the lock test, so a locked row is
    // listed although it is not changed.
    const QORBondList bonds(QStringLiteral("professional"));
    const QString name = GetLastFirstMiddle() ? GetLastFirstMiddle()->AsString() : QString();
    for (links.First(); !links.Eof(); links.Next()) {
        const TField* bond = links.GetBondField();
        if (!bond || !bonds.IsValid(bond->AsString())) continue;
        ShowText(log, "Updating Er - " + bond->AsString() + " - " + name);
        if (links.RecordLocked()) continue;
        // A row that refuses its edit or post has been reported; the walk goes on without it.
        links.Edit();
        if (!links.IsPostable()) continue;
        links.SetPerson(this, true);
        links.PostOrCancel();
    }
}

// A record without a licence names no professional by licence: searching for the empty text
// would stand on whichever row comes first, and the import would then overwrite it.
bool QORProfessionalTable::FindProf(const NewProfData& data) {
    // The first key that applies decides. A nonzero ID that is not on file gives false, with no
    // try by licence or name. With ID 0, a licence that is on file gives true, and one that is not
    // falls through to the nearest name, which gives false although the table has moved.
    const qor::ControlsStill still(*this);
    bool found = false;
    if (data.ID != 0)
        found = LocateInt(QStringLiteral("Id"), data.ID);
    else if (!data.License.isEmpty() && QorLocateString(this, QStringLiteral("License"), data.License))
        found = true;
    else
        found = FindProf(data.Prefix, data.FirstName, data.MiddleName, data.LastName, data.Suffix);
    return found;
}

bool QORProfessionalTable::FindProf(const QString&, const QString& first, const QString& middle,
                                    const QString& last, const QString& suffix) {
    const qor::ControlsStill still(*this);
    // The search text is built in the order last, suffix, first, middle and looked up along the
    // Name index. The caller's index is restored afterwards, so that a search does not change the
    // order in which the table is shown or walked.
    const QString index = IndexName();
    SetIndexName(QStringLiteral("Name"));
    FindNearest({Variant(NameLFM(last, suffix, first, middle))});
    SetIndexName(index);
    return false;
}

void QORProfessionalTable::UpdateProf(const NewProfData& data) {
    // Edit is called only when the row is not yet in edit or insert state, so a new row stays an
    // insert. The ID, the licence and the combined name columns are not written here.
    if (!IsPostable()) Edit();
    SetField(QStringLiteral("FirstName"), data.FirstName);
    SetField(QStringLiteral("MiddleName"), data.MiddleName);
    SetField(QStringLiteral("LastName"), data.LastName);
    SetField(QStringLiteral("Prefix"), data.Prefix);
    SetField(QStringLiteral("Suffix"), data.Suffix);
    SetField(QStringLiteral("Address1"), data.Address1);
    SetField(QStringLiteral("Address2"), data.Address2);
    SetField(QStringLiteral("City"), data.City);
    SetField(QStringLiteral("County"), data.County);
    SetField(QStringLiteral("State"), data.State);
    SetField(QStringLiteral("Zip"), data.Zip);
    SetField(QStringLiteral("Phone"), data.Phone);
}

int SqlProfessionalChangeId(int newId, int oldId) {
    // This touches the Professional table alone. Link rows keep the old ID until SqlProfUpdateEr
    // moves them, which takes the two IDs in the same order, new before old.
    return QorAdsConnection::TryExecute(
        "Update Professional set Id = " + QString::number(newId) + " where Id = " + QString::number(oldId), nullptr);
}

int SqlProfUpdateEr(int keptId, int replacedId) {
    // With kept 7 and replaced 12, the link rows of 12 are first given ID 7, then the copies for 7
    // are rewritten. With kept 7 and replaced 0 there is just the rewrite, and with kept 0 the
    // rewrite covers the whole table and no row moves.
    QString refresh = "Update PersonEr set SearchName = LastFirstMiddle, PersonName = " +
                      SqlMakePFml(QStringLiteral("professional")) + ", CityState = " + SqlMakeCityState() +
                      " from Professional inner join PersonEr on PersonEr.personid = id and " +
                      qor::SqlBondsIn(QStringLiteral("professional"), QStringLiteral("Professional.Bond"));
    QStringList statements;
    if (keptId != 0) {
        const QString kept = QString::number(keptId);
        refresh = SpaceSplice(refresh, "where PersonEr.personid = " + kept);
        if (replacedId != 0)
            statements << "Update PersonEr set personid = " + kept + " where personid = " +
                              QString::number(replacedId) + " and " +
                              qor::SqlBondsIn(QStringLiteral("professional"), QStringLiteral("PersonEr.Bond"));
    }
    // Being last, the refresh also reaches the rows moved just before, and its count is the one
    // that counts->back() returns.
    statements << refresh;
    const auto counts = qor::ExecuteAll(
        "Merging professional " + QString::number(replacedId) + " into " + QString::number(keptId), statements);
    return counts ? counts->back() : -1;
}

int SqlProfUpdateContract(int keptId, int replacedId) {
    return qor::SqlMergeContractCopies(QStringLiteral("Professional"), QStringLiteral("LastFirstMiddle"),
                                       QStringLiteral("Director"), QStringLiteral("DirectorId"), keptId, replacedId);
}

int SqlRemoveEmptyProfessionals(QWidget* log) {
    ShowText(log, QString());
    ShowTextBold(log, QStringLiteral("Removing empty records from Professional -----------"));
    // All three name parts must be null for a row to count as nameless: a record with just a last
    // name stays. An ID of null or 0 is enough for deletion, whatever the names are.
    const int removed = QorAdsConnection::TryExecute(
        QStringLiteral("Delete from Professional where Id is null or Id = 0 or "
                       "(FirstName is null and MiddleName is null and LastName is null)"),
        nullptr);
    ShowText(log, "\t" + QString::number(removed) + " empty Professional records removed");
    return removed;
}

void SqlProfFromEr(QORDBRichEdit* log) {
    ShowText(log, QString());
    SqlPackFile(QStringLiteral("Professional"), log);
    ShowText(log, QStringLiteral("Checking for missing Professionals"));
    const QString bonds = qor::SqlBondsIn(QStringLiteral("professional"), QStringLiteral("PersonEr.Bond"));
    // IDs found in link rows but not in Professional come back as bare records. Bond and name are
    // still null in them, which is what the next two updates look for, so the insert must come
    // first. An ID of 0 stands for no person and is left out.
    const int rebuilt = QorAdsConnection::TryExecute(
        "insert into Professional (id) select distinct personid from personer where " + bonds +
            " and personer.personid <> 0 and personer.personid not in (select distinct id from Professional)",
        nullptr);
    const int bondsRebuilt = QorAdsConnection::TryExecute(
        "update Professional set Professional.bond = personer.bond from personer where personid = id and  " + bonds +
            " and Professional.bond is null",
        nullptr);
    // SqlProfUpdateEr copies LastFirstMiddle into SearchName, so this takes it back the other way,
    // up to 38 characters. The separate first, middle and last names are not filled by it.
    const int names = QorAdsConnection::TryExecute(
        "update Professional set Professional.LastFirstMiddle = Substring(trim(searchname), 1, 38) from personer "
        "where personid = id and Professional.LastFirstMiddle is null and " + bonds,
        nullptr);
    ChangeLast(log, QString::number(rebuilt) + " missing Professionals reconstructed from Er's");
    ShowText(log, "\t" + QString::number(bondsRebuilt) + " missing Professional bonds reconstructed from Er's");
    ShowText(log, "\t" + QString::number(names) + " missing Professional names reconstructed from Er's");
}

namespace Qorprofessionaltable {
void Register() { qor::RegisterComponents<QORProfessionalTable>(qor::palette::Tables); }
}  // namespace Qorprofessionaltable
QOR_REGISTER_UNIT(Qorprofessionaltable::Register);
