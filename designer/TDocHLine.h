#pragma once
// A horizontal rule, solid, dashed or dotted. It is grabbed only to be moved or stretched at its
// ends; its height is its thickness.
#include "designer/TDocBlock.h"

class TDocHLine : public TDocBlock {
    Q_OBJECT
    Q_PROPERTY(bool Dashes READ Dashes WRITE SetDashes)
    Q_PROPERTY(bool Dots READ Dots WRITE SetDots)
public:
    explicit TDocHLine(QObject* owner = nullptr);

    bool Dashes() const { return dashes_; }
    void SetDashes(bool dashes) { dashes_ = dashes; }
    bool Dots() const { return dots_; }
    void SetDots(bool dots) { dots_ = dots; }

    int Location(int x, int y) override;
    void ChangeWidth(int width) override;
    void SetControlsOn(bool on) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    // The rule's length and thickness run along these axes.
    struct RuleAxes {
        double start, end;          // along the rule, inches
        double across1, across2;    // across it
        double thickness;           // inches
    };
    virtual RuleAxes Axes() const;
    virtual void DrawPiece(TBaseReport* report, const RuleAxes& axes, double from, double to) const;
    // The zone of the base element turned into the rule's own.
    virtual int RuleZone(int zone) const;
    virtual int RuleLength() const { return Width(); }
    // The second test of a short rule: the far end stretches, anything else moves.
    virtual int ShortRuleZone(int x, int y) const;
    virtual int ThicknessDots() const { return Height(); }

    float DashLength = 0.06f;
    float DashStep = 0.08f;

private:
    bool dashes_ = false;
    bool dots_ = false;
};
