#pragma once
// A self-maintaining pick list: the entries of one list type of the shared "DropDown" table.
// The combo makes its own table on first use; a value typed that the list lacks is added to
// the list, and a right click opens the list's maintenance form.
#include "platform/dbcontrols/TwwDBLookupCombo.h"

class QORDropDownCombo : public TwwDBLookupCombo {
    Q_OBJECT
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
public:
    explicit QORDropDownCombo(QObject* owner = nullptr);

    // The list type. A table already made keeps the type it was made with.
    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }

    // Makes the list table when there is none yet and opens it.
    void MakeDropDownTable();
    // Adds one entry to the list (no check for one already there).
    void AddItem(const QString& text);

    void DoEnter() override;
    void DoExit() override;
    void DropDown() override;
    void CloseUp(bool accept) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

private:
    void WriteDataField();

    QString filter_;
};
