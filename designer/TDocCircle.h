#pragma once
// A filled quarter disc, or a whole disc: printed black, drawn in the designer as its outline
// in a square box.
#include "designer/TDocShape.h"

class TDocCircle : public TDocShape {
    Q_OBJECT
    Q_PROPERTY(DocEnums::QuadrantEnum Quadrant READ Quadrant WRITE SetQuadrant)
public:
    explicit TDocCircle(QObject* owner = nullptr);

    QuadrantEnum Quadrant() const { return quadrant_; }
    void SetQuadrant(QuadrantEnum quadrant);

    void PaintHere(TCanvas* canvas) override;
    void SetControlsOn(bool on) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    void Paint() override;

private:
    QuadrantEnum quadrant_ = UpperLeft;
};
