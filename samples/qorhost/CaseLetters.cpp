#include "CaseLetters.h"
#include "CaseContract.h"
#include "platform/db/TField.h"
#include "platform/rtl/Variant.h"
#include "printing/Qorletter.h"

namespace {

// A table on the row with the ID; false when it does not open or has no such row.
bool StandOnId(QORTable& table, const TField* id) {
    return id && !id->IsNull() && table.Open() && table.Locate(table.IDFieldName, Variant(id->AsInteger()));
}

}  // namespace

bool CaseLetterTables::Open(const QString& caseNumber) {
    open_ = OpenCaseContractAlone(contract_, caseNumber);
    if (!open_) return false;
    deceasedFound_ = StandOnId(deceased_, contract_.FindField(contract_.DeceasedIDFieldName));
    directorFound_ = StandOnId(director_, contract_.FindField(contract_.DirectorIDFieldName));
    return true;
}

void CaseLetterTables::Bind(QORLetter& letter, QORTable& addressee) {
    letter.SetTableAddress(&addressee);
    if (!open_) return;
    letter.SetTableContract(&contract_);
    // A name of another row would be worse than none.
    if (deceasedFound_) letter.SetTableDeceased(&deceased_);
    if (directorFound_) letter.SetTableDirector(&director_);
}
