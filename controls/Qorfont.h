#pragma once
// How one kind of report text is printed: a font, a horizontal and a vertical justification,
// and the lines of its box. Linked to a font picker on a dialog, the picker's font is the one
// in force.
#include "platform/component/TPersistent.h"
#include "platform/report/ReportTypes.h"
#include "controls/Qorfontcombodlg.h"
#include <QPointer>
#include <cstdint>

class QORFontComboDlg;
class TFont;
Q_MOC_INCLUDE("controls/Qorfontcombodlg.h")
Q_MOC_INCLUDE("platform/graphics/TFont.h")

class QORFont : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QORFontComboDlg* FontCombo READ FontCombo WRITE SetFontCombo)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(int Justify READ JustifyNumber WRITE SetJustifyNumber)
    Q_PROPERTY(int JustifyVert READ JustifyVertNumber WRITE SetJustifyVertNumber)
    Q_PROPERTY(int BoxLines READ BoxLines WRITE SetBoxLines)
public:
    explicit QORFont(QObject* parent = nullptr);
    ~QORFont() override;

    // Not owned; forgotten when the picker goes.
    QORFontComboDlg* FontCombo() const { return fontCombo_; }
    void SetFontCombo(QORFontComboDlg* combo) { fontCombo_ = combo; }
    // Owned, "Arial" after construction.
    TFont* Font() const { return font_; }
    // Copies the font; a null font changes nothing.
    void SetFont(const TFont* font);
    // The picker's font while one is linked, else the own font.
    TFont* GetActiveFont() const;

    TPrintJustify Justify() const { return justify_; }
    void SetJustify(TPrintJustify value) { justify_ = value; }
    TPrintJustifyVert JustifyVert() const { return justifyVert_; }
    void SetJustifyVert(TPrintJustifyVert value) { justifyVert_ = value; }
    // A combination of the TBoxLines bits.
    int BoxLines() const { return boxLines_; }
    void SetBoxLines(int lines) { boxLines_ = uint8_t(lines & blAll); }

    // From a QORFont: font, justifications and box lines (not the picker, not a text). From a
    // TFont: the font. Any other source changes nothing.
    void Assign(const TPersistent* source) override;

private:
    int JustifyNumber() const { return justify_; }
    void SetJustifyNumber(int value) { justify_ = TPrintJustify(value); }
    int JustifyVertNumber() const { return justifyVert_; }
    void SetJustifyVertNumber(int value) { justifyVert_ = TPrintJustifyVert(value); }

    QPointer<QORFontComboDlg> fontCombo_;
    TFont* font_ = nullptr;
    TPrintJustify justify_ = pjLeft;
    TPrintJustifyVert justifyVert_ = pjTop;
    uint8_t boxLines_ = blNone;
};
