#pragma once
// The ruler of a word-processing control, in centimetres: a tab selector (left, centre,
// right), the tab stops and the indents of the caret's paragraph. A click on the scale sets a
// tab stop of the selected kind there; dragging an indent marker sets that indent. Changes go
// to the selected paragraphs after the control has been told that its text changes. The scale
// follows the control's zoom and stands over its page as the control scrolls.
#include "platform/wordproc/TWPSetModeControl.h"
#include <QPointer>
#include <QWidget>

class QPainter;

namespace qor {
class WPRichText;
}

class TWPRuler : public QWidget {
    Q_OBJECT
public:
    explicit TWPRuler(QWidget* parent = nullptr);

    qor::WPRichText* Editor() const { return editor_; }
    void SetEditor(qor::WPRichText* editor);

    TTabKind TabKind() const { return tabKind_; }
    void SetTabKind(TTabKind kind);
    // The selector's click: left, centre, right, then left again.
    void NextTabKind();
    // Positions in centimetres from the page's left margin (indents from their own edges).
    void AddTabAt(double centimetres);
    void SetLeftIndent(double centimetres);
    void SetFirstIndent(double centimetres);
    void SetRightIndent(double centimetres);

    // Widget pixels of the ruler from the editor's page.
    double PixelOfCentimetre(double centimetres) const;
    double CentimetreOfPixel(double x) const;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Marker { None, Left, First, Right };
    bool Changing();
    Marker MarkerAt(double x) const;
    double PixelsPerCentimetre() const;
    double MarginPixels() const;
    double PageLeft() const;
    double TextWidthCentimetres() const;
    void PaintPage(QPainter& painter) const;

    QPointer<qor::WPRichText> editor_;
    TTabKind tabKind_ = tkLeft;
    Marker dragging_ = Marker::None;
};
