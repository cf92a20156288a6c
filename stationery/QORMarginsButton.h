#pragma once
// A button that keeps the four margins of a card panel, in inches, and lets the user edit them
// in the "Panel Margins" dialog before its own click runs.
#include "controls/BusyButton.h"
#include "foundation/RectFloat.h"

class QORMarginsButton : public BusyButton {
    Q_OBJECT
    Q_PROPERTY(float MarginTop MEMBER MarginTop)
    Q_PROPERTY(float MarginLeft MEMBER MarginLeft)
    Q_PROPERTY(float MarginRight MEMBER MarginRight)
    Q_PROPERTY(float MarginBottom MEMBER MarginBottom)
public:
    explicit QORMarginsButton(QObject* owner = nullptr);

    float MarginTop = 0.25f;
    float MarginLeft = 0.25f;
    float MarginRight = 0.25f;
    float MarginBottom = 0.25f;

    // The dialog first (OK takes its values), then the button's own click, so that OnClick
    // sees the new margins.
    void Click() override;
    RectFloat MakeRectFloat() const;
};
