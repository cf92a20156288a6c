/*
 * Copies the part of the shared reference picture that lies under the element into the element's
 * own bitmap. Save and Print take a fresh copy before they use it. SavePCL works from the copy
 * already held, so it writes nothing until one has been taken or set.
 */
#include "designer/TDocClip.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TImage.h"
#include "platform/report/TBaseReport.h"
#include "qorfiles/TPCLFile.h"

void TDocClip::ClipFromReference(TImage* image) {
    if (!image) return;
    QImage clip(qMax(1, Width()), qMax(1, Height()), QImage::Format_RGB32);
    clip.fill(Qt::white);
    // An empty picture clears the old clip, whereas a null image leaves it as it was.
    if (image->Picture().Empty()) {
        bitmap_ = TBitmap();
        return;
    }
    TCanvas canvas(&clip);
    canvas.CopyRect(TRect{0, 0, Width(), Height()}, *image->Canvas(), TRect{Left(), Top(), GetRight(), GetBottom()});
    bitmap_ = TBitmap(clip);
}

void TDocClip::Save(qor::ComponentWriter& stream) {
    ClipFromReference(ReferenceImage);
    TDoc::Save(stream);
}

void TDocClip::SavePCL(TPCLFile* pcl) {
    if (!pcl || bitmap_.Empty()) return;
    QImage picture = bitmap_.Image;
    const TCanvas canvas(&picture);
    pcl->Goto(OffsetX1(), OffsetY1());
    pcl->CanvasToRaster(&canvas, 0, 0, Width(), Height(), QColor(Qt::white));
}

void TDocClip::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || (what != AllStuff && what != BackgroundStuff)) return;
    ClipFromReference(ReferenceImage);
    if (bitmap_.Empty()) return;
    report->PrintBitmapRect(OffsetX1inches(), OffsetY1inches(), OffsetX2inches(), OffsetY2inches(), bitmap_.Image);
}

namespace TDocClipUnit {
void Register() { qor::RegisterComponents<TDocClip>(qor::palette::Extra); }
}  // namespace TDocClipUnit
QOR_REGISTER_UNIT(TDocClipUnit::Register);
