#pragma once
// A failure reported by the database engine, with the engine's error code.
#include "platform/db/EDBEngineError.h"
#include <cstdint>

class EADSDatabaseError : public EDBEngineError {
public:
    EADSDatabaseError(const QString& message, int code, const QString& sql = QString())
        : EDBEngineError(message), ACEErrorCode(code), SQL(sql) {}
    // Engine codes the system tells apart.
    static constexpr int UniqueKeyViolation = 5097;
    static constexpr int TableNotFound = 7041;
    static constexpr int TableLocked = 5035;
    static constexpr int SqlSyntax = 2115;
    static constexpr int CannotOpen = 7008;      // the database file cannot be opened or made
    static constexpr int ConstraintViolation = 5098;  // a not-null or check rule of the table
    static constexpr int ServerNotAvailable = 6420;   // no database server is configured
    static constexpr int StructureError = 5012;       // a bad field list, index or definition
    static constexpr int Other = 7200;
    bool IsUniqueKeyViolation() const { return ACEErrorCode == UniqueKeyViolation; }
    int ACEErrorCode = 0;
    QString SQL;
    // The link to the server was lost while a change or a commit was on its way, and whether the
    // server kept it could not be found out: the caller must not act as if it was undone.
    bool OutcomeUnknown = false;
    // Not 0 when the link to the server was lost: the same for every failure that loss brings
    // (each step of a transaction it undid), so that it is told once.
    uint64_t LinkLoss = 0;
};
