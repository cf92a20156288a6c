/*
 * Raises a table's auto-increment counter through calls shaped like the writing of a record, and
 * keeps the engine instance in use. The order is DisableAutoInc, AppendRecord, SetLong,
 * WriteRecord, EnableAutoInc: the first begins a transaction and the last commits it. No row is
 * written; a pending record holds the value in memory until WriteRecord turns it into a counter
 * move. Exceptions from the database calls become error codes with a stored text.
 */
#include "platform/db/ClientEngine.h"
#include "platform/db/Database.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/TAdsConnection.h"
#include "platform/db/TAdsTable.h"
#include "platform/rtl/Exception.h"

namespace qor::db {

namespace {

std::unique_ptr<ClientEngine>& InstalledClientEngine() {
    static std::unique_ptr<ClientEngine> engine;
    return engine;
}

}  // namespace

ClientEngine& clientEngine() {
    auto& engine = InstalledClientEngine();
    if (!engine) engine = std::make_unique<DatabaseClientEngine>();
    return *engine;
}

// With null installed, the next clientEngine() call makes a fresh default engine. References to
// the earlier engine live only as long as the returned pointer.
std::unique_ptr<ClientEngine> SetClientEngine(std::unique_ptr<ClientEngine> engine) {
    auto previous = std::move(InstalledClientEngine());
    InstalledClientEngine() = std::move(engine);
    return previous;
}

struct DatabaseClientEngine::Pending {
    QString table;
    QString field;
    int64_t value = 0;
    bool valueSet = false;
};

DatabaseClientEngine::DatabaseClientEngine() = default;
DatabaseClientEngine::~DatabaseClientEngine() = default;

int DatabaseClientEngine::Fail(int code, const QString& text) {
    lastError_ = text;
    return code;
}

// Call this only inside a catch block, since it rethrows the exception being handled to sort it by
// type. An engine code of 0, which would read as success, is replaced by Other.
int DatabaseClientEngine::FailWithCurrentException() {
    try {
        throw;
    } catch (const EADSDatabaseError& error) {
        return Fail(error.ACEErrorCode ? error.ACEErrorCode : EADSDatabaseError::Other, error.Message);
    } catch (const Exception& error) {
        return Fail(EADSDatabaseError::Other, error.Message);
    } catch (const std::exception& error) {
        return Fail(EADSDatabaseError::Other, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return Fail(EADSDatabaseError::Other, QStringLiteral("Unknown error."));
    }
}

int DatabaseClientEngine::DisableAutoInc(TAdsConnection& connection) {
    try {
        connection.Db().Begin();
        // Noted only after Begin has succeeded, so EnableAutoInc does not commit a transaction
        // that was never begun.
        switchedOff_ = &connection;
        return 0;
    } catch (...) {
        return FailWithCurrentException();
    }
}

int DatabaseClientEngine::AppendRecord(TAdsTable& table) {
    pending_ = std::make_unique<Pending>();
    pending_->table = table.TableName();
    return 0;
}

int DatabaseClientEngine::SetLong(TAdsTable& table, const QString& field, int32_t value) {
    if (!pending_ || pending_->table != table.TableName())
        return Fail(NoPendingRecord, QStringLiteral("No record was appended to %1.").arg(table.TableName()));
    try {
        const auto def = table.Db().TableDefinition(table.TableName());
        const FieldDef* column = def ? def->FindField(field) : nullptr;
        if (!column || column->type != aftAutoInc)
            return Fail(FieldNotFound, QStringLiteral("%1 has no auto-increment field %2.").arg(table.TableName(), field));
        pending_->field = column->name;
        pending_->value = value;
        pending_->valueSet = true;
        return 0;
    } catch (...) {
        return FailWithCurrentException();
    }
}

int DatabaseClientEngine::WriteRecord(TAdsTable& table) {
    if (!pending_ || pending_->table != table.TableName())
        return Fail(NoPendingRecord, QStringLiteral("No record was appended to %1.").arg(table.TableName()));
    // Taken out first, so even a refused write uses the record up and needs a new AppendRecord.
    const Pending record = *pending_;
    pending_.reset();
    if (!record.valueSet) return 0;  // a blank record leaves the counter where it is
    if (!switchedOff_)
        return Fail(AutoIncStillOff, QStringLiteral("Auto-increment is on: %1 cannot take an explicit %2.")
                                         .arg(record.table, record.field));
    try {
        // A value of 500 asks for a counter of at least 501. The value is 64 bits wide, so even
        // the largest int32_t can gain one without overflow.
        table.Db().SetAutoIncrementAtLeast(record.table, record.value + 1);
        return 0;
    } catch (...) {
        return FailWithCurrentException();
    }
}

int DatabaseClientEngine::EnableAutoInc(TAdsConnection& connection) {
    if (switchedOff_ != &connection) return 0;  // it was never switched off
    // Cleared before the commit, so after a failed commit a second call returns 0 and does
    // nothing.
    switchedOff_ = nullptr;
    pending_.reset();
    try {
        connection.Db().Commit();
        return 0;
    } catch (...) {
        return FailWithCurrentException();
    }
}

}  // namespace qor::db
