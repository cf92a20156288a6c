/*
 * Keeps the direction of a diagonal as its one value, read by painting, printing and the
 * designer's controls, while PCL output goes through SavePCLFromOrigin.
 */
#pragma once
// A diagonal line from one corner of its box to the opposite one.
#include "designer/TDocShape.h"

class TDocDLine : public TDocShape {
    Q_OBJECT
    Q_PROPERTY(DocEnums::DiagonalDirection Direction READ Direction WRITE SetSlant)
public:
    explicit TDocDLine(QObject* owner = nullptr) : TDocShape(owner) {}

    DiagonalDirection Direction() const { return direction_; }
    // Invalidates the element, so that the designer redraws the line the new way.
    void SetSlant(DiagonalDirection direction);

    void PaintHere(TCanvas* canvas) override;
    void SetControlsOn(bool on) override;
    void SavePCL(TPCLFile* pcl) override { SavePCLFromOrigin(pcl); }
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    void Paint() override;

private:
    DiagonalDirection direction_ = FromUpperRight;
};
