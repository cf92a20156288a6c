#pragma once
// A quarter arc: the quarter of the ellipse centred on the box's opposite corner, with the
// box's width and height as radii.
#include "designer/TDocShape.h"

class TDocArc : public TDocShape {
    Q_OBJECT
    Q_PROPERTY(DocEnums::QuadrantEnum Quadrant READ Quadrant WRITE SetQuadrant)
public:
    explicit TDocArc(QObject* owner = nullptr);

    QuadrantEnum Quadrant() const { return quadrant_; }
    void SetQuadrant(QuadrantEnum quadrant);

    void PaintHere(TCanvas* canvas) override;
    void SetControlsOn(bool on) override;
    void SavePCL(TPCLFile* pcl) override { SavePCLFromOrigin(pcl); }
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    void Paint() override;

private:
    QuadrantEnum quadrant_ = UpperLeft;
};
