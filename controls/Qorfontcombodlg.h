#pragma once
// A font picker: its button opens the font dialog with a colour button, and the chosen font
// becomes the combo's own font (shown in it), optionally described in its text ("Arial 8").
#include "platform/dbcontrols/TwwDBComboDlg.h"

class TFont;
Q_MOC_INCLUDE("platform/graphics/TFont.h")

class QORFontComboDlg : public TwwDBComboDlg {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ShowFontName READ ShowFontName WRITE SetShowFontName)
    Q_PROPERTY(bool ShowFontSize READ ShowFontSize WRITE SetShowFontSize)
public:
    explicit QORFontComboDlg(QObject* owner = nullptr);

    // Owned; the control shows it.
    TFont* Font() const { return font_; }
    void SetFont(const TFont* font);
    bool ShowFontName() const { return showFontName_; }
    void SetShowFontName(bool value) { showFontName_ = value; }
    bool ShowFontSize() const { return showFontSize_; }
    void SetShowFontSize(bool value) { showFontSize_ = value; }

    // Runs the font dialog on the combo's font; OnCustomDlg follows only an accepted choice.
    void DropDown() override;
    // Takes the font and its colour, keeping the combo's size when ShowFontSize is off. A null
    // font is ignored.
    void AssignFont(const TFont* font);

private:
    void ShowFont();

    TFont* font_ = nullptr;
    bool showFontName_ = false;
    bool showFontSize_ = true;
};
