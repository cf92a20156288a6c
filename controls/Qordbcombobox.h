#pragma once
// The base of the system's combo boxes: a pick from the list is written into the bound field
// at once, Delete empties the text, the list can be stepped from code, and the object of the
// current item can be read and chosen.
#include "platform/dbcontrols/TwwDBComboBox.h"

class QORDBComboBox : public TwwDBComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED true)
public:
    explicit QORDBComboBox(QObject* owner = nullptr);

    void CloseUp(bool accept) override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

    QObject* GetSelectedObject() const;
    void SetSelectedObject(QObject* object);
    void Next();
    void Prior();
};
