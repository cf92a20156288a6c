#pragma once
// A failure reported by the database engine, with the engine's error code.
#include "platform/db/EDatabaseError.h"

class EADSDatabaseError : public EDatabaseError {
public:
    EADSDatabaseError(const QString& message, int code, const QString& sql = QString())
        : EDatabaseError(message), ACEErrorCode(code), SQL(sql) {}
    // Engine codes the system tells apart.
    static constexpr int UniqueKeyViolation = 5097;
    static constexpr int TableNotFound = 7041;
    static constexpr int TableLocked = 5035;
    static constexpr int SqlSyntax = 2115;
    bool IsUniqueKeyViolation() const { return ACEErrorCode == UniqueKeyViolation; }
    int ACEErrorCode = 0;
    QString SQL;
};
