#pragma once
// The form on which a supervisor picks a user, ticks the user's permissions and sets the
// user's password. It edits the picked user on its own: the session's current user and the
// password digest in memory stay those of whoever logged on. Lock shows the form read-only;
// while locked nothing is written.
#include "platform/component/TForm.h"
#include "records/QorPermission.h"
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QORFileCombo;
class QorFormStateIni;
class QorPasswordEdit;
class QorPermissionComponent;
class TBitBtn;

class TPermissionsEdit : public TForm {
    Q_OBJECT
public:
    explicit TPermissionsEdit(QObject* owner = nullptr);

    int HelpContext() const { return 380; }

    void ReadCheckBoxes();
    void WriteCheckBoxes();
    void SaveButtonClick(QObject* sender);
    void FileComboCloseUp(QORFileCombo* combo, bool accepted);
    void NoneButtonClick(QObject* sender);
    void AllButtonClick(QObject* sender);
    void Lock();
    void Unlock();
    void HideCheckBoxes();
    void ShowCheckBoxes();
    void PasswordEditExit(QObject* sender) { (void)sender; }

    bool Locked() const { return locked_; }
    // The user file being edited (bare name with ".user"); empty before a pick.
    QString EditedUser() const { return editedUser_; }

    QLabel* Label2 = nullptr;
    QORFileCombo* FileCombo = nullptr;
    QLabel* Label1 = nullptr;
    QorPasswordEdit* PasswordEdit = nullptr;
    QorPermissionComponent* Security = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

    QCheckBox* LedgerCheckBox = nullptr;
    QCheckBox* LedgerReportCheckBox = nullptr;
    QCheckBox* FormSetupCheckBox = nullptr;
    QCheckBox* PnCheckBox = nullptr;
    QCheckBox* PnReportCheckBox = nullptr;
    QCheckBox* ArCheckBox = nullptr;
    QCheckBox* ArReportCheckBox = nullptr;
    QCheckBox* InterestCheckBox = nullptr;
    QCheckBox* BooksCheckBox = nullptr;
    QCheckBox* SalesCodesCheckBox = nullptr;
    QCheckBox* MdseCheckBox = nullptr;
    QCheckBox* VespraCheckBox = nullptr;
    QCheckBox* VespraAdvancedCheckBox = nullptr;
    QCheckBox* VerseBookCheckBox = nullptr;
    QCheckBox* SecurityCheckBox = nullptr;
    QCheckBox* StdCheckBox = nullptr;
    QCheckBox* UtilitiesCheckBox = nullptr;

    TBitBtn* SaveButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    TBitBtn* CloseButton = nullptr;
    TBitBtn* HelpButton = nullptr;
    TBitBtn* NoneButton = nullptr;
    TBitBtn* AllButton = nullptr;

private:
    class EditedUserScope;

    void MakeCheckBoxes();
    void PlaceCheckBoxColumns();
    QCheckBox* MakeCheckBox(const char* name, const QString& caption, QorPermission permission, int column, int row);
    void MakeButtons();
    void SetAllCheckBoxes(bool checked);
    void EnableCheckBoxes(bool enabled);

    std::vector<std::pair<QCheckBox*, QorPermission>> permissionBoxes_;
    QString editedUser_;
    QString editedDigest_;
    bool locked_ = false;
};
