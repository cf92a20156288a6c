#pragma once
// The base of arcs, discs and diagonal lines. A shape paints its figure through PaintHere on
// a given canvas and is written to PCL as a raster of that drawing. The canvas pen width sets
// the width of its lines; Thickness keeps the same value for the property panel and streams.
#include "designer/TDoc.h"

class TDocShape : public TDoc {
    Q_OBJECT
    Q_PROPERTY(int Thickness READ Thickness WRITE SetThickness)
public:
    explicit TDocShape(QObject* owner = nullptr) : TDoc(owner) {}

    int Thickness() const { return thickness_; }
    void SetThickness(int thickness);

    void ChangeWidth(int width) override { SetThickness(width); }
    void SetControlsOn(bool on) override;
    void SavePCL(TPCLFile* pcl) override;

    // Pen and brush, the one-pixel border, then the figure of the class.
    virtual void PaintHere(TCanvas* canvas);

protected:
    void Paint() override;
    // The border alone: in the pen colour when selected, in the brush colour otherwise.
    void PaintShapeBorder(TCanvas& canvas);
    // Half the pen width, rounded up: how far a figure keeps inside the box.
    int PenInset() { return (Canvas()->Pen.Width + 1) / 2; }
    // The PCL raster taken with the element at the page's origin, then put back.
    void SavePCLFromOrigin(TPCLFile* pcl);

private:
    int thickness_ = 0;
};
