#pragma once
// A picture control. Its Canvas is the picture's own, so pixels are read (and drawn) on the
// picture, not on the screen. A transparent picture leaves what lies below it visible wherever
// its pixels have the colour of its bottom-left pixel.
#include "platform/component/TGraphicControl.h"
#include "platform/graphics/TBitmap.h"

class TImage : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(TBitmap Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TImage(QObject* owner = nullptr);

    const TBitmap& Picture() const { return picture_; }
    void SetPicture(const TBitmap& picture);
    // Reads the picture; on failure the control keeps its picture and message says why.
    bool LoadFromFile(const QString& path, QString* message = nullptr);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    TCanvas* Canvas() override { return &pictureCanvas_; }

protected:
    void Paint() override;

private:
    QImage Shown() const;

    TBitmap picture_;
    TCanvas pictureCanvas_;
    bool transparent_ = false;
};
