#pragma once
// A lookup combo over a lookup table the form assigns. A value typed that the list lacks is
// added to the list at close-up; a right click opens the list's maintenance form. The lookup
// table is open only while the combo has the focus or its list is down.
#include "platform/dbcontrols/TwwDBLookupCombo.h"

class QORDBLookupCombo : public TwwDBLookupCombo {
    Q_OBJECT
public:
    explicit QORDBLookupCombo(QObject* owner = nullptr);
    ~QORDBLookupCombo() override;

    void Loaded() override;
    void DoEnter() override;
    void DoExit() override;
    void DropDown() override;
    void CloseUp(bool accept) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

private:
    // Shows the missing-table message when there is no lookup table; otherwise opens it.
    bool OpenLookupTable();
    void AddTypedValue();
};
