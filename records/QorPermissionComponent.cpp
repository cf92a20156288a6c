#include "records/QorPermissionComponent.h"
#include "data/Datapaths.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "foundation/TQueryBox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TDateTime.h"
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

const char kPermissionSection[] = "Permissions";
const char kPermissionDigestKey[] = "Trevalin";

// The order in which a user file holds its keys.
const QorPermission kWriteOrder[QorPermissionCount] = {
    PermitAr, PermitPn, PermitLedger, PermitVespra, PermitArReports, PermitPnReports,
    PermitSecurity, PermitLedgerReports, PermitInterest, PermitMdse, PermitBooks,
    PermitFormSetup, PermitUtilities, PermitVerseBook, PermitVespraAdvanced, PermitSalesCodes,
    PermitStd};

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
    return passwordsAllowed_.Contains(QorTechnicianPassword) ? MakeDailyCode() : QString();
}

QString QorPermissionComponent::SecurityProblem() { return qor::ReadSecuritySettings().problem; }

void QorPermissionComponent::ResetUserPassword(const QString& text) {
    if (text.isEmpty()) {
        if (UserPasswordMangled.isEmpty())
            qor::ui().ShowMessage(QStringLiteral("All users must have a non-empty password"));
        return;
    }
    if (IsOverridePassword(text)) return;
    // Every hash has its own salt, so an unchanged password is found by checking it.
    if (IsUserPassword(text)) return;
    const QString digest = MakePasswordDigest(userLogonFile_, text);
    if (digest.isEmpty()) {
        qor::ui().ShowMessage(SecurityProblem());
        return;
    }
    // The question never repeats the password: it may be read over the user's shoulder.
    if (YesNoBox(QStringLiteral("Set your new password?"), QStringLiteral("Confirm New Password")))
        UserPasswordMangled = digest;
}

bool QorPermissionComponent::IsUserPassword(const QString& text) const {
    if (UserPasswordMangled.isEmpty()) return false;
    const qor::SecuritySettings settings = qor::ReadSecuritySettings();
    const qor::SecurityKeys keys(settings);
    if (!qor::PasswordDigestMatches(keys, userLogonFile_, UserPasswordMangled, text)) return false;
    if (qor::PasswordDigestNeedsRehash(UserPasswordMangled, settings.cost)) RehashUserPassword(keys, settings.cost, text);
    return true;
}

// A hash made at an earlier, cheaper cost is only replaced when the password is known: at a
// good logon. The user file keeps the old digest if the new one cannot be written.
void QorPermissionComponent::RehashUserPassword(const qor::SecurityKeys& keys, qor::PasswordCost cost,
                                                const QString& text) const {
    const QString digest = qor::MakePasswordDigest(keys, cost, userLogonFile_, text);
    if (digest.isEmpty()) return;
    if (UserFileExists()) {
        try {
            TIniFile ini(UserFilePath());
            ini.WriteString(QLatin1String(kPermissionSection), QLatin1String(kPermissionDigestKey), digest);
        } catch (const Exception& error) {
            DebugNote(userLogonFile_ + QStringLiteral(": the password hash was not renewed: ") + error.Message);
            return;
        }
    }
    UserPasswordMangled = digest;
}

// Without a technician password set for the installation there is no override but the code
// of the day.
bool QorPermissionComponent::IsTechnicianPassword(const QString& text) const {
    if (!passwordsAllowed_.Contains(QorTechnicianPassword) || text.isEmpty()) return false;
    const qor::SecuritySettings settings = qor::ReadSecuritySettings();
    if (!settings.Usable()) return false;
    const QString code = qor::MakeDailyCode(qor::SecurityKeys(settings), Date());
    return qor::SameSecretText(text.toUpper(), code) || qor::PasswordMatchesHash(text, settings.technicianHash);
}

void QorPermissionComponent::WritePermissions() {
    const QString boundTo = userLogonFile_;
    if (userLogonFile_.isEmpty()) SetUserLogonFile(QueryUserName());
    if (userLogonFile_.isEmpty()) return;
    // An existing file keeps its own spelling, and the guard values are made with it, as
    // ReadPermissions reads them.
    const QString path = UserFilePath();
    userLogonFile_ = qor::ExtractFileName(path);
    const qor::SecuritySettings settings = qor::ReadSecuritySettings();
    if (!settings.Usable()) {
        // Values made without the secret would be worthless; the file stays as it was.
        qor::ui().ShowMessage(settings.problem);
        return;
    }
    const qor::SecurityKeys keys(settings);
    // A password set before the name was asked for, or under another letter case of it,
    // follows the name; a digest bound to any other user stays worthless.
    if (boundTo != userLogonFile_ && (boundTo.isEmpty() || boundTo.compare(userLogonFile_, Qt::CaseInsensitive) == 0))
        if (const QString rebound = qor::RebindPasswordDigest(keys, boundTo, userLogonFile_, UserPasswordMangled);
            !rebound.isEmpty())
            UserPasswordMangled = rebound;
    // One atomic save: a crash half-way must not leave some guards of the old set and some of
    // the new, and one save costs one fsync instead of one per key.
    TIniFile ini(path);
    TIniFile::Batch batch(ini);
    ini.EraseSection(QLatin1String(kPermissionSection));
    ini.WriteString(QLatin1String(kPermissionSection), QLatin1String(kPermissionDigestKey), UserPasswordMangled);
    for (QorPermission permission : kWriteOrder)
        ini.WriteString(QLatin1String(kPermissionSection), qor::PermissionKey(permission),
                        qor::PermissionGuard(keys, userLogonFile_, qor::PermissionKey(permission),
                                             permissions_.Contains(permission)));
    batch.Commit();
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
    UserPasswordMangled = ini.ReadString(QLatin1String(kPermissionSection), QLatin1String(kPermissionDigestKey), QString());
    const qor::SecuritySettings settings = qor::ReadSecuritySettings();
    if (!settings.Usable()) {
        DebugNote(userLogonFile_ + QStringLiteral(": no permission is granted. ") + settings.problem);
        return;
    }
    const qor::SecurityKeys keys(settings);
    QStringList refused;
    for (QorPermission permission : kWriteOrder) {
        const QString key = qor::PermissionKey(permission);
        if (ReadGuarded(keys, ini, key, permission) == GuardedValue::Altered) refused << key;
    }
    if (!refused.isEmpty())
        DebugNote(userLogonFile_ + QStringLiteral(": values that do not match their guard, read as not held: ")
                  + refused.join(QStringLiteral(", ")));
}

bool QorPermissionComponent::ReadPermission(const TIniFile& ini, const QString& key, QorPermission permission) {
    return ReadGuarded(qor::SecurityKeys(qor::ReadSecuritySettings()), ini, key, permission) == GuardedValue::Held;
}

QorPermissionComponent::GuardedValue QorPermissionComponent::ReadGuarded(const qor::SecurityKeys& keys,
                                                                         const TIniFile& ini, const QString& key,
                                                                         QorPermission permission) {
    const QString value = ini.ReadString(QLatin1String(kPermissionSection), key, QString());
    const QString allowed = qor::PermissionGuard(keys, userLogonFile_, key, true);
    const bool held = !value.isEmpty() && !allowed.isEmpty() && qor::SameSecretText(value, allowed);
    Allow(permission, held);
    if (held) return GuardedValue::Held;
    if (value.isEmpty() || qor::SameSecretText(value, qor::PermissionGuard(keys, userLogonFile_, key, false)))
        return GuardedValue::NotHeld;
    return GuardedValue::Altered;
}

QString QorPermissionComponent::Mangle(QorPermission permission, bool allowed) const {
    return qor::PermissionGuard(qor::SecurityKeys(qor::ReadSecuritySettings()), userLogonFile_,
                                qor::PermissionKey(permission), allowed);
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
