#pragma once
// One place carried between an import and the places table: the import fills it, the places
// table finds the place it names and writes its name and address into a row.
#include <QString>

struct NewPlaceData {
    int ID = 0;  // 0 while no row of the places table is known
    QString Bond;  // "Hospital", "Cemetery" or "Funeral Home"
    QString Name;
    QString Address1;
    QString Address2;
    QString City;
    QString County;
    QString State;
    QString Zip;
    QString Phone;
    QString Extra;  // carried along for the importer; the places table does not write it
    QString License;  // a picker seeking a place shows it and copies the chosen place's back

    void Clear() { *this = NewPlaceData(); }
};
