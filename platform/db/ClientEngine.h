#pragma once
// The client-engine calls that put the ID counter past the IDs in use: switch auto-increment
// off for a connection, append a record to an open table, set a long-integer field of it,
// write it, switch auto-increment on again, and the text of the last failure. Every call
// answers 0 for success and an engine error code otherwise.
//
// The work between switching off and on is one transaction of the connection's database (a
// savepoint inside a transaction the caller holds), so that a caller that rolls back undoes the
// counter move with everything else.
#include <QString>
#include <cstdint>
#include <memory>

class TAdsConnection;
class TAdsTable;

namespace qor::db {

class ClientEngine {
public:
    virtual ~ClientEngine() = default;
    virtual int DisableAutoInc(TAdsConnection& connection) = 0;
    virtual int AppendRecord(TAdsTable& table) = 0;
    virtual int SetLong(TAdsTable& table, const QString& field, int32_t value) = 0;
    virtual int WriteRecord(TAdsTable& table) = 0;
    virtual int EnableAutoInc(TAdsConnection& connection) = 0;
    // The failure of the last call that failed, as the engine words it.
    virtual QString LastError() const = 0;
};

// The engine in use; the database engine's own until another is installed.
ClientEngine& clientEngine();
// Installs an engine (null goes back to the database engine's own); returns the one before.
std::unique_ptr<ClientEngine> SetClientEngine(std::unique_ptr<ClientEngine> engine);

// The implementation on our database layer: the appended record stands for an explicit counter
// value, and writing it moves the table's counter past that value.
class DatabaseClientEngine : public ClientEngine {
public:
    static constexpr int AutoIncStillOff = 5001;   // a record written while auto-increment is on
    static constexpr int NoPendingRecord = 5026;   // set or write without an appended record
    static constexpr int FieldNotFound = 5110;     // the table has no such auto-increment field

    DatabaseClientEngine();
    ~DatabaseClientEngine() override;
    int DisableAutoInc(TAdsConnection& connection) override;
    int AppendRecord(TAdsTable& table) override;
    int SetLong(TAdsTable& table, const QString& field, int32_t value) override;
    int WriteRecord(TAdsTable& table) override;
    int EnableAutoInc(TAdsConnection& connection) override;
    QString LastError() const override { return lastError_; }

private:
    struct Pending;
    int Fail(int code, const QString& text);
    int FailWithCurrentException();

    std::unique_ptr<Pending> pending_;
    const TAdsConnection* switchedOff_ = nullptr;
    QString lastError_;
};

}  // namespace qor::db
