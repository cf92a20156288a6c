#pragma once
// The tables a contract type selects, as data-file names: the contract table and the
// transaction table. Empty when the type leaves the table name unchanged.
#include "foundation/QORContractType.h"
#include <QString>

QString ContractTableName(QORContractType type);
QString XactionTableName(QORContractType type);
