/*
 * Puts the text of a memo field on a report as rich text by way of a temporary QTextDocument, and
 * registers the element class for the palette.
 */
#include "designer/TDocMemo.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TField.h"
#include "platform/report/TBaseReport.h"
#include "platform/richtext/RichText.h"
#include <QTextDocument>

namespace {
bool DocMemoIsMemoField(const TField* field) {
    if (!field) return false;
    const TFieldType type = field->DataType();
    return type == ftMemo || type == ftFmtMemo || type == ftWideMemo;
}
}  // namespace

void TDocMemo::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsData(what) || !DocMemoIsMemoField(DataField())) return;
    // DebugOn overrides ToBePrinted only; a missing report or a field that is no memo has already
    // ended the call.
    if (!DebugOn && !ToBePrinted()) return;
    report->SetYPos(OffsetY1inches());
    report->NewLine();
    QTextDocument memo;
    qor::SetDocumentRtf(memo, qor::RtfBytesOfText(DataField()->AsString()));
    report->PrintRichText(memo, OffsetX1inches(), OffsetX2inches());
}

namespace TDocMemoUnit {
void Register() { qor::RegisterComponents<TDocMemo>(qor::palette::Extra); }
}  // namespace TDocMemoUnit
QOR_REGISTER_UNIT(TDocMemoUnit::Register);
