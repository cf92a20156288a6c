#pragma once
// A fixed text of the form in a TrueType font, justified in its box and optionally rotated; its
// box's bottom edge is the text's baseline on paper. The base of the data elements, the lists
// and the user text, which all print through it.
#include "designer/TDoc.h"

class TFont;

class TDocText : public TDoc {
    Q_OBJECT
    Q_PROPERTY(TFont* TTFont READ TTFont WRITE SetFont)
    Q_PROPERTY(DocEnums::QorDocJustification Justify READ Justify WRITE SetJustify)
    Q_PROPERTY(DocEnums::OrientationType Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(QColor Background READ Background WRITE SetBackground)
public:
    explicit TDocText(QObject* owner = nullptr);

    // The font of the last selected text element; new text elements start with a copy.
    static inline TFont* LastFont = nullptr;

    TFont* TTFont() const { return font_; }
    // Takes a copy of the font; nothing for null.
    void SetFont(TFont* font);
    QorDocJustification Justify() const { return justify_; }
    void SetJustify(QorDocJustification justify);
    OrientationType Orientation() const { return orientation_; }
    void SetOrientation(OrientationType orientation) { orientation_ = orientation; }
    void SetText(const QString& text) override;
    int Rotation() const { return rotation_; }
    void SetRotation(int degrees) { rotation_ = degrees; }
    // Any colour but white prints the text white on a black box.
    QColor Background() const { return background_; }
    void SetBackground(const QColor& color) { background_ = color; }

    void SetXY(int x, int y);
    void SetHeightToFont();
    // The text's printed width, in dots.
    void SetWidthToText();
    void SetXYtoFont(int x, int y);
    // The printed height of the font, in dots.
    int FontHeightDots() const;

    void SetSelected(bool selected) override;
    void SavePCL(TPCLFile* pcl) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    void Paint() override;
    // Prints the given text as this element prints its own.
    void PrintTextAs(TBaseReport* report, const QString& text);
    static bool PrintsText(PrintWhatStuff what) { return what == AllStuff || what == BackgroundStuff; }
    // The text's width on the element's canvas, in pixels.
    int CanvasTextWidth(const QString& text);

private:
    void ShowSizeLabels();
    void FitToText();

    TFont* font_ = nullptr;
    QorDocJustification justify_ = JustifiedLeft;
    OrientationType orientation_ = orPortrait;
    int rotation_ = 0;
    QColor background_ = QColor(Qt::white);
};
