#pragma once
// The system's connection component: preset for the data alias "QOR" with every server type
// and no login prompt; connects from the program folder and times each connect in the debug
// notes; Start and Restart report into a log control and never raise; TryExecute runs the
// system's SQL statements on the administrator connection.
#include "platform/db/TAdsConnection.h"
#include <QString>
#include <QStringList>

class QWidget;

class QorAdsConnection : public TAdsConnection {
    Q_OBJECT
public:
    explicit QorAdsConnection(QObject* owner = nullptr);
    ~QorAdsConnection() override;

    // Streamed connections are always allowed every server type, whatever the form stored.
    void Loaded() override;
    // Moves the process into the program folder first (and leaves it there); platform errors
    // reach the caller.
    void SetConnected(bool value) override;

    // Connects, on the alias when one is given; reports the outcome into the log and, on
    // failure, through the log file and a message box. Returns the connected state.
    bool Start(QWidget* log, const QString& alias);
    // Reconnects on the current alias, restoring the connected state it had.
    bool Restart(QWidget* log);
    // Runs one statement on the administrator connection (inside a transaction of the group
    // connection, there): the rows affected, or -1 after "Sql execution error: " is logged.
    static int TryExecute(const QString& sql, QWidget* log);
    // The same for statements that run as one whole, sent together where the engine can (one
    // exchange with a server): false, with none of them kept, after the failure is logged.
    static bool TryExecuteTogether(const QStringList& statements, QWidget* log);
    // The same for a caller that tells a refusal in its own words: nothing is shown, the
    // statements and the server's words go to the debug notes, and refusal holds the server's
    // words. A lost link is told as TryExecute tells it (refusal stays empty).
    static bool ExecuteTogetherUntold(const QStringList& statements, QString& refusal);
    // The connection a group of writes (AdminTransaction) runs its transaction on: the shared data
    // connection, through which the tables post. On a server the two shared connections are two
    // sessions, and a group is one transaction only in the session its posts run in; a statement
    // of TryExecute made while that connection is in a transaction runs there, as part of it.
    static QorAdsConnection* GroupConnection();
    // The connection a statement of the system runs on: the group connection while a group of
    // writes is open there, so that the statement is part of the group and sees its writes;
    // else the administrator connection. Raises when there is none.
    static QorAdsConnection& StatementConnection();
    // The error text of the last TryExecute that failed, for callers that word the failure
    // on their own line; empty until one fails.
    static QString LastExecuteError();

    // The outcome of the last Start: the path followed by ": Connected" or by the error.
    QString StatusText;

protected:
    void DoOnConnect() override;
};

// A new connection owned by the given component: alias "QOR", every server type, user
// "Trevalin", not connected.
QorAdsConnection* CreateAdsConnection(QObject* owner);
