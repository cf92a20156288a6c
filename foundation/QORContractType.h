#pragma once
// The contract kinds; the kind selects the contract table and its transaction table. Declared
// inside a gadget so that a published ContractType property streams by enumerator name
// ("ContractType = IsPreneed"); the names stay global as callers use them.
#include <QObject>

class QORContractTypeEnum {
    Q_GADGET
public:
    enum QORContractType : int { IsAtneed, IsPreneed, IsStdService, IsStockNumber, IsNotContract };
    Q_ENUM(QORContractType)
};
using QORContractType = QORContractTypeEnum::QORContractType;
using enum QORContractTypeEnum::QORContractType;
