#pragma once
// The fixed bond names (the role a person, place, professional or payor plays in a case),
// grouped by kind, with the filter that accepts any bond of a list. "All" stands for no bond
// filter and is never stored in a row.
#include "platform/rtl/TStringList.h"
#include <QString>
#include <memory>

class QORBondList {
public:
    // Every bond, "All" first.
    QORBondList();
    // The bonds of one kind: "all", "person", "place", "professional" or "payor", in any case;
    // any other kind gives an empty list.
    explicit QORBondList(const QString& kind);
    ~QORBondList();
    QORBondList(const QORBondList&) = delete;
    QORBondList& operator=(const QORBondList&) = delete;

    // Each appends its names in list order; none clears the list first.
    void AllBondsList();
    void PersonList();
    void PayorList();
    void ProfessionalList();
    void PlaceList();

    // "Bond = '<first>' or Bond = '<second>' ..." in list order; empty for an empty list.
    QString MakeFilterString() const;
    // Whether the bond is in the list, compared without regard to case.
    bool IsValid(const QString& bond) const;

    // Unsorted, in the order the names were added; look-ups ignore case.
    const std::unique_ptr<TStringList> Bonds;

private:
    void Append(std::initializer_list<const char*> names);
};
