/*
 * Holds the shared database handle of a connection and the list of data sets attached to it.
 * Connecting resolves the alias, path and user name to a file and opens it; disconnecting closes
 * the attached data sets before letting the handle go. Execute and GetTableNames connect on
 * demand, while the transaction calls go through Db() and throw when there is no connection.
 */
#include "platform/db/TAdsConnection.h"

#include "platform/component/PropertyDefaults.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TAdsDataSet.h"

#include <QFileInfo>

QOR_PROPERTY_DEFAULT(TAdsConnection, LoginPrompt, false);

TAdsConnection::TAdsConnection(QObject* owner) : TComponent(owner)
{
    TAdsServerTypes::RegisterTextConversion();
}

TAdsConnection::~TAdsConnection()
{
    // Walks a copy of the list, so a data set that detaches itself meanwhile does not disturb the
    // loop.
    for (TAdsDataSet* dataSet : QList<TAdsDataSet*>(dataSets_)) {
        // An exception leaving a destructor would end the program, so a failed Close is swallowed
        // and the data set still loses its pointer to this connection.
        try {
            dataSet->Close();
        } catch (...) {
        }
        dataSet->SetAdsConnection(nullptr);
    }
    db_.reset();  // never throws: the shared handle closes when its last user lets go
}

// Setting the current state again does nothing. When a Close throws on disconnecting, the
// exception reaches the caller and db_ is still held.
void TAdsConnection::SetConnected(bool value)
{
    if (value == IsConnected())
        return;
    if (!value) {
        for (TAdsDataSet* dataSet : QList<TAdsDataSet*>(dataSets_))
            dataSet->Close();
        db_.reset();
        return;
    }
    const QString file = qor::db::ConnectionTarget(aliasName_, connectPath_, serverTypes_, username_);
    // If Open throws, db_ stays empty and DoOnConnect is not run.
    db_ = qor::db::Database::Open(file, false);
    DoOnConnect();
}

void TAdsConnection::AttachDataSet(TAdsDataSet* dataSet)
{
    if (!dataSets_.contains(dataSet))
        dataSets_.append(dataSet);
}

void TAdsConnection::DetachDataSet(TAdsDataSet* dataSet)
{
    dataSets_.removeAll(dataSet);
}

// The open database's own path wins, then the connect path, then the alias; the result is empty
// when the alias does not resolve.
QString TAdsConnection::GetConnectionWithDDPath() const
{
    if (db_)
        return db_->FilePath();
    if (!connectPath_.trimmed().isEmpty())
        return qor::db::Database::DatabaseFileOf(connectPath_.trimmed());
    const auto target = qor::db::ResolveAlias(aliasName_.trimmed());
    return target ? qor::db::Database::DatabaseFileOf(target->path) : QString();
}

QString TAdsConnection::GetConnectionPath() const
{
    const QString file = GetConnectionWithDDPath();
    return file.isEmpty() ? QString() : QFileInfo(file).path();
}

QString TAdsConnection::GetConnectString() const
{
    return GetConnectionPath() + " (" + GetConnectionType() + ")";
}

// The alias's server type counts only when no connect path is set; a path that is not a server
// path reports "Local".
QString TAdsConnection::GetConnectionType() const
{
    TAdsServerType type = stADS_LOCAL;
    if (connectPath_.trimmed().isEmpty()) {
        if (const auto target = qor::db::ResolveAlias(aliasName_.trimmed()))
            type = target->serverType;
    } else if (qor::db::IsServerPath(connectPath_.trimmed())) {
        type = stADS_REMOTE;
    }
    switch (type) {
    case stADS_REMOTE: return QStringLiteral("Remote");
    case stADS_AIS: return QStringLiteral("Internet");
    default: return QStringLiteral("Local");
    }
}

int TAdsConnection::Execute(const QString& sql)
{
    Connect();
    return db_->Execute(sql);
}

QStringList TAdsConnection::GetTableNames()
{
    Connect();
    return db_->TableNames();
}

void TAdsConnection::BeginTransaction()
{
    Db().Begin();
}

void TAdsConnection::Commit()
{
    Db().Commit();
}

void TAdsConnection::Rollback()
{
    Db().Rollback();
}

// Answers false without a connection instead of throwing as Db() does.
bool TAdsConnection::TransactionActive() const
{
    return db_ && db_->TransactionDepth() > 0;
}

// The reference is valid only while db_ is held, so it must not be kept across a disconnect.
qor::db::Database& TAdsConnection::Db() const
{
    if (!db_)
        throw EDatabaseError(QStringLiteral("The connection %1 is not connected.")
                                 .arg(Name().isEmpty() ? aliasName_ : Name()));
    return *db_;
}
