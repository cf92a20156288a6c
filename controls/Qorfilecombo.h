#pragma once
// A combo listing the names of the files of one folder that match a mask. The list is read
// anew each time it drops down, and OnChange is raised only for the change that follows a
// drop-down (the pick from the list), not for typing.
#include "controls/Qordbcombobox.h"

class QORFileCombo : public QORDBComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Path READ Path WRITE SetPath)
    Q_PROPERTY(QString Mask READ Mask WRITE SetMask)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit QORFileCombo(QObject* owner = nullptr);

    QString Path() const { return path_; }
    void SetPath(const QString& path) { path_ = path; }
    QString Mask() const { return mask_; }
    void SetMask(const QString& mask) { mask_ = mask; }

    void Populate();
    // The folder joined with the chosen name.
    QString GetFullName() const;
    // Asks for a name to save under in Path; true when accepted, and Text is then the name.
    bool ExecuteSaveDialog();

    void DropDown() override;
    void Change() override;
    void CloseUp(bool accept) override;

private:
    QString path_;
    QString mask_ = QStringLiteral("*.*");
    bool dropped_ = false;
};
