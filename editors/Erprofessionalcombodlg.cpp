/*
 * Runs the choice of a professional for one Er row in the same order as the places combo: check,
 * event, book, write, post. It borrows PrepareBook and WireEnvelope, and of the letter's tables it
 * sets only the addressee.
 */
#include "editors/Erprofessionalcombodlg.h"
#include "editors/Professionaleditform.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TField.h"
#include "printing/Qorletter.h"
#include "records/Qorertable.h"
#include "records/Qorprofessionaltable.h"
#include <memory>

ERProfessionalComboDlg::ERProfessionalComboDlg(QObject* owner) : ERPlacesComboDlg(owner) {}

void ERProfessionalComboDlg::DropDown()
{
    if (!ValidityCheck())
        return;
    if (BeforeCustomDlg)
        BeforeCustomDlg(this);
    auto editor = std::make_unique<TProfessionalEdit>(this);
    QORProfessionalTable* professional = editor->Professional;
    PrepareBook(*professional, [&editor](bool allow) { editor->SetAllowFilterChange(allow); });
    // The dependent table is only a fallback; an address table the letter already has is kept.
    if (!editor->Letter->TableAddress())
        editor->Letter->SetTableAddress(GetDependentTable());
    WireEnvelope(*editor->Letter);
    if (editor->ShowModal() == mrOk && !professional->Eof()) {
        QORErTable* er = ErTable();
        er->Edit();
        er->SetPerson(professional, false);
        er->SetDeceased(GetDeceasedTable());
        // Read from the Er row rather than the book, so it must come after SetPerson.
        const TField* name = er->FindField(QStringLiteral("PersonName"));
        SetText(name ? name->DisplayText() : QString());
        PostPick();
    } else {
        UndoPick();
    }
    editor.reset();
    // Skips both parent combos, whose own DropDown would open another book.
    TwwDBComboDlg::DropDown();
}

namespace Erprofessionalcombodlg {
void Register() { qor::RegisterComponents<ERProfessionalComboDlg>(qor::palette::Combos); }
}  // namespace Erprofessionalcombodlg
QOR_REGISTER_UNIT(Erprofessionalcombodlg::Register);
