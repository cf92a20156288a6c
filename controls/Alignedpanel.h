#pragma once
// A panel that keeps itself placed inside its parent (left, centre or right; top, middle or
// bottom) and places itself again whenever it paints, so that a centred button bar stays
// centred when its dialog is resized.
#include "foundation/Qorlayout.h"
#include "platform/component/TPanel.h"

class TAlignedPanel : public TPanel {
    Q_OBJECT
    Q_PROPERTY(QorLayoutEnums::QorHorizontalAlignment AlignHorz READ AlignHorz WRITE SetAlignHorz)
    Q_PROPERTY(QorLayoutEnums::QorVerticalAlignment AlignVert READ AlignVert WRITE SetAlignVert)
public:
    explicit TAlignedPanel(QObject* owner = nullptr);

    QorHorizontalAlignment AlignHorz() const { return alignHorz_; }
    // Stores the alignment and places the panel at once.
    void SetAlignHorz(QorHorizontalAlignment value);
    QorVerticalAlignment AlignVert() const { return alignVert_; }
    void SetAlignVert(QorVerticalAlignment value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QorHorizontalAlignment alignHorz_ = haNone;
    QorVerticalAlignment alignVert_ = vaNone;
};
