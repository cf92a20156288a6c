#include "editors/Erplacescombodlg.h"
#include "platform/component/ClassRegistry.h"
#include "printing/Qorenvelopebutton.h"
#include "printing/Qorletter.h"
#include "records/Qorertable.h"
#include "records/Qorplacestable.h"

ERPlacesComboDlg::ERPlacesComboDlg(QObject* owner) : ERComboDlg(owner) {}

void ERPlacesComboDlg::PrepareBook(QORBondTable& table, const std::function<void(bool)>& allowFilterChange)
{
    if (FilterSelections)
        table.SetBond(LookFor.isEmpty() ? ErTable()->GetBond() : LookFor);
    allowFilterChange(!FilterSelections);
    table.SetFiltered(FilterSelections);
    table.SetIndexName(QStringLiteral("ID"));
    table.FindInt(LinkedId());
    table.SetIndexName(QStringLiteral("Name"));
}

void ERPlacesComboDlg::WireEnvelope(QORLetter& letter)
{
    letter.EnvelopeButton->SetReturnAddressTable(letter.TableFH());
    letter.EnvelopeButton->SetAddresseeLoopTable(letter.Loop2Table());
    letter.EnvelopeButton->SetAddresseeTable(letter.TableAddress());
}

namespace Erplacescombodlg {
void Register() { qor::RegisterComponents<ERPlacesComboDlg>(qor::palette::Combos); }
}  // namespace Erplacescombodlg
QOR_REGISTER_UNIT(Erplacescombodlg::Register);
