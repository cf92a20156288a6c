#pragma once
// A label followed by a blank line to fill in, from after the label to the box's right edge.
#include "designer/TDocText.h"

class TDocLabeledBlank : public TDocText {
    Q_OBJECT
    Q_PROPERTY(int Thickness READ Thickness WRITE SetThickness)
public:
    explicit TDocLabeledBlank(QObject* owner = nullptr) : TDocText(owner) {}

    // The blank line's thickness, in dots.
    int Thickness() const { return thickness_; }
    void SetThickness(int thickness);

    void SetControlsOn(bool on) override;
    void ChangeWidth(int width) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    void Paint() override;

private:
    int thickness_ = 0;
};
