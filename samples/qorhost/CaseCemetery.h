#pragma once
// The case's cemetery: a role of the case (a "Cemetery" row of PersonEr naming a place), chosen
// on the Case tab from the cemeteries of the places book. A name typed that the book does not
// hold is added to it as a cemetery when the user agrees, and refused otherwise; an emptied box
// takes the cemetery off the case. The place itself is never renamed from the case.
#include <QString>

class QORTable;
class TwwDBComboBox;

class CaseCemetery {
public:
    // bond: the case's cemetery roles; place: the cemetery the role names, following bond.
    CaseCemetery(TwwDBComboBox& box, QORTable& bond, QORTable& place);

    // The box lists the places book's cemeteries and shows the case's.
    void Show(int deceasedId, const QString& deceasedName);
    // Makes the named cemetery the case's; false when it was refused or could not be stored, the
    // box then showing the case's cemetery as it stands.
    bool Choose(const QString& name);

private:
    void ListCemeteries();
    void ShowChosen();
    // The ID of the cemetery of that name in the places book (any letter case), 0 when none.
    int FindCemetery(const QString& name) const;
    int AddCemetery(const QString& name) const;
    bool LinkCemetery(int placeId);
    bool UnlinkCemetery();

    TwwDBComboBox& box_;
    QORTable& bond_;
    QORTable& place_;
    int deceasedId_ = 0;
    QString deceasedName_;
};
