/*
 * Passes printing on to the text base only while PrintPreview is 0, so in other modes a remark
 * leaves nothing on the report; its constructor sets bold green.
 */
#include "designer/TDocRemark.h"
#include "platform/component/ClassRegistry.h"
#include "platform/graphics/TFont.h"

TDocRemark::TDocRemark(QObject* owner) : TDocText(owner) {
    TTFont()->SetColor(QColor(0x00, 0x80, 0x00));
    TTFont()->SetStyle(TFontStyles{fsBold});
}

void TDocRemark::Print(TBaseReport* report, PrintWhatStuff what) {
    if (PrintPreview == 0) TDocText::Print(report, what);
}

namespace TDocRemarkUnit {
void Register() { qor::RegisterComponents<TDocRemark>(qor::palette::Extra); }
}  // namespace TDocRemarkUnit
QOR_REGISTER_UNIT(TDocRemarkUnit::Register);
