// The table's lifecycle: construction, loading, the shared connections, names, open and close.
#include "data/QORTable.h"
#include "data/AliasHooks.h"
#include "data/Aliaslookup.h"
#include "data/Datafiles.h"
#include "data/ErrorText.h"
#include "data/LinkLoss.h"
#include "data/QorAdsConnection.h"
#include "foundation/QORDebugTimer.h"
#include "foundation/Qorfields.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "platform/ui/UiServices.h"
#include <QCoreApplication>
#include <exception>

QString ThisName;

QOR_PROPERTY_DEFAULT(QORTable, AutoCreateFields, true);
QOR_PROPERTY_DEFAULT(QORTable, ValidateWithMask, true);
QOR_PROPERTY_DEFAULT(QORTable, UpdateReferences, true);

namespace {

// Empty for an object without an owner, so the trace texts can be built in any case.
QString OwnerNameOf(const QObject* object) {
    const QObject* owner = qor::OwnerOf(object);
    return owner ? owner->objectName() : QString();
}

// The shared connections live as long as the application object, unless someone deletes them
// first: the class-wide pointers never dangle.
QorAdsConnection* MakeSharedConnection(const QString& user, const QString& name, QorAdsConnection*& slot) {
    QorAdsConnection* connection = CreateAdsConnection(QCoreApplication::instance());
    connection->SetUsername(user);
    connection->SetName(name);
    // The slot is cleared only while it still holds this connection; a successor stored there
    // stays. It is captured by reference and must outlive the connection, which the class-wide
    // pointers passed by CheckConnection do.
    QObject::connect(connection, &QObject::destroyed, [&slot, connection] {
        if (slot == connection) slot = nullptr;
    });
    return connection;
}

// Either pointer may be null, before the first table is made or after its connection was
// destroyed, and is then passed over.
void RestartShared(QWidget* log) {
    if (QORTable::AdssysConnection) QORTable::AdssysConnection->Restart(log);
    if (QORTable::TrevalinConnection) QORTable::TrevalinConnection->Restart(log);
}

void RegisterTableClass() { qor::RegisterComponents<QORTable>(qor::palette::Tables); }

// The alias functions restart the shared connections and list tables through the administrator
// connection once these exist.
void InstallAliasHooks() {
    qor::SetSharedConnectionsRestart(RestartShared);
    // The pointer is read at each call rather than captured, so the alias functions see a
    // connection that was created anew, or null after it was destroyed.
    qor::SetAdminConnectionSource([]() -> TAdsConnection* { return QORTable::AdssysConnection; });
}

}  // namespace

QOR_REGISTER_UNIT(RegisterTableClass);

QORTable::QORTable(QObject* owner) : TAdsTable(owner) {
    // An error in the setup is logged and does not leave the constructor: the object exists
    // afterwards, possibly with only part of these steps done.
    try {
        if (DebugConstruction) Trace(OwnerNameOf(this) + "->" + Name() + " constructor");
        SetDatabaseName(QString());
        SetFieldNameDefaults();
        CheckConnection();
        SetTableType(ttAdsADT);
    } catch (...) {
        ShowLogMessage(GetFullName() + " constructor - " + ErrorText(std::current_exception()));
    }
    // Runs after a caught error as well. The object is still only a QORTable here, so no override
    // in a derived class could be reached.
    AfterConstruction();
}

QORTable::~QORTable() = default;

// These are starting values: a derived constructor runs later and may replace them, as
// QORSystemTable does, and Loaded changes IDFieldName for some tables.
void QORTable::SetFieldNameDefaults() {
    IDFieldName = QStringLiteral("ID");
    PrefixFirstMiddleLastFieldName = QStringLiteral("PrefixFirstMiddleLast");
    FirstMiddleLastFieldName = QStringLiteral("FirstMiddleLast");
    LastFirstMiddleFieldName = QStringLiteral("LastFirstMiddle");
    DeceasedNameFieldName = QStringLiteral("DeceasedName");
    AmountFieldName = QStringLiteral("Amount");
    CostFieldName = QStringLiteral("Cost");
    SaleCodeFieldName = QStringLiteral("SaleCode");
    ContractIDFieldName = QStringLiteral("ContractID");
    DeceasedIDFieldName = QStringLiteral("DeceasedID");
    SaleDateFieldName = QStringLiteral("SaleDate");
    DeathDateFieldName = QStringLiteral("DeathDate");
    DirectorFieldName = QStringLiteral("Director");
    DirectorIDFieldName = QStringLiteral("DirectorID");
    LocationFieldName = QStringLiteral("Location");
    LocationIDFieldName = QStringLiteral("LocationID");
    PayorFieldName = QStringLiteral("Payor");
}

void QORTable::AfterConstruction() {
    if (DebugConstruction) Trace(OwnerNameOf(this) + "->" + Name() + " AfterConstruction");
}

void QORTable::Loaded() {
    try {
        TAdsTable::Loaded();
    } catch (...) {
        ShowLogMessage(GetFullName() + "::Loaded() - " + ErrorText(std::current_exception()));
    }
    // The name is brought into data-file form only while the table is closed and of the ADT type;
    // an open table keeps the name it was opened by.
    if (TableType() == ttAdsADT && !Active()) SetTableName(AsDataFile(TableName()));
    if (DebugConstruction || DebugTableLoaded) Trace(GetFullName() + " loaded");
    // Three tables are keyed by the deceased: for them IDFieldName becomes "DeceasedID", whatever
    // was set before. The name is lowered first, so its spelling in upper or lower case does not
    // matter.
    const QString table = TableName().toLower();
    if (table == AsDataFile("military") || table == AsDataFile("disposition") || table == AsDataFile("details"))
        IDFieldName = QStringLiteral("DeceasedID");
    if (qor::ui().DebuggerAttached() && DebugSpecial) Trace("My Name is: " + GetFullName());
}

void QORTable::Trace(const QString& text) { qor::ui().ShowMessage(text); }

// ---- connections

bool QORTable::CheckConnection() {
    SetDatabaseName(QString());
    // The shared connections are made on first use, and again after one was destroyed, since its
    // pointer is then null.
    if (!TrevalinConnection)
        TrevalinConnection = MakeSharedConnection("Trevalin", "TrevalinConnection", TrevalinConnection);
    if (!AdssysConnection) {
        AdssysConnection = MakeSharedConnection("ADSSYS", "AdssysConnection", AdssysConnection);
        InstallAliasHooks();
    }
    // A connection the table already has, such as one from MakeConnection, is kept; only a table
    // without one falls back to the shared connection.
    if (!AdsConnection()) SetAdsConnection(TrevalinConnection);
    TAdsConnection* connection = AdsConnection();
    if (!connection) return false;
    connection->SetAdsServerTypes(TAdsServerTypes{stADS_LOCAL, stADS_REMOTE, stADS_AIS});
    // Tells the state only. Nothing here connects; DoBeforeOpen does that after this call.
    return connection->IsConnected();
}

// Gives the table a connection of its own, so that a later SetTableLocation moves this table and
// not those on the shared connection.
void QORTable::MakeConnection() { SetAdsConnection(CreateAdsConnection(this)); }

void QORTable::SetTableLocation(const QString& alias) {
    if (!AdsConnection()) SetAdsConnection(TrevalinConnection);
    TAdsConnection* connection = AdsConnection();
    if (!connection || connection->AliasName() == alias) return;
    // Changing the alias of a shared connection moves the other tables that use it too, hence the
    // note.
    if (connection == TrevalinConnection || connection == AdssysConnection)
        DebugMessage("Changing alias (" + connection->AliasName() + ") on " + connection->Name());
    // The alias is changed while disconnected and the earlier state is then restored: a connected
    // one connects again under the new alias, an unconnected one stays closed.
    const bool connected = connection->IsConnected();
    connection->Disconnect();
    connection->SetAliasName(alias);
    connection->SetConnected(connected);
}

// ---- names

QString QORTable::GetFullName() const {
    // Falls back in steps: the name with its owner's before it, then the owner's name with the
    // data file, and last a fixed text, so that messages always have something to show.
    QString name = Name();
    const QObject* owner = qor::OwnerOf(this);
    if (owner) name = Splice(owner->objectName(), "->", Name());
    if (name.isEmpty()) name = Splice(OwnerNameOf(this), "->", AsDataFile(TableName()));
    if (name.isEmpty()) name = QStringLiteral("No TableName");
    return name;
}

QString QORTable::GetFullPath() const {
    const QString file = AsDataFile(TableName());
    // DatabaseName may hold an alias or a folder; an alias is resolved to its folder first,
    // anything else is used as the path.
    if (!DatabaseName().isEmpty() && IsAlias(DatabaseName())) return PathSplice(GetAlias(DatabaseName()), file);
    return PathSplice(DatabaseName(), file);
}

// ---- table file and state

bool QORTable::CheckTable() {
    if (Active()) return true;
    qor::ui().MessageBox(QStringLiteral("table not active: '%1'").arg(Name()), QStringLiteral("Database Error"),
                         MB_OK);
    return false;
}

bool QORTable::Exclusivize() {
    Close();
    SetExclusive(true);
    Open();
    return Exclusive();
}

// Standard exceptions and others raised by the base Open are reported here and not passed on, so
// callers must look at the result. TellLinkLoss rethrows the current exception to examine it and
// therefore has to be called inside the catch block; only when it returns false does the table
// give its own message.
bool QORTable::Open() {
    if (DebugTableOpen) Trace("Opening: " + GetFullName() + "\n" + GetFullPath());
    try {
        TAdsTable::Open();
    } catch (...) {
        if (!qor::TellLinkLoss("Error Opening " + GetFullName()))
            ShowLogMessage("Error Opening " + GetFullName() + "\n" + GetFullPath() + ": " +
                           ErrorText(std::current_exception()));
    }
    return Active();
}

void QORTable::Close() {
    if (DebugTableClose) Trace("Closing: " + GetFullName());
    try {
        TAdsTable::Close();
    } catch (...) {
        if (!qor::TellLinkLoss("Error Closing: " + GetFullName()))
            ShowLogMessage("Error Closing: " + GetFullName() + ": " + ErrorText(std::current_exception()));
    }
    // Reached after a failed close too, so the mark of a failed post is not carried into the next
    // opening.
    postFailed_ = false;
}

void QORTable::Refresh() { TAdsTable::Refresh(); }

void QORTable::ReallyEnableControls() {
    while (ControlsDisabled()) EnableControls();
}

// Adds no second disabling to one already in force, so a single EnableControls is enough to undo
// what this call did.
void QORTable::ReallyDisableControls() {
    if (!ControlsDisabled()) DisableControls();
}

// The index is not checked: it must lie between 0 and FieldCount() - 1.
TField* QORTable::GetFieldList(int index) const { return Fields()[index]; }

void QORTable::SetPictureMasks(const TStringList* lines) {
    // A null list leaves the masks as they are; an empty list clears them.
    if (lines) pictureMasks_.Assign(lines->ToQStringList());
}

void QORTable::SetControlType(const TStringList* lines) {
    if (lines) controlType_.Assign(lines->ToQStringList());
}

// ---- open and close steps

void QORTable::DoBeforeOpen() {
    // The timer runs from here to DoAfterOpen, which destroys it. If the opening fails in between,
    // it stays and the next attempt goes on with it.
    if (!OpenTimer)
        OpenTimer = std::make_unique<QORDebugTimer>(GetFullName() + " <--- QORTable::BeforeOpen creating open timer",
                                                    GetFullName());
    CheckConnection();
    if (!AdsConnection()) qor::ui().ShowMessage(QStringLiteral("no ads connection"));
    else if (!AdsConnection()->IsConnected()) AdsConnection()->Connect();
    // The master is opened before its detail, so that the link has a current record to follow when
    // this table opens.
    if (TDataSource* master = MasterSource())
        if (TDataSet* masterSet = master->DataSet(); masterSet && !masterSet->Active()) masterSet->Open();
    if (DebugAlias && DatabaseName() != QLatin1String("QOR")) Trace(GetFullName() + " alias name: " + DatabaseName());
    TAdsTable::DoBeforeOpen();
    DateFieldFmt(this, QStringLiteral("mm/dd/yyyy"));
    // Date fields still without a display format after DateFieldFmt get the same one; a format
    // that is already set stays.
    for (int i = 0; i < FieldCount(); ++i)
        if (auto* date = qobject_cast<TDateField*>(Fields()[i]); date && date->DisplayFormat().isEmpty())
            date->SetDisplayFormat(QStringLiteral("mm/dd/yyyy"));
}

void QORTable::DoAfterOpen() {
    // The text handlers are set before the base step, so that whatever it runs already reads the
    // composed names and addresses.
    SetOnGetText("PrefixFirstMiddleLast", Handler(&QORTable::PFMLGetText));
    SetOnGetText("FirstMiddleLast", Handler(&QORTable::FMLGetText));
    SetOnGetText("BothAddressLines", Handler(&QORTable::BothAddressLinesGetText));
    SetOnGetText("CityState", Handler(&QORTable::CityStateGetText));
    SetOnGetText("CityStateZip", Handler(&QORTable::CityStateZipGetText));
    SetOnGetText("FullAddress", Handler(&QORTable::FullAddressGetText));
    SetOnGetText("NameAndAddress", Handler(&QORTable::NameAndAddressGetText));
    SetOnGetText("NameAndAddressNoZip", Handler(&QORTable::NameAndAddressNoZipGetText));
    TAdsTable::DoAfterOpen();
    OpenTimer.reset();
}

void QORTable::DoBeforeClose() {
    // The base step comes first, so code it runs can still use the field caches; they are dropped
    // before the table closes.
    TAdsTable::DoBeforeClose();
    ClearFieldCaches();
}
