#pragma once
// A data element that prints the picture stored in a blob field, stretched to the element's
// height with its proportions kept. It prints with the form's background.
#include "designer/TDocData.h"
#include "platform/graphics/TBitmap.h"

class TDocDbPic : public TDocData {
    Q_OBJECT
    Q_PROPERTY(TBitmap Bitmap READ Bitmap WRITE SetBitmap)
public:
    explicit TDocDbPic(QObject* owner = nullptr) : TDocData(owner) {}

    // The last printed picture.
    const TBitmap& Bitmap() const { return bitmap_; }
    void SetBitmap(const TBitmap& bitmap) { bitmap_ = bitmap; }

    // The width the picture prints at: the element's height times the picture's proportions.
    int PrintedWidth() const;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TBitmap bitmap_;
};
