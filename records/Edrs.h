#pragma once
// Import of one death record exported by the state's electronic death registration system:
// a text file whose second line holds the record as tab-separated fields. The host reads the
// file once and hands the field list to the fillers of the transfer records and to the writers
// of the case's detail tables, in the order it chooses.
#include <QString>

class TStringList;
struct NewPersonData;
struct NewPlaceData;
struct NewProfData;

// Replaces the content of the list (a new one, owned by the caller, when list is null) with the
// fields of the file's record line, trailing empty fields included. Throws Exception when the
// file cannot be read, has no record line, or the line holds no tab-separated fields; a line
// with fewer fields than the record has is reported and its missing fields read as empty.
TStringList* KyEdrsRead(const QString& fileName, TStringList* list);

void KyEdrsDeceased(NewPersonData& person, const TStringList& fields);
void KyEdrsSpouse(NewPersonData& person, const TStringList& fields);
void KyEdrsMother(NewPersonData& person, const TStringList& fields);
void KyEdrsFather(NewPersonData& person, const TStringList& fields);
void KyEdrsInformant(NewPersonData& person, const TStringList& fields);

void KyEdrsHospital(NewPlaceData& place, const TStringList& fields);
void KyEdrsCemetery(NewPlaceData& place, const TStringList& fields);
void KyEdrsFH(NewPlaceData& place, const TStringList& fields);
void KyEdrsDirector(NewProfData& prof, const TStringList& fields);

// Each writes the deceased's one row of its table, editing it when it exists; fields of the row
// that the record does not carry stay as they were.
void KyEdrsDetails(int deceasedId, const TStringList& fields);
void KyEdrsDisposition(int deceasedId, const TStringList& fields);
// Writes only for a veteran.
void KyEdrsMilitary(int deceasedId, const TStringList& fields);
