#pragma once
// A vertical rule: a horizontal rule turned upright, grabbed only at its top and bottom.
#include "designer/TDocHLine.h"

class TDocVLine : public TDocHLine {
    Q_OBJECT
public:
    explicit TDocVLine(QObject* owner = nullptr);

    void ChangeWidth(int width) override;

protected:
    RuleAxes Axes() const override;
    void DrawPiece(TBaseReport* report, const RuleAxes& axes, double from, double to) const override;
    int RuleZone(int zone) const override;
    int RuleLength() const override { return Height(); }
    int ShortRuleZone(int x, int y) const override;
    int ThicknessDots() const override { return Width(); }
};
