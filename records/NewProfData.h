#pragma once
// One professional carried between an import and the professional table: the import fills it,
// the professional table finds the professional it names (by ID, licence, then name) and
// writes its names and address into a row.
#include <QString>

struct NewProfData {
    int ID = 0;  // 0 while no row of the professional table is known
    QString Bond;  // "Director"
    QString FirstName;
    QString MiddleName;
    QString LastName;
    QString Prefix;
    QString Suffix;
    QString Address1;
    QString Address2;
    QString City;
    QString County;
    QString State;
    QString Zip;
    QString Phone;
    QString License;  // the licence number, looked up before the name

    void Clear() { *this = NewProfData(); }
};
