#pragma once
// A solid block of the form: a rectangle filled black (or with a shading in PCL) and printed in
// its BlockColor on the report. The base of arrowheads and rules.
#include "designer/TDoc.h"
#include "qorfiles/TPCLFile.h"

class TDocBlock : public TDoc {
    Q_OBJECT
    Q_PROPERTY(TPCLFile::ShadingEnum Shading READ Shading WRITE SetShading)
    Q_PROPERTY(QColor BlockColor READ BlockColor WRITE SetBlockColor)
public:
    explicit TDocBlock(QObject* owner = nullptr);

    ShadingEnum Shading() const { return shading_; }
    void SetShading(ShadingEnum shading);
    QColor BlockColor() const { return blockColor_; }
    void SetBlockColor(const QColor& color) { blockColor_ = color; }
    // Lets the user choose BlockColor, starting at the current one.
    void ChooseColorA();

    void SetPenAndBrush(TCanvas* canvas) override;
    void SetControlsOn(bool on) override;
    void SavePCL(TPCLFile* pcl) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    // The report's pen and brush in BlockColor, solid.
    void UseBlockPenAndBrush(TBaseReport* report) const;
    static bool PrintsBackground(PrintWhatStuff what) { return what == AllStuff || what == BackgroundStuff; }

private:
    ShadingEnum shading_ = shBlack;
    QColor blockColor_ = QColor(Qt::black);
};
