#pragma once
// The records the letters of the places and professionals books are written about, as the
// funeral-home application binds them from a case: the case's deceased, its director and its
// contract, the funeral home being the main office. The addressee is the book's current record.
#include "records/QORArContractTable.h"
#include "records/Qorpersontable.h"
#include "records/Qorprofessionaltable.h"
#include <QString>

class QORLetter;
class QORTable;

class CaseLetterTables {
public:
    // Stands on the case's contract (the latest one for an empty number), its deceased and its
    // director; false when there is no contract. Without one a letter still merges its addressee
    // and the home.
    bool Open(const QString& caseNumber);
    // Binds the panel to the case and the addressee; the tables must outlive the panel's use.
    void Bind(QORLetter& letter, QORTable& addressee);

private:
    QORArContractTable contract_;
    QORPersonTable deceased_;
    QORProfessionalTable director_;
    bool open_ = false;
    bool deceasedFound_ = false;
    bool directorFound_ = false;
};
