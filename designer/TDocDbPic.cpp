/*
 * Loads the picture from the element's blob field when it prints, keeps it in bitmap_, and draws
 * it at the element's height; PrintedWidth works from bitmap_, so the picture has to be stored
 * before the width is asked for.
 */
#include "designer/TDocDbPic.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TBlobField.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"

int TDocDbPic::PrintedWidth() const {
    if (bitmap_.Empty() || bitmap_.Height() == 0) return Width();
    // A 400 by 200 picture in an element 100 dots high prints 200 dots wide.
    return int(double(bitmap_.Width()) / bitmap_.Height() * Height());
}

void TDocDbPic::Print(TBaseReport* report, PrintWhatStuff what) {
    TField* field = DataField();
    if (field && !field->IsBlob()) {
        qor::ui().ShowMessage(QStringLiteral("fieldname: ") + field->Name() + QStringLiteral("is not a blob"));
        return;
    }
    if (!report || !field || !PrintsText(what)) return;
    QImage picture;
    if (!field->IsNull()) picture.loadFromData(qobject_cast<TBlobField*>(field)->AsBytes());
    // A null field or bytes that do not decode leave an empty bitmap here, which also drops the
    // picture of the record printed before.
    bitmap_ = TBitmap(picture);
    if (bitmap_.Empty()) return;
    const double right = (OffsetX1() + PrintedWidth()) / DotsPerInch;
    report->PrintBitmapRect(OffsetX1inches(), OffsetY1inches(), right, OffsetY2inches(), bitmap_.Image);
}

void TDocDbPic::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbRight) {
        qor::ui().ShowMessage(QStringLiteral("right click"));
        return;
    }
    TDocData::MouseDown(button, shift, x, y);
}

namespace TDocDbPicUnit {
void Register() { qor::RegisterComponents<TDocDbPic>(qor::palette::Samples); }
}  // namespace TDocDbPicUnit
QOR_REGISTER_UNIT(TDocDbPicUnit::Register);
