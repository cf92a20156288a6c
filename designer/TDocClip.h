#pragma once
// A clip of the page's background picture: the part under the element, taken when the page is
// saved or printed, printed as a picture and written to PCL as a raster.
#include "designer/TDoc.h"
#include "platform/graphics/TBitmap.h"

class TDocClip : public TDoc {
    Q_OBJECT
    Q_PROPERTY(TBitmap Bitmap READ Bitmap WRITE SetBitmap)
public:
    explicit TDocClip(QObject* owner = nullptr) : TDoc(owner) {}

    const TBitmap& Bitmap() const { return bitmap_; }
    void SetBitmap(const TBitmap& bitmap) { bitmap_ = bitmap; }
    // The bitmap becomes the picture's area under the element; nothing without a picture.
    void ClipFromReference(TImage* image);

    void Save(qor::ComponentWriter& stream) override;
    void SavePCL(TPCLFile* pcl) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

private:
    TBitmap bitmap_;
};
