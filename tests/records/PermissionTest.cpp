/*
 * Checks who may do what: permission files per user, password digests bound to a user name, the
 * technician's password and code of the day, and the installation's secret behind them. Each test
 * starts with a UserFolder, fills it, then logs on through a component, which reads the user's
 * file, and asks it about passwords or permissions. The logon name, the password digest and the
 * switch for permission checks are static, so they are shared by the components in a test and a
 * new component does not start blank. A dialog must be scripted before the call that shows it.
 */
#include "records/QorAccessCode.h"
#include "records/QorPermissionComponent.h"
#include "foundation/TQueryBox.h"
#include "platform/component/TBitBtn.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TIniFile.h"
#include "tests/records/UserFolder.h"
#include "tests/support/FolderEvents.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <sodium.h>

using qor::test::Script;
using qor::test::UserFolder;

namespace {

// A file that cannot be opened gives an empty list, so a missing file shows up as a wrong line
// count. Lines end in CR LF; empty ones are dropped and do not count.
QStringList FileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The name must be set first, since ReadPermissions reads the file of the current name. The name
// is static, so this changes the user for other components too. The same component is returned so
// that a check can follow in one expression.
QorPermissionComponent& Logon(QorPermissionComponent& component, const QString& user) {
    component.SetUserLogonFile(user);
    component.ReadPermissions();
    return component;
}

}  // namespace

TEST(PermissionFile, RoundTripWritesAllKeysInOrderAndReadsBack) {
    UserFolder folder;
    QorPermissionComponent writer;
    writer.SetUserLogonFile("mary");
    // Puts the digest in place directly, without the question ResetUserPassword asks. It must be
    // made for "mary.user", the stored form of the name, as a digest matches under that exact name
    // only.
    QorPermissionComponent::UserPasswordMangled = MakePasswordDigest("mary.user", "s3cret");
    writer.SetPermissions({PermitBooks, PermitStd, PermitSecurity});
    // Watching starts just before the write, so that what came earlier in the folder is not
    // counted as a save.
    qor::test::FolderEvents events(folder.Local());
    ASSERT_TRUE(events.Watching());
    writer.WritePermissions();
    // One atomic save of the whole file, not one save (and fsync) per key.
    const QStringList saves = events.Take();
    EXPECT_EQ(qor::test::FolderEvents::Appearances(saves, "mary.user"), 1) << saves.join(", ").toStdString();

    const QStringList lines = FileLines(folder.LocalFile("mary.user"));
    // The section line and 18 keys: the password digest and 17 permissions. The assertion also
    // protects the indexing below.
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[0], "[Permissions]");
    QStringList keys;
    for (int i = 1; i < lines.size(); ++i) keys << lines[i].section('=', 0, 0);
    EXPECT_EQ(keys, QStringList({"Trevalin", "Ar", "Pn", "Ledger", "Vespra", "ArReport", "PnReport", "Security",
                                 "LedgerReport", "Interest", "Mdse", "Books", "Forms", "Utilities", "Verses",
                                 "Advanced", "SalesCodes", "Std"}));
    // Takes everything after the first '=', because an Argon2 hash contains further '=' signs in
    // its parameters.
    EXPECT_TRUE(lines[1].section('=', 1).startsWith("$argon2id$"));
    // Three permissions are granted and 14 are not, yet each has a value of the same length: a
    // refused permission is written too, and its length does not tell it from a granted one.
    for (int i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].section('=', 1).size(), 43) << lines[i].toStdString();

    // Clears the shared static state, so that the reader's answers come from the file and not from
    // what the writer left in memory.
    UserFolder::ResetPermissionState();
    QorPermissionComponent reader;
    Logon(reader, "MARY.user");  // the file is found without regard to case, and its spelling kept
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "mary.user");
    EXPECT_EQ(reader.Permissions(), QorPermissionSet({PermitBooks, PermitStd, PermitSecurity}));
    reader.SetPasswordsAllowed({QorUserPassword});
    EXPECT_TRUE(reader.IsUserPassword("s3cret"));
    EXPECT_FALSE(reader.IsUserPassword("S3CRET"));
}

TEST(PermissionFile, WritingUnderAnotherLetterCaseKeepsThePermissionsAndPasswordReadable) {
    UserFolder folder;
    folder.MakeUser("mary", "pw", {});
    QorPermissionComponent writer;
    // The file on disk is "mary.user" and the name given is in capitals. Since digests and
    // permission values depend on the exact spelling, writing and reading must agree on one, or
    // the new password would not match at the next logon.
    writer.SetUserLogonFile("MARY");
    writer.SetPasswordsAllowed({QorUserPassword});
    Script().ExpectMessage("Set your new password?", IDYES);
    writer.ResetUserPassword("new pw");
    writer.SetPermissions({PermitLedger});
    writer.WritePermissions();
    EXPECT_FALSE(QFile::exists(folder.LocalFile("MARY.user")) && QFile::exists(folder.LocalFile("mary.user")));
    QorPermissionComponent reader;
    Logon(reader, "Mary");
    EXPECT_EQ(reader.Permissions(), QorPermissionSet({PermitLedger}));
    EXPECT_TRUE(reader.IsUserPassword("new pw"));
}

TEST(PermissionFile, UserNameKeepsOnlyTheFileNameWithUserExtension) {
    UserFolder folder;
    // Covers both kinds of slash, a foreign extension that is replaced, one already right that is
    // not doubled, and input without a file name, which leaves the name empty instead of making
    // ".user".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Users\\mary", "mary.user"}, {"mary.txt", "mary.user"}, {"/home/x/../mary", "mary.user"},
        {"john.user", "john.user"}, {"", ""}, {"folder/", ""}};
    for (const auto& [given, stored] : cases) {
        QorPermissionComponent::SetUserLogonFile(given);
        EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), stored) << given;
    }
}

TEST(PermissionFile, CopiedValuesGrantNothing) {
    UserFolder folder;
    folder.MakeUser("mary", "pw", {PermitBooks});
    // A value copied from another key.
    TIniFile ini(folder.LocalFile("mary.user"));
    // A permission's value is derived from the user, the key and whether it is granted, so the
    // granted value of Books means nothing under Mdse and reads as not granted.
    ini.WriteString("Permissions", "Mdse", ini.ReadString("Permissions", "Books", ""));
    QorPermissionComponent check;
    Logon(check, "mary");
    EXPECT_EQ(check.Permissions(), QorPermissionSet({PermitBooks}));

    // The whole file copied under another user's name: neither the password nor any
    // permission comes with it.
    QFile::copy(folder.LocalFile("mary.user"), folder.LocalFile("john.user"));
    // Both the digest and the permission values were made for "mary.user", so under "john.user"
    // none of them matches, although the file itself is intact.
    Logon(check, "john");
    EXPECT_TRUE(check.Permissions().IsEmpty());
    EXPECT_FALSE(check.IsUserPassword("pw"));
}

TEST(PermissionFile, MissingFileLeavesNoPasswordBehind) {
    UserFolder folder;
    folder.MakeUser("mary", "pw", {PermitBooks});
    QorPermissionComponent check;
    Logon(check, "mary");
    // Shows first that mary's password was really loaded; otherwise the checks after the second
    // logon would pass without proving anything.
    ASSERT_TRUE(check.IsUserPassword("pw"));
    Logon(check, "nobody");
    EXPECT_TRUE(check.Permissions().IsEmpty());
    // The digest is static: if a logon without a file left it alone, mary's password would go on
    // working for "nobody".
    EXPECT_TRUE(QorPermissionComponent::UserPasswordMangled.isEmpty());
    EXPECT_FALSE(check.IsUserPassword("pw"));
}

TEST(PermissionMatch, ChecksOffGrantEverythingChecksOnNeedOneHeld) {
    UserFolder folder;
    folder.MakeUser("mary", "pw", {PermitBooks, PermitAr});
    QorPermissionComponent check;
    Logon(check, "mary");

    struct Case { bool enabled; bool overridden; QorPermissionSet request; bool granted; };
    // Mary holds Books and Ar. With checks on, one held permission of those asked for is enough:
    // {Mdse, Ar} is granted through Ar, {Mdse} alone is refused. An empty request is granted, and
    // an override grants what she does not hold.
    const Case cases[] = {
        {false, false, {PermitMdse}, true},
        {false, false, {}, true},
        {true, false, {}, true},
        {true, false, {PermitMdse}, false},
        {true, false, {PermitMdse, PermitAr}, true},
        {true, false, {PermitBooks}, true},
        {true, true, {PermitMdse}, true},
    };
    for (const Case& c : cases) {
        // The switch is static and outlives the component, so it is set anew for each case; the
        // override belongs to the one component.
        QorPermissionComponent::PermissionChecksEnabled = c.enabled;
        check.SetOverridden(c.overridden);
        EXPECT_EQ(check.PermissionMatch(c.request), c.granted) << c.request.ToText().toStdString();
    }
}

TEST(PermissionMatch, HasPermissionRereadsTheFileAndIgnoresOverride) {
    UserFolder folder;
    folder.MakeUser("mary", "pw", {PermitBooks});
    QorPermissionComponent check;
    Logon(check, "mary");
    // With this override PermissionMatch would grant Mdse; HasPermission below still refuses it,
    // as it asks what the user holds.
    check.SetOverridden(true);
    QorPermissionComponent::PermissionChecksEnabled = true;
    EXPECT_TRUE(check.HasPermission(PermitBooks));
    EXPECT_FALSE(check.HasPermission(PermitMdse));

    // Rewrites the file with Mdse in place of Books. No new logon follows, so the next answer can
    // be right only if HasPermission reads the file itself.
    folder.MakeUser("mary", "pw", {PermitMdse});  // changed by the permissions editor meanwhile
    EXPECT_TRUE(check.HasPermission(PermitMdse));

    QorPermissionComponent::SetUserLogonFile("nobody");
    EXPECT_FALSE(check.HasPermission(PermitMdse));
    // With checks off the answer is yes even for a user who has no file.
    QorPermissionComponent::PermissionChecksEnabled = false;
    EXPECT_TRUE(check.HasPermission(PermitMdse));
}

TEST(AccessCodes, DigestIsASaltedHashBoundToItsUser) {
    UserFolder folder;
    const QString digest = MakePasswordDigest("mary.user", "pw");
    EXPECT_TRUE(digest.startsWith("$argon2id$"));
    EXPECT_NE(MakePasswordDigest("mary.user", "pw"), digest);  // a fresh salt every time
    // Every character counts, however long the password.
    const QString fifty(50, QLatin1Char('k'));
    const qor::SecuritySettings settings = qor::ReadSecuritySettings();
    const qor::SecurityKeys keys(settings);
    const QString longDigest = qor::MakePasswordDigest(keys, settings.cost, "mary.user", fifty + "one");
    EXPECT_TRUE(qor::PasswordDigestMatches(keys, "mary.user", longDigest, fifty + "one"));
    EXPECT_FALSE(qor::PasswordDigestMatches(keys, "mary.user", longDigest, fifty + "two"));
    // The user name is compared by exact case here, even though the file is found without regard
    // to it.
    EXPECT_FALSE(qor::PasswordDigestMatches(keys, "Mary.user", longDigest, fifty + "one"));
    const QChar last = longDigest.back();
    // Swaps the last character for one that is sure to differ: 'A' becomes 'B', anything else
    // becomes 'A'. One changed character must be enough to refuse the digest.
    const QString tampered = longDigest.chopped(1) + (last == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A'));
    EXPECT_FALSE(qor::PasswordDigestMatches(keys, "mary.user", tampered, fifty + "one"));
    // A hash written by hand, without the installation's MAC, or with its MAC cut off.
    const QByteArray bare = qor::HashPassword("pw", settings.cost);
    // The bare hash is right for the password, so the refusals below come from the MAC and not
    // from a bad hash.
    EXPECT_TRUE(qor::PasswordMatchesHash("pw", bare));
    // A digest is the hash, a ':' and the MAC. Tried are the hash alone, the hash with an empty
    // MAC, and a genuine digest cut off before its ':'.
    for (const QString& forged : {QString::fromLatin1(bare), QString::fromLatin1(bare) + ":", digest.section(':', 0, 0)})
        EXPECT_FALSE(qor::PasswordDigestMatches(keys, "mary.user", forged, "pw")) << forged.toStdString();
}

// Codes given out to technicians from outside the system and user files already written
// depend on these derivations never changing.
TEST(AccessCodes, FixedAnswersUnderAFixedSecret) {
    UserFolder folder;
    // The answers below hold for the secret in the UserFolder's settings; another secret there
    // would change both.
    const qor::SecurityKeys keys(qor::ReadSecuritySettings());
    // The 0.75 is six in the evening: a TDateTime counts days, with the time of day as the
    // fraction.
    EXPECT_EQ(qor::MakeDailyCode(keys, EncodeDate(2024, 2, 29) + 0.75), QString("2LNE2Q"));
    EXPECT_EQ(qor::PermissionGuard(keys, "mary.user", "Books", true), QString("xp-bIsiAVg4sDkhSyaQSUKFERhH853plyDj4r9VAsQU"));
}

TEST(AccessCodes, CodeOfTheDayValidOnlyOnItsDay) {
    UserFolder folder;
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorTechnicianPassword});
    // The clock is scripted: 0.1 is 02:24 on the first of March, and 0.99 below is about 23:45 the
    // same day. The code must hold for both and fail from midnight on.
    Script().SetNow(EncodeDate(2024, 3, 1) + 0.1);
    const QString code = check.GetDailyPassword();
    ASSERT_EQ(code.size(), 6);
    EXPECT_EQ(code, MakeDailyCode());
    EXPECT_TRUE(check.IsTechnicianPassword(code));
    // The code may be typed in small letters, unlike the technician's own password, which needs
    // its exact case.
    EXPECT_TRUE(check.IsTechnicianPassword(code.toLower()));
    Script().SetNow(EncodeDate(2024, 3, 1) + 0.99);
    EXPECT_TRUE(check.IsTechnicianPassword(code));
    Script().SetNow(EncodeDate(2024, 3, 2));
    EXPECT_FALSE(check.IsTechnicianPassword(code));
    EXPECT_NE(check.GetDailyPassword(), code);
}

TEST(AccessCodes, TechnicianPasswordExactCaseAndOnlyWhereAllowed) {
    UserFolder folder;
    folder.SetTechnicianPassword("harbour light ÅØ");
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorTechnicianPassword});
    EXPECT_TRUE(check.IsTechnicianPassword("harbour light ÅØ"));
    EXPECT_TRUE(check.IsOverridePassword("harbour light ÅØ"));
    EXPECT_FALSE(check.IsTechnicianPassword("Harbour light ÅØ"));
    // Guards the conversion of the password to bytes: if letters outside the code page turned into
    // question marks, this text would match as well.
    EXPECT_FALSE(check.IsTechnicianPassword("harbour light ??"));
    EXPECT_FALSE(check.IsTechnicianPassword(""));
    // Without the technician type allowed, the right password and the right code are both refused,
    // and the component does not give out the code of the day either.
    check.SetPasswordsAllowed({QorUserPassword});
    EXPECT_FALSE(check.IsTechnicianPassword("harbour light ÅØ"));
    EXPECT_FALSE(check.IsTechnicianPassword(MakeDailyCode()));
    EXPECT_EQ(check.GetDailyPassword(), "");
    // Removing it turns the override off again; the code of the day stays.
    folder.SetTechnicianPassword("");
    // Allowed again first, so that the refusal below comes from the removed password and not from
    // the type being switched off.
    check.SetPasswordsAllowed({QorTechnicianPassword});
    EXPECT_FALSE(check.IsTechnicianPassword("harbour light ÅØ"));
    EXPECT_TRUE(check.IsTechnicianPassword(MakeDailyCode()));
    EXPECT_FALSE(folder.Read("Security.ini").contains("harbour"));
}

TEST(SecuritySettings, MissingOrDamagedSettingsTrustNothingAndSaySo) {
    UserFolder folder;
    folder.SetTechnicianPassword("harbourlight");
    folder.MakeUser("mary", "pw", {PermitBooks});
    // Taken after the technician password and the user exist: the damaged variants are made from
    // it, and it is put back at the end to show that nothing else was lost.
    const QByteArray sound = folder.Read("Security.ini");
    // Cuts out "Secret=" and its value up to the line end, leaving the CR LF in place, so that
    // replacing it damages this one line and no other.
    const QByteArray secretLine = sound.mid(sound.indexOf("Secret="), sound.indexOf("\r\n", sound.indexOf("Secret=")) - sound.indexOf("Secret="));
    struct Case { const char* what; QByteArray text; const char* message; };
    // An empty text stands for no file at all. The short secret is well-formed base64 of 31 bytes,
    // so it is refused for its length; the last case adds '*', which is not a base64 character.
    const Case cases[] = {
        {"missing", QByteArray(), "are missing"},
        {"no secret", QByteArray(sound).replace(secretLine, ""), "hold no valid secret"},
        {"short secret", QByteArray(sound).replace(secretLine, "Secret=" + QByteArray(31, 'x').toBase64()), "hold no valid secret"},
        {"not base64", QByteArray(sound).replace(secretLine, secretLine + "*"), "hold no valid secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file left by the case before; for the "missing" case nothing is written in
        // its place.
        QFile::remove(qor::SecuritySettingsPath());
        if (!c.text.isEmpty()) folder.WriteSecurity(c.text);
        EXPECT_TRUE(QorPermissionComponent::SecurityProblem().contains(c.message));
        EXPECT_TRUE(QorPermissionComponent::SecurityProblem().contains("Nobody can log on"));
        QorPermissionComponent check;
        check.SetPasswordsAllowed({QorTechnicianPassword, QorUserPassword});
        Logon(check, "mary");
        // Mary's file is still there and unchanged, but without a usable secret none of its values
        // can be checked, so none counts.
        EXPECT_TRUE(check.Permissions().IsEmpty());
        EXPECT_FALSE(check.IsUserPassword("pw"));
        EXPECT_FALSE(check.IsTechnicianPassword("harbourlight"));
        EXPECT_EQ(check.GetDailyPassword(), "");
        EXPECT_EQ(MakePasswordDigest("mary.user", "pw"), "");
        // Nothing is made on the fly, and the user file is not overwritten with worthless values.
        EXPECT_EQ(qor::SetTechnicianPassword("other"), QorPermissionComponent::SecurityProblem());
        // The bytes are compared before and after: WritePermissions must tell the problem and
        // leave the file as it was.
        const QByteArray userFile = folder.Read("Local/mary.user");
        Script().ExpectMessage(c.message);
        check.WritePermissions();
        EXPECT_EQ(folder.Read("Local/mary.user"), userFile);
        // Skipped for the missing file, where creating settings would be allowed and would
        // succeed. A damaged file must not be replaced, since a new secret would make the existing
        // user files worthless.
        if (!c.text.isEmpty()) {
            EXPECT_TRUE(qor::CreateSecuritySettings().contains("is damaged and is kept"));
        }
    }
    // With the old secret back, the same user file gives its permission and password again.
    folder.WriteSecurity(sound);
    QorPermissionComponent check;
    EXPECT_EQ(Logon(check, "mary").Permissions(), QorPermissionSet({PermitBooks}));
    EXPECT_TRUE(check.IsUserPassword("pw"));
}

TEST(SecuritySettings, NewInstallationGetsAFreshSecretOnce) {
    UserFolder folder;
    QFile::remove(qor::SecuritySettingsPath());
    // The lowest cost libsodium accepts: one operation and 8192 bytes, the figure replaced further
    // down.
    const qor::PasswordCost cheap{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    // CreateSecuritySettings returns the problem as text, so an empty string means success.
    ASSERT_EQ(qor::CreateSecuritySettings(cheap), QString());
    const QByteArray first = folder.Read("Security.ini");
    const qor::SecuritySettings settings = qor::ReadSecuritySettings();
    EXPECT_TRUE(settings.Usable());
    EXPECT_TRUE(settings.technicianHash.isEmpty());
    EXPECT_EQ(settings.cost.operations, crypto_pwhash_OPSLIMIT_MIN);
    // Neither the group nor others may write the settings; who may read them is not checked here.
    EXPECT_EQ(QFile::permissions(qor::SecuritySettingsPath()) & (QFile::WriteGroup | QFile::WriteOther), 0);
    // An installation that has its secret keeps it.
    EXPECT_TRUE(qor::CreateSecuritySettings().contains("already exists"));
    EXPECT_EQ(folder.Read("Security.ini"), first);
    // Another installation gets another secret.
    QFile::remove(qor::SecuritySettingsPath());
    ASSERT_EQ(qor::CreateSecuritySettings(cheap), QString());
    EXPECT_NE(qor::ReadSecuritySettings().secret, settings.secret);
    // A cost the library cannot use gives way to the production cost.
    folder.WriteSecurity(folder.Read("Security.ini").replace("MemLimit=8192", "MemLimit=12"));
    EXPECT_EQ(qor::ReadSecuritySettings().cost.memoryBytes, qor::ProductionPasswordCost().memoryBytes);
}

// A hash keeps the cost it was made with, so a raised cost locks nobody out; the next good
// logon stores the password again at the installation's cost, and a wrong one changes nothing.
TEST(SecuritySettings, AGoodLogonRenewsAHashOfAnEarlierCost) {
    // The tests hash at a low cost; these two lines make sure that production stays at or above
    // libsodium's limits for interactive logons.
    EXPECT_GE(qor::ProductionPasswordCost().operations, crypto_pwhash_OPSLIMIT_INTERACTIVE);
    EXPECT_GE(qor::ProductionPasswordCost().memoryBytes, crypto_pwhash_MEMLIMIT_INTERACTIVE);

    UserFolder folder;
    folder.MakeUser("mary", "pw", {PermitBooks});
    // Opens the file anew at each call, so it shows what is stored at that moment and not an
    // earlier reading. The key "Trevalin" holds the password digest.
    const auto storedDigest = [&] {
        return TIniFile(folder.LocalFile("mary.user")).ReadString("Permissions", "Trevalin", QString());
    };
    const QString before = storedDigest();
    // An Argon2 hash carries its own parameters as text, and t is the number of passes, which is
    // how the cost of a stored hash can be read from it.
    EXPECT_TRUE(before.contains(",t=1,")) << before.toStdString();
    // Raises the installation's cost from one pass to two, while mary's stored hash still has t=1.
    folder.WriteSecurity(folder.Read("Security.ini").replace("OpsLimit=1\r\n", "OpsLimit=2\r\n"));

    QorPermissionComponent check;
    Logon(check, "mary");
    EXPECT_FALSE(check.IsUserPassword("wrong"));
    EXPECT_EQ(storedDigest(), before);
    EXPECT_TRUE(check.IsUserPassword("pw"));
    const QString after = storedDigest();
    EXPECT_TRUE(after.contains(",t=2,")) << after.toStdString();
    // The digest in memory must be renewed along with the file, or a later WritePermissions could
    // put the old one back.
    EXPECT_EQ(QorPermissionComponent::UserPasswordMangled, after);

    QorPermissionComponent again;
    EXPECT_EQ(Logon(again, "mary").Permissions(), QorPermissionSet({PermitBooks}));
    EXPECT_TRUE(again.IsUserPassword("pw"));
    // A new digest would have a new salt, so equal text proves that a hash already at the right
    // cost is not made again.
    EXPECT_EQ(storedDigest(), after);
}

TEST(ResetUserPassword, AsksWithoutShowingThePassword) {
    UserFolder folder;
    folder.SetTechnicianPassword("harbourlight");
    QorPermissionComponent::SetUserLogonFile("mary");
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorTechnicianPassword, QorUserPassword});

    // With no password set yet, an empty one is answered with a message; once there is one,
    // further down, the same call is silent.
    Script().ExpectMessage("All users must have a non-empty password");
    check.ResetUserPassword("");
    EXPECT_TRUE(QorPermissionComponent::UserPasswordMangled.isEmpty());

    check.ResetUserPassword("harbourlight");  // never becomes a user password
    EXPECT_TRUE(QorPermissionComponent::UserPasswordMangled.isEmpty());

    // Answering No must leave the digest empty, exactly as if nothing had been typed.
    Script().ExpectMessage("Set your new password?", IDNO);
    check.ResetUserPassword("tulip7");
    EXPECT_TRUE(QorPermissionComponent::UserPasswordMangled.isEmpty());
    Script().ExpectMessage("Set your new password?", IDYES);
    check.ResetUserPassword("tulip7");
    EXPECT_TRUE(check.IsUserPassword("tulip7"));
    // Kept to compare after the next two calls: because of the fresh salt, even the same password
    // stored again would change it.
    const QString digest = QorPermissionComponent::UserPasswordMangled;

    check.ResetUserPassword("tulip7");  // unchanged: no question
    check.ResetUserPassword("");        // has a password: refused silently
    EXPECT_EQ(QorPermissionComponent::UserPasswordMangled, digest);
    // Goes through the dialogs shown in this test, the refused question included, and looks for
    // the password in their text.
    for (const qor::ShownDialog& shown : Script().Shown()) EXPECT_FALSE(shown.text.contains("tulip7"));
}

TEST(WritePermissions, AsksForAUserNameWhenThereIsNone) {
    UserFolder folder;
    QorPermissionComponent writer;
    // The password set before the name is known goes with the name given.
    Script().ExpectMessage("Set your new password?", IDYES);
    writer.ResetUserPassword("bobPW");
    // The dialog opens inside WritePermissions, so its handler must be in place before that call.
    // It acts as the user would: types the name and presses OK. The cast relies on the form being
    // a TQueryBox.
    Script().ExpectForm([](QDialog& form) {
        auto& box = static_cast<TQueryBox&>(form);
        EXPECT_EQ(box.Label->text(), "User Name?");
        box.EditBox->setText("bob");
        box.OkButton->click();
    }, "Trevalin");
    writer.WritePermissions();
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "bob.user");
    EXPECT_TRUE(QFile::exists(folder.LocalFile("bob.user")));
    QorPermissionComponent reader;
    // A digest matches only under the name it was made for, so this shows that the password typed
    // before there was a name ended up bound to "bob.user".
    EXPECT_TRUE(Logon(reader, "bob").IsUserPassword("bobPW"));

    // Clears the name so that the same component has to ask again.
    QorPermissionComponent::SetUserLogonFile("");
    Script().ExpectForm([](QDialog& form) {
        auto& box = static_cast<TQueryBox&>(form);
        box.EditBox->setText("carl");
        // The name is typed before Cancel is pressed, so a dialog that handed over its text
        // regardless would create carl's file.
        box.CancelButton->click();
    }, "Trevalin");
    writer.WritePermissions();
    EXPECT_FALSE(QFile::exists(folder.LocalFile("carl.user")));
}

TEST(PermissionText, DescriptionsAndDebugStringHideTheDigest) {
    UserFolder folder;
    // One line for each of the 17 permissions, held or not. The first, ninth and last are checked
    // by position, so a permission inserted or moved in the list shows up here.
    const QStringList lines = PermissionDescription({}).split('\n');
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], "Allow PermitSecurity: False");
    EXPECT_EQ(lines[8], "Allow PermitInterest: False");
    EXPECT_EQ(lines[16], "Allow PermitStd: False");
    EXPECT_TRUE(PermissionDescription({PermitMdse}).contains("Allow PermitMdse: True"));
    EXPECT_EQ(PasswordTypeDescription({QorTechnicianPassword}), "Allow User: False\nAllow Tech: True");

    folder.MakeUser("mary", "pw", {});
    QorPermissionComponent check;
    Logon(check, "mary");
    // The debug text says only that a password is set; the check below makes sure that the digest
    // does not follow later in the text.
    EXPECT_TRUE(check.DebugString().startsWith("UserLogonFile: mary.user\nMangle: (set)\nAllow User: False"));
    EXPECT_FALSE(check.DebugString().contains(QorPermissionComponent::UserPasswordMangled));
}

TEST(PermissionControls, ForbiddenControlsOfOneTagAreDisabledOrHidden) {
    UserFolder folder;
    QWidget form;
    // The form is the Qt parent, so it deletes both buttons, and it is also where the calls below
    // look for controls with the given tag.
    auto* tagged = new TBitBtn(&form);
    tagged->SetTag(7);
    auto* other = new TBitBtn(&form);
    other->SetTag(3);
    QorPermissionComponent::DisableForbidden(7, &form);
    EXPECT_FALSE(tagged->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    QorPermissionComponent::DisappearForbidden(3, &form);
    // Asks isHidden and not isVisible: the form is never shown, so isVisible would be false for
    // both buttons and prove nothing.
    EXPECT_TRUE(other->isHidden());
    EXPECT_FALSE(tagged->isHidden());
}
