/*
 * Stands between the code under test and the real client engine: each step method first asks
 * Fails, then either answers FailureCode or passes the call on. Fails also notes whose failure the
 * latest step was, so LastError speaks for that step alone.
 */
#include "tests/support/FailingClientEngine.h"

namespace qor::test {

bool FailingClientEngine::Fails(ClientEngineStep step) {
    // Overwritten at each step, so once a later step has passed through, LastError gives the real
    // engine's text again.
    lastFailureOurs_ = step == failing_;
    return lastFailureOurs_;
}

int FailingClientEngine::DisableAutoInc(TAdsConnection& connection) {
    if (Fails(ClientEngineStep::DisableAutoInc)) return FailureCode;
    const int code = real_.DisableAutoInc(connection);
    autoIncOff_ = code == 0;
    return code;
}

int FailingClientEngine::AppendRecord(TAdsTable& table) {
    return Fails(ClientEngineStep::AppendRecord) ? FailureCode : real_.AppendRecord(table);
}

int FailingClientEngine::SetLong(TAdsTable& table, const QString& field, int32_t value) {
    return Fails(ClientEngineStep::SetLong) ? FailureCode : real_.SetLong(table, field, value);
}

int FailingClientEngine::WriteRecord(TAdsTable& table) {
    return Fails(ClientEngineStep::WriteRecord) ? FailureCode : real_.WriteRecord(table);
}

int FailingClientEngine::EnableAutoInc(TAdsConnection& connection) {
    if (Fails(ClientEngineStep::EnableAutoInc)) {
        // The engine refuses, yet the switch-off it made ends with the connection's transaction.
        real_.EnableAutoInc(connection);
        autoIncOff_ = false;
        return FailureCode;
    }
    const int code = real_.EnableAutoInc(connection);
    // A real refusal leaves the flag as it was, so AutoIncOff still reports the switch-off that
    // was not undone.
    if (code == 0) autoIncOff_ = false;
    return code;
}

QString FailingClientEngine::LastError() const {
    return lastFailureOurs_ ? QStringLiteral("scripted engine failure") : real_.LastError();
}

}  // namespace qor::test
