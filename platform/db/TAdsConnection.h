#pragma once
// The connection component: an alias or a path to a data folder, the server types it may use,
// connect and disconnect, SQL in the server dialect, and the table names of its dictionary.
// Every connection to the same data folder shares that folder's one database handle.
#include "platform/component/TComponent.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsServerTypes.h"

#include <QList>
#include <QStringList>
#include <memory>

class TAdsDataSet;

class TAdsConnection : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString AliasName READ AliasName WRITE SetAliasName)
    Q_PROPERTY(QString ConnectPath READ ConnectPath WRITE SetConnectPath)
    Q_PROPERTY(TAdsServerTypes AdsServerTypes READ AdsServerTypes WRITE SetAdsServerTypes)
    Q_PROPERTY(QString Username READ Username WRITE SetUsername)
    Q_PROPERTY(bool LoginPrompt READ LoginPrompt WRITE SetLoginPrompt)
    Q_PROPERTY(bool IsConnected READ IsConnected WRITE SetConnected)
public:
    explicit TAdsConnection(QObject* owner = nullptr);
    ~TAdsConnection() override;

    QString AliasName() const { return aliasName_; }
    // A new alias or path takes effect at the next connect.
    void SetAliasName(const QString& alias) { aliasName_ = alias; }
    QString ConnectPath() const { return connectPath_; }
    void SetConnectPath(const QString& path) { connectPath_ = path; }
    TAdsServerTypes AdsServerTypes() const { return serverTypes_; }
    void SetAdsServerTypes(TAdsServerTypes types) { serverTypes_ = types; }
    QString Username() const { return username_; }
    void SetUsername(const QString& name) { username_ = name; }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool prompt) { loginPrompt_ = prompt; }

    bool IsConnected() const { return db_ != nullptr; }
    // Raises EDatabaseError descendants when the connection cannot be made (see TAdsServerTypes.h).
    virtual void SetConnected(bool value);
    void Connect() { SetConnected(true); }
    void Disconnect() { SetConnected(false); }

    // The data folder's database file behind the alias or path.
    QString GetConnectionWithDDPath() const;
    // Its folder.
    QString GetConnectionPath() const;
    // "Local", "Remote" or "Internet": the server type the alias or path leads to.
    QString GetConnectionType() const;
    // The folder and the server type in one text, for the headings of logs.
    QString GetConnectString() const;

    // A statement in the server dialect; returns the rows affected. Connects first when needed.
    int Execute(const QString& sql);
    // The tables of the dictionary. Connects first when needed.
    QStringList GetTableNames();

    void BeginTransaction();
    void Commit();
    void Rollback();
    bool TransactionActive() const;

    // The database of the connection; raises EDatabaseError when it is not connected.
    qor::db::Database& Db() const;
    std::shared_ptr<qor::db::Database> SharedDb() const { return db_; }

    // The data sets that reach their database through this connection (kept by the data
    // sets). Disconnecting closes the open ones, so that opening them again reads the database
    // the connection names then; a connection that goes away leaves them without one.
    void AttachDataSet(TAdsDataSet* dataSet);
    void DetachDataSet(TAdsDataSet* dataSet);

protected:
    // Called after every successful connect.
    virtual void DoOnConnect() {}

private:
    QString aliasName_;
    QString connectPath_;
    TAdsServerTypes serverTypes_;
    QString username_;
    bool loginPrompt_ = false;
    std::shared_ptr<qor::db::Database> db_;
    QList<TAdsDataSet*> dataSets_;
};
