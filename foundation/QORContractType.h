#pragma once
// The contract kinds; the kind selects the contract table and its transaction table.
enum QORContractType { IsAtneed, IsPreneed, IsStdService, IsStockNumber, IsNotContract };
