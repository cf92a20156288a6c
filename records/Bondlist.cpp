/*
 * Builds lists of bond names by kind and turns a list into a filter. The constructors make the
 * list ignore case and fill it through the list methods, whose names all go in by way of Append.
 * MakeFilterString and IsValid then read whatever Bonds holds at that moment.
 */
#include "records/Bondlist.h"
#include "foundation/Qorsqlfilters.h"
#include <QStringList>

QORBondList::QORBondList() : Bonds(std::make_unique<TStringList>()) {
    Bonds->SetCaseSensitive(false);
    AllBondsList();
}

QORBondList::QORBondList(const QString& kind) : Bonds(std::make_unique<TStringList>()) {
    Bonds->SetCaseSensitive(false);
    const QString lower = kind.toLower();
    if (lower == QLatin1String("all")) AllBondsList();
    else if (lower == QLatin1String("person")) PersonList();
    else if (lower == QLatin1String("place")) PlaceList();
    else if (lower == QLatin1String("professional")) ProfessionalList();
    else if (lower == QLatin1String("payor")) PayorList();
}

QORBondList::~QORBondList() = default;

void QORBondList::Append(std::initializer_list<const char*> names) {
    for (const char* name : names) Bonds->Add(QString::fromLatin1(name));
}

void QORBondList::AllBondsList() {
    Append({"All"});
    PersonList();
    PayorList();
    ProfessionalList();
    PlaceList();
}

void QORBondList::PersonList() { Append({"Deceased", "Client", "Informant", "Spouse", "Relative", "Lot Owner"}); }

void QORBondList::PayorList() { Append({"Payor", "Purchaser"}); }

void QORBondList::ProfessionalList() {
    Append({"Director", "Embalmer", "Clergy", "Musician", "Certifier", "Other Doctor", "Hair Dresser", "Counselor"});
}

void QORBondList::PlaceList() {
    Append({"Funeral Home", "Service Location", "Hospital", "Cemetery", "Crematory", "Fiduciary", "Florist",
            "Church", "Vendor", "Employer", "Storage"});
}

// Two or more terms come without outer parentheses; a caller that adds an "and" condition must
// enclose them, since "and" binds tighter than "or" in SQL.
QString QORBondList::MakeFilterString() const {
    QStringList terms;
    for (int i = 0; i < Bonds->Count(); ++i) terms << SqlBondCondition(Bonds->Strings(i));
    return terms.join(QStringLiteral(" or "));
}

// In a list of every bond, "All" itself is valid too.
bool QORBondList::IsValid(const QString& bond) const { return Bonds->IndexOf(bond) >= 0; }
