#pragma once
// A client engine for tests: the database engine's own, except that one chosen step answers
// with an error code; it also tells whether auto-increment is switched off at the moment.
// Install it for one scope with ClientEngineScope.
#include "platform/db/ClientEngine.h"
#include <memory>

namespace qor::test {

enum class ClientEngineStep { None, DisableAutoInc, AppendRecord, SetLong, WriteRecord, EnableAutoInc };

class FailingClientEngine : public db::ClientEngine {
public:
    static constexpr int FailureCode = 7777;

    explicit FailingClientEngine(ClientEngineStep failing = ClientEngineStep::None) : failing_(failing) {}

    bool AutoIncOff() const { return autoIncOff_; }

    int DisableAutoInc(TAdsConnection& connection) override;
    int AppendRecord(TAdsTable& table) override;
    int SetLong(TAdsTable& table, const QString& field, int32_t value) override;
    int WriteRecord(TAdsTable& table) override;
    int EnableAutoInc(TAdsConnection& connection) override;
    QString LastError() const override;

private:
    bool Fails(ClientEngineStep step);

    ClientEngineStep failing_;
    db::DatabaseClientEngine real_;
    bool autoIncOff_ = false;
    bool lastFailureOurs_ = false;
};

// Installs an engine for one scope and puts the one before back.
class ClientEngineScope {
public:
    explicit ClientEngineScope(std::unique_ptr<db::ClientEngine> engine)
        : installed_(engine.get()), previous_(db::SetClientEngine(std::move(engine))) {}
    ~ClientEngineScope() { db::SetClientEngine(std::move(previous_)); }
    ClientEngineScope(const ClientEngineScope&) = delete;
    ClientEngineScope& operator=(const ClientEngineScope&) = delete;

    db::ClientEngine* Installed() const { return installed_; }

private:
    db::ClientEngine* installed_;
    std::unique_ptr<db::ClientEngine> previous_;
};

}  // namespace qor::test
