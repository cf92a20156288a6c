#pragma once
// The contract kinds; the kind selects the contract table and its transaction table.
enum QORContractType : int { IsAtneed, IsPreneed, IsStdService, IsStockNumber, IsNotContract };
