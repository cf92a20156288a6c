#include "records/QorPermissionComponent.h"
#include "data/Datapaths.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "foundation/TQueryBox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/rtl/TIniFile.h"
#include "platform/ui/UiServices.h"
#include "records/QorAccessCode.h"
#include "records/QorSecuritySettings.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <memory>

namespace {

const char kSection[] = "Permissions";
const char kDigestKey[] = "Trevalin";

// The order in which a user file holds its keys.
const QorPermission kWriteOrder[QorPermissionCount] = {
    PermitAr, PermitPn, PermitLedger, PermitVespra, PermitArReports, PermitPnReports,
    PermitSecurity, PermitLedgerReports, PermitInterest, PermitMdse, PermitBooks,
    PermitFormSetup, PermitUtilities, PermitVerseBook, PermitVespraAdvanced, PermitSalesCodes,
    PermitStd};

// The two characters of the first key word and the five fixed words of the tamper guard.
const uint16_t kAllowedWord = 'Y';
const uint16_t kForbiddenWord = 'N';
const uint16_t kGuardWords[5] = {0x13, 0x2A, 0x07, 0x1D, 0x16};

// A user name may come with a folder written either way; only the name counts.
QString BareFileName(const QString& name) {
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

QString WithUserExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".user");
}

QString QueryUserName() { return QueryBox(QStringLiteral("User Name?"), QStringLiteral("Trevalin")); }

void ForEachTaggedControl(int tag, QObject* owner, void (*apply)(QWidget*)) {
    if (!owner) return;
    for (QObject* component : qor::OwnedComponents(owner)) {
        auto* control = qobject_cast<QWidget*>(component);
        if (control && control->property("Tag").toInt() == tag) apply(control);
    }
}

}  // namespace

QorPermissionComponent::QorPermissionComponent(QObject* owner) : TComponent(owner) {}

QString QorPermissionComponent::TechnicianPassword() {
    return qor::ReadSecuritySettings().technicianPassword;
}

QString QorPermissionComponent::GetUserLogonFile() { return userLogonFile_; }

QString QorPermissionComponent::UserFileNameOf(const QString& name) {
    const QString bare = BareFileName(name);
    return bare.isEmpty() ? QString() : WithUserExtension(bare);
}

void QorPermissionComponent::SetUserLogonFile(const QString& name) { userLogonFile_ = UserFileNameOf(name); }

QString QorPermissionComponent::UserFilePath() {
    if (userLogonFile_.isEmpty()) return QString();
    const QString folder = InLocalDataDir();
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (name.compare(userLogonFile_, Qt::CaseInsensitive) == 0) return PathSplice(folder, name);
    return PathSplice(folder, userLogonFile_);
}

bool QorPermissionComponent::UserFileExists() {
    const QString path = UserFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void QorPermissionComponent::Allow(QorPermission permission, bool allowed) {
    if (allowed)
        permissions_.Include(permission);
    else
        permissions_.Exclude(permission);
}

bool QorPermissionComponent::AskPermission(QorPermission permission) {
    (void)permission;
    if (!UserFileExists()) {
        qor::ui().ShowMessage(userLogonFile_ + QStringLiteral(" does not exist"));
        CreatePermissions();
    }
    return YesNoBox(Name() + QStringLiteral(": Does \"") + userLogonFile_ + QStringLiteral("\" Have Permission"),
                    QStringLiteral("Permissions Test"));
}

QString QorPermissionComponent::GetDailyPassword() const {
    return passwordsAllowed_.Contains(QorTechnicianPassword) ? MakeDailyCode(TechnicianPassword()) : QString();
}

void QorPermissionComponent::ResetUserPassword(const QString& text) {
    if (text.isEmpty()) {
        if (UserPasswordMangled.isEmpty())
            qor::ui().ShowMessage(QStringLiteral("All users must have a non-empty password"));
        return;
    }
    if (IsOverridePassword(text)) return;
    const QString digest = MakePasswordDigest(text);
    if (digest == UserPasswordMangled) return;
    // The question never repeats the password: it may be read over the user's shoulder.
    if (YesNoBox(QStringLiteral("Set your new password?"), QStringLiteral("Confirm New Password")))
        UserPasswordMangled = digest;
}

bool QorPermissionComponent::IsUserPassword(const QString& text) const {
    return !UserPasswordMangled.isEmpty() && MakePasswordDigest(text) == UserPasswordMangled;
}

bool QorPermissionComponent::IsTechnicianPassword(const QString& text) const {
    if (!passwordsAllowed_.Contains(QorTechnicianPassword) || text.isEmpty()) return false;
    const QString technician = TechnicianPassword();
    return text == technician || text.toUpper() == MakeDailyCode(technician);
}

void QorPermissionComponent::WritePermissions() {
    if (userLogonFile_.isEmpty()) SetUserLogonFile(QueryUserName());
    if (userLogonFile_.isEmpty()) return;
    // An existing file keeps its own spelling, and the guard values are made with it, as
    // ReadPermissions reads them.
    const QString path = UserFilePath();
    userLogonFile_ = qor::ExtractFileName(path);
    TIniFile ini(path);
    ini.EraseSection(QLatin1String(kSection));
    ini.WriteString(QLatin1String(kSection), QLatin1String(kDigestKey), UserPasswordMangled);
    for (QorPermission permission : kWriteOrder)
        ini.WriteString(QLatin1String(kSection), qor::PermissionKey(permission),
                        Mangle(permission, permissions_.Contains(permission)));
}

void QorPermissionComponent::ReadPermissions() {
    permissions_ = QorPermissionSet();
    if (!UserFileExists()) {
        // Without a file there is no password to compare with: a digest left from another
        // user must not open this name.
        UserPasswordMangled.clear();
        return;
    }
    // The guard values were made with the file's own spelling of the name.
    const QString path = UserFilePath();
    userLogonFile_ = qor::ExtractFileName(path);
    const TIniFile ini(path);
    UserPasswordMangled = ini.ReadString(QLatin1String(kSection), QLatin1String(kDigestKey), QString());
    for (QorPermission permission : kWriteOrder) ReadPermission(ini, qor::PermissionKey(permission), permission);
}

bool QorPermissionComponent::ReadPermission(const TIniFile& ini, const QString& key, QorPermission permission) {
    const QString value = ini.ReadString(QLatin1String(kSection), key, QString());
    const bool held = !value.isEmpty() && value == Mangle(permission, true);
    Allow(permission, held);
    return held;
}

QString QorPermissionComponent::Mangle(QorPermission permission, bool allowed) const {
    qor::AccessCodeKey key{};
    key[0] = allowed ? kAllowedWord : kForbiddenWord;
    const QString hex = QStringLiteral("%1").arg(int(permission), 4, 16, QLatin1Char('0')).toUpper();
    for (int i = 0; i < 4; ++i) key[size_t(i + 1)] = hex[i].unicode();
    for (int i = 0; i < 5; ++i) key[size_t(i + 5)] = kGuardWords[i];
    return qor::GetCode(userLogonFile_, key);
}

bool QorPermissionComponent::HasPermission(QorPermission permission) {
    ReadPermissions();
    return permissions_.Contains(permission) || !PermissionChecksEnabled;
}

bool QorPermissionComponent::PermissionMatch(QorPermissionSet request) const {
    if (!PermissionChecksEnabled || overridden_ || AllFalse(request)) return true;
    return !(request * permissions_).IsEmpty();
}

void QorPermissionComponent::DisableForbidden(int tag, QObject* owner) {
    ForEachTaggedControl(tag, owner, [](QWidget* control) { control->setEnabled(false); });
}

void QorPermissionComponent::DisappearForbidden(int tag, QObject* owner) {
    ForEachTaggedControl(tag, owner, [](QWidget* control) { control->setVisible(false); });
}

QString QorPermissionComponent::DebugString() const {
    // The digest is only said to be there: it is never shown.
    const QString digest = UserPasswordMangled.isEmpty() ? QString() : QStringLiteral("(set)");
    return QStringLiteral("UserLogonFile: ") + userLogonFile_ + QStringLiteral("\nMangle: ") + digest
           + QLatin1Char('\n') + PasswordTypeDescription(passwordsAllowed_) + QLatin1Char('\n')
           + PermissionDescription(permissions_);
}

void QorPermissionComponent::DisplayPermissions() const { qor::ui().ShowMessage(DebugString()); }

namespace QorPermissionUnit {
void Register() {
    QorPermissionSet::RegisterTextConversion();
    QorPasswordTypeSet::RegisterTextConversion();
    qor::RegisterComponents<QorPermissionComponent>(qor::palette::Qor);
}
}  // namespace QorPermissionUnit
QOR_REGISTER_UNIT(QorPermissionUnit::Register);
