#include "designer/TDocLoopList.h"
#include "data/QORTable.h"
#include "foundation/Qorfieldformat.h"
#include "foundation/SupportTelephone.h"
#include "platform/db/TField.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"

QORTable* TDocLoopList::LoopTable() const { return loopTable_; }

void TDocLoopList::SetLoopTable(QORTable* table) { loopTable_ = table; }

void TDocLoopList::TakeDateMask(TField* field, QString& mask) {
    if (field && field->DataType() == ftDate && mask.isEmpty()) mask = DateMask;
}

void TDocLoopList::SetField2(TField* field) {
    field2_ = field;
    TakeDateMask(field, mask2_);
}

void TDocLoopList::SetRightColField(TField* field) { SetField2(field); }

void TDocLoopList::SetExtraField(int index, TField* field) {
    extra_[index].field = field;
    TakeDateMask(field, extra_[index].mask);
}

QString TDocLoopList::WithSupportText(const QString& message) {
    return message + QStringLiteral(" Please call technical support at ") + qor::SupportTelephone() +
           QStringLiteral(" and have the text of this message ready.");
}

void TDocLoopList::StartLines(TBaseReport* report) {
    report->AssignFont(TTFont()->Font(), TTFont()->Color());
    report->AdjustLine();
    report->SetYPos(OffsetY1inches());
}

void TDocLoopList::PrintRecordLines(TBaseReport* report) {
    report->NewLine();
    PrintField(report, DataField(), PrintMask(), Justify());
    PrintField(report, field2_, mask2_, JustifiedRight);
    for (const ExtraLine& line : extra_) {
        if (!line.field || line.field->DisplayText().trimmed().isEmpty()) continue;
        report->NewLine();
        report->PrintLeft(QStringLiteral("  ") + QorFormat(line.field, line.mask), OffsetX1inches());
    }
}
