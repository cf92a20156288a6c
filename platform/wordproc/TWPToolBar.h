#pragma once
// The toolbar of a word-processing control: font name, size and colour, bold, italic and
// underline, the four paragraph alignments, print and print setup, zoom, the clipboard, select
// all, find and replace. Every change goes to the control's selection (or what is typed next)
// after the control has been told that its text changes. Dialogs go through the UI services.
// Its buttons stand in three rows, so that all of them show in an editor window a little over
// 600 pixels wide.
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QFontComboBox;
class QToolBar;

namespace qor {
class WPRichText;
}

enum TWPToolAction : int {
    wptBold, wptItalic, wptUnderline, wptAlignLeft, wptAlignCenter, wptAlignRight, wptAlignBlock,
    wptColor, wptPrint, wptPrintSetup, wptZoomIn, wptZoomOut, wptCopy, wptCut, wptPaste,
    wptSelectAll, wptFind, wptReplace,
};

class TWPToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TWPToolBar(QWidget* parent = nullptr);

    qor::WPRichText* Editor() const { return editor_; }
    void SetEditor(qor::WPRichText* editor);
    QAction* Action(TWPToolAction action) const;
    QFontComboBox* FontNames() const { return fontNames_; }
    QComboBox* FontSizes() const { return fontSizes_; }
    // The rows of buttons, top down.
    QList<QToolBar*> Rows() const { return rows_; }

    // The control's current attribute shown in the font lists.
    void ShowCurrentAttributes();

private:
    QToolBar* AddRow();
    void AddAction(QToolBar* row, TWPToolAction id, const QString& text, void (TWPToolBar::*handler)());
    bool Changing();
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void AlignLeft();
    void AlignCenter();
    void AlignRight();
    void AlignBlock();
    void ChooseColor();
    void SetFontName(const QString& name);
    void SetFontSize(const QString& size);
    void Print();
    void PrintSetup();
    void ZoomIn();
    void ZoomOut();
    void Copy();
    void Cut();
    void Paste();
    void SelectAll();
    void Find();
    void Replace();

    QPointer<qor::WPRichText> editor_;
    QList<QAction*> actions_;
    QList<QToolBar*> rows_;
    QFontComboBox* fontNames_ = nullptr;
    QComboBox* fontSizes_ = nullptr;
    bool showing_ = false;
};
