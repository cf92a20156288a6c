/*
 * Shows one user's permissions as check boxes and writes them back together with a new password.
 * Closing the user list runs ReadCheckBoxes, which loads the named user; OK runs SaveButtonClick,
 * which asks for confirmation and calls WriteCheckBoxes. Reading, writing and column layout all
 * walk permissionBoxes_, the list of box and permission pairs that MakeCheckBox fills. Both
 * reading and writing hold an EditedUserScope around their calls to the permission component,
 * because that component works on the application's current user.
 */
#include "controls/Permissionseditform.h"
#include "controls/QorPasswordEdit.h"
#include "controls/Qorfilecombo.h"
#include "data/Datapaths.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qordialogs.h"
#include "platform/component/TBitBtn.h"
#include "platform/ui/UiServices.h"
#include "records/QorPermissionComponent.h"
#include <QCheckBox>
#include <algorithm>
#include <QLabel>
#include <functional>

namespace {

// The user list tells the form of every close-up, whether or not a name was picked.
class UserFileCombo : public QORFileCombo {
public:
    explicit UserFileCombo(QObject* owner) : QORFileCombo(owner) {}
    std::function<void(QORFileCombo* combo, bool accepted)> OnCloseUp;

    // The base class finishes first, so the handler reads the combo after the close-up has been
    // dealt with.
    void CloseUp(bool accept) override {
        QORFileCombo::CloseUp(accept);
        if (OnCloseUp) OnCloseUp(this, accept);
    }
};

QFont BoldFont(int pixels) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// Case is ignored because the component may change a name to the spelling on disk: "Ann.user" and
// "ann.user" are one user. An empty name matches nothing, not even another empty name.
bool SameUser(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// The permission component keeps one current user and digest for the whole application. While
// the editor reads or writes, its own user and digest stand in for them; the session's are put
// back afterwards, and the editor keeps what the component made of its user (the spelling on
// disk, a name asked for, a new digest).
class TPermissionsEdit::EditedUserScope {
public:
    // The session's values are copied in the initialiser list, before the body overwrites them.
    // The digest is assigned after the user name, so the editor's digest is what stands whatever
    // setting the name does.
    explicit EditedUserScope(TPermissionsEdit& form)
        : form_(form), sessionUser_(QorPermissionComponent::GetUserLogonFile()),
          sessionDigest_(QorPermissionComponent::UserPasswordMangled) {
        QorPermissionComponent::SetUserLogonFile(form.editedUser_);
        QorPermissionComponent::UserPasswordMangled = form.editedDigest_;
    }
    // The order matters: the editor first collects what the component holds now, and only then do
    // the session's values go back. Swapped, the editor would take over the session's user as its
    // own.
    ~EditedUserScope() {
        form_.editedUser_ = QorPermissionComponent::GetUserLogonFile();
        form_.editedDigest_ = QorPermissionComponent::UserPasswordMangled;
        QorPermissionComponent::SetUserLogonFile(sessionUser_);
        // A supervisor who changed their own password goes on with the new one.
        QorPermissionComponent::UserPasswordMangled =
            SameUser(sessionUser_, form_.editedUser_) && wrote_ ? form_.editedDigest_ : sessionDigest_;
    }
    // A copy would run the restore a second time, so copying is ruled out.
    EditedUserScope(const EditedUserScope&) = delete;
    EditedUserScope& operator=(const EditedUserScope&) = delete;
    // To be called once the file has been written. Without it the session keeps its old digest
    // even when the edited user is the one logged on, which is right for a mere read.
    void Wrote() { wrote_ = true; }

private:
    TPermissionsEdit& form_;
    QString sessionUser_;
    QString sessionDigest_;
    bool wrote_ = false;
};

TPermissionsEdit::TPermissionsEdit(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("PermissionsEdit"));
    SetCaption(QStringLiteral("Permissions"));
    resize(560, 330);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(15);
    setFont(font);

    Label2 = new QLabel(QStringLiteral("User"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(BoldFont(11));
    Label2->setGeometry(16, 6, 250, 18);
    auto* combo = new UserFileCombo(this);
    combo->OnCloseUp = [this](QORFileCombo* sender, bool accepted) { FileComboCloseUp(sender, accepted); };
    FileCombo = combo;
    FileCombo->setObjectName(QStringLiteral("FileCombo"));
    FileCombo->setGeometry(16, 26, 250, 26);
    FileCombo->SetMask(QStringLiteral("*.user"));
    FileCombo->SetAutoDropDown(true);
    FileCombo->SetDropDownCount(8);
    Label1 = new QLabel(QStringLiteral("Password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(BoldFont(11));
    Label1->setGeometry(16, 56, 250, 18);
    PasswordEdit = new QorPasswordEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setGeometry(16, 76, 250, 26);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    connect(PasswordEdit, &QLineEdit::editingFinished, this, [this] { PasswordEditExit(PasswordEdit); });
    // A separate component from the one inside PasswordEdit: the permissions are its own, while
    // the current user and digest are shared by all of them.
    Security = new QorPermissionComponent(this);
    Security->SetName(QStringLiteral("Security"));
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));

    MakeCheckBoxes();
    MakeButtons();
    FileCombo->SetPath(InLocalDataDir());
    FileCombo->setFocus();
}

// Column 2, row 3 gives x = 16 + 360 = 376 and y = 116 + 72 = 188. Left edge and width are
// provisional, since PlaceCheckBoxColumns sets them again; top and height stay. A box made without
// this method would be neither read nor saved.
QCheckBox* TPermissionsEdit::MakeCheckBox(const char* name, const QString& caption, QorPermission permission,
                                          int column, int row) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(16 + column * 180, 116 + row * 24, 176, 22);
    // Kept on the box so that PlaceCheckBoxColumns can work out the left edge anew.
    box->setProperty("column", column);
    // Module boxes stand out; their sub-rights follow under them, indented by their captions.
    if (!caption.startsWith(QLatin1Char(' '))) box->setFont(BoldFont(11));
    permissionBoxes_.emplace_back(box, permission);
    return box;
}

void TPermissionsEdit::MakeCheckBoxes() {
    LedgerCheckBox = MakeCheckBox("LedgerCheckBox", QStringLiteral("Kestane"), PermitLedger, 0, 0);
    LedgerReportCheckBox = MakeCheckBox("LedgerReportCheckBox", QStringLiteral("   Reports"), PermitLedgerReports, 0, 1);
    FormSetupCheckBox = MakeCheckBox("FormSetupCheckBox", QStringLiteral("   Form Setup"), PermitFormSetup, 0, 2);
    PnCheckBox = MakeCheckBox("PnCheckBox", QStringLiteral("Durnik"), PermitPn, 0, 3);
    PnReportCheckBox = MakeCheckBox("PnReportCheckBox", QStringLiteral("   Reports"), PermitPnReports, 0, 4);
    ArCheckBox = MakeCheckBox("ArCheckBox", QStringLiteral("Ombrel"), PermitAr, 1, 0);
    ArReportCheckBox = MakeCheckBox("ArReportCheckBox", QStringLiteral("   Reports"), PermitArReports, 1, 1);
    InterestCheckBox = MakeCheckBox("InterestCheckBox", QStringLiteral("   Interest"), PermitInterest, 1, 2);
    BooksCheckBox = MakeCheckBox("BooksCheckBox", QStringLiteral("   Bookkeeping Export"), PermitBooks, 1, 3);
    SalesCodesCheckBox = MakeCheckBox("SalesCodesCheckBox", QStringLiteral("   Sales Codes"), PermitSalesCodes, 1, 4);
    MdseCheckBox = MakeCheckBox("MdseCheckBox", QStringLiteral("   Mdse Costs"), PermitMdse, 1, 5);
    VespraCheckBox = MakeCheckBox("VespraCheckBox", QStringLiteral("Vespra"), PermitVespra, 2, 0);
    VespraAdvancedCheckBox = MakeCheckBox("VespraAdvancedCheckBox", QStringLiteral("   Advanced"), PermitVespraAdvanced, 2, 1);
    VerseBookCheckBox = MakeCheckBox("VerseBookCheckBox", QStringLiteral("   Verse Book"), PermitVerseBook, 2, 2);
    SecurityCheckBox = MakeCheckBox("SecurityCheckBox", QStringLiteral("Security"), PermitSecurity, 2, 3);
    StdCheckBox = MakeCheckBox("StdCheckBox", QStringLiteral("Std Services"), PermitStd, 2, 4);
    UtilitiesCheckBox = MakeCheckBox("UtilitiesCheckBox", QStringLiteral("Utilities"), PermitUtilities, 2, 5);
    // Has to follow the last MakeCheckBox, or a later caption would not count towards the column
    // width.
    PlaceCheckBoxColumns();
}

// The columns are as wide as their longest caption needs in the font at hand, so that no
// caption is cut; the form widens when they need more room than it has.
void TPermissionsEdit::PlaceCheckBoxColumns() {
    int columnWidth = 176;
    for (const auto& [box, permission] : permissionBoxes_) columnWidth = std::max(columnWidth, box->sizeHint().width());
    for (const auto& [box, permission] : permissionBoxes_) {
        const int column = box->property("column").toInt();
        box->setGeometry(16 + column * (columnWidth + 4), box->y(), columnWidth, box->height());
    }
    // The 3 is the number of columns and must grow with them. At the least width of 176 the sum is
    // 16 + 3 * 180 + 12 = 568, so the form already widens from 560; at 200 it comes to 640.
    resize(std::max(width(), 16 + 3 * (columnWidth + 4) + 12), height());
}

// The lowest check box row ends at 116 + 5 * 24 + 22 = 258, which keeps it clear of the button row
// at 286. A further row would end at 282 and still fit; two would not.
void TPermissionsEdit::MakeButtons() {
    auto make = [this](const char* name, const QString& caption, int left, int top) {
        auto* button = new TBitBtn(this);
        button->SetName(QLatin1String(name));
        button->SetCaption(caption);
        button->setFont(BoldFont(15));
        button->setGeometry(left, top, 100, 30);
        return button;
    };
    HelpButton = make("HelpButton", QString(), 16, 286);
    HelpButton->SetKind(bkHelp);
    CancelButton = make("CancelButton", QString(), 126, 286);
    CancelButton->SetKind(bkCancel);
    SaveButton = make("SaveButton", QStringLiteral("OK"), 236, 286);
    SaveButton->SetDefault(true);
    SaveButton->OnClick = [this] { SaveButtonClick(SaveButton); };
    // A close-kind button closes the form without running its click handler: Close never saves.
    CloseButton = make("CloseButton", QString(), 346, 286);
    CloseButton->SetKind(bkClose);
    CloseButton->OnClick = [this] { SaveButtonClick(CloseButton); };
    NoneButton = make("NoneButton", QStringLiteral("Clear All"), 290, 26);
    NoneButton->OnClick = [this] { NoneButtonClick(NoneButton); };
    AllButton = make("AllButton", QStringLiteral("Check &All"), 400, 26);
    AllButton->OnClick = [this] { AllButtonClick(AllButton); };
}

void TPermissionsEdit::ReadCheckBoxes() {
    editedUser_ = QorPermissionComponent::UserFileNameOf(FileCombo->GetFullName());
    // Emptied so that the last user's digest cannot pass for this one's. WriteCheckBoxes takes a
    // digest held here as proof that the user already has a password.
    editedDigest_.clear();
    {
        // The inner block ends the scope right after the read, so the session's user is current
        // again before the boxes change.
        EditedUserScope scope(*this);
        Security->ReadPermissions();
    }
    const QorPermissionSet granted = Security->Permissions();
    for (const auto& [box, permission] : permissionBoxes_) box->setChecked(granted.Contains(permission));
}

void TPermissionsEdit::WriteCheckBoxes() {
    // Checked here as well as in SaveButtonClick, because this method is public and can be called
    // directly.
    if (locked_) return;
    const QString password = PasswordEdit->Text();
    // An empty field is accepted when the user already has a digest, and that password is then
    // kept. A user with neither is refused, before the scope touches the current user.
    if (password.isEmpty() && editedDigest_.isEmpty()) {
        qor::ui().ShowMessage(QStringLiteral("A non-empty password is required"));
        return;
    }
    EditedUserScope scope(*this);
    if (!password.isEmpty()) Security->ResetUserPassword(password);
    // Starting from an empty set makes the boxes the sole source of what is written, with nothing
    // left from the earlier read.
    Security->SetPermissions(QorPermissionSet());
    for (const auto& [box, permission] : permissionBoxes_) Security->Allow(permission, box->isChecked());
    Security->WritePermissions();
    // Comes after the write and before the scope ends, since the destructor looks at the flag.
    scope.Wrote();
}

void TPermissionsEdit::SaveButtonClick(QObject* sender) {
    (void)sender;
    // Clears the modal result first, so none of the returns below leaves one that would end the
    // dialog.
    SetModalResult(mrNone);
    if (locked_) return;
    // Stricter than WriteCheckBoxes: saving from the button needs a typed password even for a user
    // who has one.
    if (PasswordEdit->Text().isEmpty()) {
        qor::ui().ShowMessage(QStringLiteral("Cannot save without specifying a password"));
        return;
    }
    if (!YesNoBox(QStringLiteral("Save User Settings and Password?"), QStringLiteral("Trevalin"))) return;
    WriteCheckBoxes();
}

// Both arguments are ignored, so a list closed without a pick also reloads the boxes for the name
// it shows.
void TPermissionsEdit::FileComboCloseUp(QORFileCombo* combo, bool accepted) {
    (void)combo;
    (void)accepted;
    ReadCheckBoxes();
}

// Changes the ticks on screen only; nothing reaches the user file until a save.
void TPermissionsEdit::SetAllCheckBoxes(bool checked) {
    for (QCheckBox* box : findChildren<QCheckBox*>()) box->setChecked(checked);
}

void TPermissionsEdit::NoneButtonClick(QObject* sender) {
    (void)sender;
    SetAllCheckBoxes(false);
}

void TPermissionsEdit::AllButtonClick(QObject* sender) {
    (void)sender;
    SetAllCheckBoxes(true);
}

void TPermissionsEdit::EnableCheckBoxes(bool enabled) {
    for (QCheckBox* box : findChildren<QCheckBox*>()) box->setEnabled(enabled);
}

// The boxes stay visible and are merely disabled, so a locked form still shows what the user may
// do.
void TPermissionsEdit::HideCheckBoxes() { EnableCheckBoxes(false); }

void TPermissionsEdit::ShowCheckBoxes() { EnableCheckBoxes(true); }

// The flag is what stops writing; the disabled controls just make it visible.
void TPermissionsEdit::Lock() {
    locked_ = true;
    SaveButton->setEnabled(false);
    HideCheckBoxes();
}

void TPermissionsEdit::Unlock() {
    locked_ = false;
    SaveButton->setEnabled(true);
    ShowCheckBoxes();
    // Comes last because Qt gives no focus to a disabled widget.
    LedgerCheckBox->setFocus();
}
