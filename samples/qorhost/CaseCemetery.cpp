/*
 * Lets the user pick or type the cemetery of a case in a combo box and stores the choice as the
 * case's role row. Show fills the box from the places book and displays the stored choice; Choose
 * compares the typed name with it, then unlinks, links or first adds a place. Whatever comes of
 * that, the box is set again from the tables, so it shows what is stored rather than what was
 * typed.
 */
#include "CaseCemetery.h"
#include "data/QORTable.h"
#include "foundation/Qordialogs.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "records/Qorplacestable.h"
#include <QSignalBlocker>

namespace {

const QString kCemeteryBond = QStringLiteral("Cemetery");

// The places book's cemeteries in the order of their names.
void OpenCemeteries(QORTable& places) {
    places.SetTableName(QStringLiteral("Places"));
    places.SetIndexName(QStringLiteral("NAME"));
    places.SetFilterText(QStringLiteral("Bond = ") + qor::db::QuoteSqlText(kCemeteryBond));
    places.SetFiltered(true);
    places.Open();
}

}  // namespace

CaseCemetery::CaseCemetery(TwwDBComboBox& box, QORTable& bond, QORTable& place)
    : box_(box), bond_(bond), place_(place) {}

// The ID and name are kept for LinkCemetery, which writes them into a new role row, so Show must
// come before the first Choose of a case.
void CaseCemetery::Show(int deceasedId, const QString& deceasedName) {
    deceasedId_ = deceasedId;
    deceasedName_ = deceasedName;
    ListCemeteries();
    ShowChosen();
}

void CaseCemetery::ListCemeteries() {
    QORTable places;
    OpenCemeteries(places);
    // A book that is not open after the call leaves the list empty.
    QStringList names;
    // From the first row, where the opening left it.
    for (; places.Active() && !places.Eof(); places.Next()) names << places.FieldByName("Name")->AsString();
    // Filling the list must not pass for a choice by the user, so the box's signals are blocked
    // until the method ends.
    const QSignalBlocker quiet(&box_);
    box_.SetItemTexts(names);
}

void CaseCemetery::ShowChosen() {
    const bool chosen = bond_.Active() && !bond_.NoRecords() && place_.Active() && !place_.NoRecords();
    const QSignalBlocker quiet(&box_);
    box_.SetText(chosen ? place_.FieldByName("Name")->AsString() : QString());
}

bool CaseCemetery::Choose(const QString& name) {
    const QString typed = name.trimmed();
    const bool chosen = !bond_.NoRecords() && !place_.NoRecords();
    // With "Oak Hill" stored, typing " oak hill " writes nothing and returns true; ShowChosen puts
    // the stored spelling back.
    if (chosen && typed.compare(place_.FieldByName("Name")->AsString(), Qt::CaseInsensitive) == 0) {
        ShowChosen();
        return true;
    }
    bool stored = false;
    if (typed.isEmpty()) {
        stored = UnlinkCemetery();
    } else {
        // 0 means not found. It stays 0 when the user declines or the adding fails, and then
        // nothing is linked and the result is false.
        int placeId = FindCemetery(typed);
        if (placeId == 0 &&
            YesNoBox(QStringLiteral("\"%1\" is not a cemetery of the places book. Add it to the book as a cemetery?")
                         .arg(typed),
                     QStringLiteral("Cemetery"))) {
            placeId = AddCemetery(typed);
            ListCemeteries();
        }
        stored = placeId > 0 && LinkCemetery(placeId);
    }
    ShowChosen();
    return stored;
}

// Ignores case and sees only rows with the cemetery bond, so a place of another kind with the same
// name is not found.
int CaseCemetery::FindCemetery(const QString& name) const {
    QORTable places;
    OpenCemeteries(places);
    for (places.First(); !places.Eof(); places.Next())
        if (places.FieldByName("Name")->AsString().compare(name, Qt::CaseInsensitive) == 0)
            return places.FieldByName("ID")->AsInteger();
    return 0;
}

int CaseCemetery::AddCemetery(const QString& name) const {
    QORPlacesTable places;
    places.SetName(QStringLiteral("Places"));
    if (!places.Open()) return 0;
    places.Insert();
    places.FieldByName("Name")->SetAsString(name);
    places.FieldByName("Bond")->SetAsString(kCemeteryBond);
    places.Post();
    return places.PostFailed() ? 0 : places.FieldByName("ID")->AsInteger();
}

// The role row names the place as the case-pick dialogs write a role: its ID, name and town.
bool CaseCemetery::LinkCemetery(int placeId) {
    QORTable places;
    OpenCemeteries(places);
    // Looked up among the cemeteries again, so an ID that is not one of them leaves the role row
    // untouched.
    if (!places.Locate(QStringLiteral("ID"), Variant(placeId))) return false;
    // An existing role row is rewritten in place, keeping its deceased and bond; only a case
    // without one gets a new row.
    if (bond_.NoRecords()) {
        bond_.Insert();
        bond_.FieldByName("DeceasedID")->SetAsInteger(deceasedId_);
        bond_.FieldByName("DeceasedName")->SetAsString(deceasedName_);
        bond_.FieldByName("Bond")->SetAsString(kCemeteryBond);
        bond_.FieldByName("DisplayRelationship")->SetAsString(kCemeteryBond);
    } else {
        bond_.Edit();
    }
    const QString name = places.FieldByName("Name")->AsString();
    bond_.FieldByName("PersonID")->SetAsInteger(placeId);
    bond_.FieldByName("PersonName")->SetAsString(name);
    bond_.FieldByName("SearchName")->SetAsString(name);
    bond_.FieldByName("CityState")->SetAsString(places.MakeCityState());
    bond_.Post();
    return !bond_.PostFailed();
}

// Deletes the role row, not the place in the book. Having no row to begin with counts as success.
bool CaseCemetery::UnlinkCemetery() {
    if (bond_.NoRecords()) return true;
    bond_.Delete();
    return bond_.NoRecords();
}
