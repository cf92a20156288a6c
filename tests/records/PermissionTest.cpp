#include "records/QorAccessCode.h"
#include "records/QorPermissionComponent.h"
#include "foundation/TQueryBox.h"
#include "platform/component/TBitBtn.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TIniFile.h"
#include "tests/records/UserFolder.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

using qor::test::Script;
using qor::test::UserFolder;

namespace {

QStringList FileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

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
    QorPermissionComponent::UserPasswordMangled = MakePasswordDigest("s3cret");
    writer.SetPermissions({PermitBooks, PermitStd, PermitSecurity});
    writer.WritePermissions();

    const QStringList lines = FileLines(folder.LocalFile("mary.user"));
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[0], "[Permissions]");
    QStringList keys;
    for (int i = 1; i < lines.size(); ++i) keys << lines[i].section('=', 0, 0);
    EXPECT_EQ(keys, QStringList({"Trevalin", "Ar", "Pn", "Ledger", "Vespra", "ArReport", "PnReport", "Security",
                                 "LedgerReport", "Interest", "Mdse", "Books", "Forms", "Utilities", "Verses",
                                 "Advanced", "SalesCodes", "Std"}));
    for (int i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].section('=', 1).size(), 10) << lines[i].toStdString();

    UserFolder::ResetPermissionState();
    QorPermissionComponent reader;
    Logon(reader, "MARY.user");  // the file is found without regard to case, and its spelling kept
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "mary.user");
    EXPECT_EQ(reader.Permissions(), QorPermissionSet({PermitBooks, PermitStd, PermitSecurity}));
    EXPECT_EQ(QorPermissionComponent::UserPasswordMangled, MakePasswordDigest("s3cret"));
    reader.SetPasswordsAllowed({QorUserPassword});
    EXPECT_TRUE(reader.IsUserPassword("s3cret"));
    EXPECT_FALSE(reader.IsUserPassword("S3CRET"));
}

TEST(PermissionFile, WritingUnderAnotherLetterCaseKeepsThePermissionsReadable) {
    UserFolder folder;
    folder.MakeUser("mary", "pw", {});
    QorPermissionComponent writer;
    writer.SetUserLogonFile("MARY");
    writer.SetPermissions({PermitLedger});
    writer.WritePermissions();
    EXPECT_FALSE(QFile::exists(folder.LocalFile("MARY.user")) && QFile::exists(folder.LocalFile("mary.user")));
    QorPermissionComponent reader;
    Logon(reader, "Mary");
    EXPECT_EQ(reader.Permissions(), QorPermissionSet({PermitLedger}));
}

TEST(PermissionFile, UserNameKeepsOnlyTheFileNameWithUserExtension) {
    UserFolder folder;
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
    ini.WriteString("Permissions", "Mdse", ini.ReadString("Permissions", "Books", ""));
    QorPermissionComponent check;
    Logon(check, "mary");
    EXPECT_EQ(check.Permissions(), QorPermissionSet({PermitBooks}));

    // The whole file copied under another user's name: the password still works, no permission does.
    QFile::copy(folder.LocalFile("mary.user"), folder.LocalFile("john.user"));
    Logon(check, "john");
    EXPECT_TRUE(check.Permissions().IsEmpty());
    EXPECT_TRUE(check.IsUserPassword("pw"));
}

TEST(PermissionFile, MissingFileLeavesNoPasswordBehind) {
    UserFolder folder;
    folder.MakeUser("mary", "pw", {PermitBooks});
    QorPermissionComponent check;
    Logon(check, "mary");
    ASSERT_TRUE(check.IsUserPassword("pw"));
    Logon(check, "nobody");
    EXPECT_TRUE(check.Permissions().IsEmpty());
    EXPECT_TRUE(QorPermissionComponent::UserPasswordMangled.isEmpty());
    EXPECT_FALSE(check.IsUserPassword("pw"));
}

TEST(PermissionMatch, ChecksOffGrantEverythingChecksOnNeedOneHeld) {
    UserFolder folder;
    folder.MakeUser("mary", "pw", {PermitBooks, PermitAr});
    QorPermissionComponent check;
    Logon(check, "mary");

    struct Case { bool enabled; bool overridden; QorPermissionSet request; bool granted; };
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
    check.SetOverridden(true);
    QorPermissionComponent::PermissionChecksEnabled = true;
    EXPECT_TRUE(check.HasPermission(PermitBooks));
    EXPECT_FALSE(check.HasPermission(PermitMdse));

    folder.MakeUser("mary", "pw", {PermitMdse});  // changed by the permissions editor meanwhile
    EXPECT_TRUE(check.HasPermission(PermitMdse));

    QorPermissionComponent::SetUserLogonFile("nobody");
    EXPECT_FALSE(check.HasPermission(PermitMdse));
    QorPermissionComponent::PermissionChecksEnabled = false;
    EXPECT_TRUE(check.HasPermission(PermitMdse));
}

TEST(AccessCodes, DigestAndDailyCodeKeepTheirShape) {
    UserFolder folder;
    const QString digest = MakePasswordDigest("");
    EXPECT_EQ(digest.size(), 10);
    EXPECT_EQ(digest, digest.toUpper());
    const QString fifty(50, QLatin1Char('k'));
    EXPECT_EQ(MakePasswordDigest(fifty + "one"), MakePasswordDigest(fifty + "two"));
    EXPECT_NE(MakePasswordDigest("one"), MakePasswordDigest("two"));
    for (QChar c : MakePasswordDigest("any password") + MakeDailyCode("x"))
        EXPECT_TRUE(QByteArray(QorCodeAlphabet).toUpper().contains(char(c.unicode())));
}

// Codes already given out and files already written depend on these values never changing.
TEST(AccessCodes, FixedAnswersUnderTheDefaultKey) {
    UserFolder folder;
    Script().SetNow(EncodeDate(2024, 2, 29));
    EXPECT_EQ(MakePasswordDigest("s3cret"), QString("T7-8JASCYR"));
    EXPECT_EQ(MakeDailyCode("gondolavex"), QString("3YOAZO"));
}

TEST(AccessCodes, CodeOfTheDayValidOnlyOnItsDay) {
    UserFolder folder;
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorTechnicianPassword});
    Script().SetNow(EncodeDate(2024, 3, 1) + 0.1);
    const QString code = check.GetDailyPassword();
    ASSERT_EQ(code.size(), 6);
    EXPECT_TRUE(check.IsTechnicianPassword(code));
    EXPECT_TRUE(check.IsTechnicianPassword(code.toLower()));
    Script().SetNow(EncodeDate(2024, 3, 1) + 0.99);
    EXPECT_TRUE(check.IsTechnicianPassword(code));
    Script().SetNow(EncodeDate(2024, 3, 2));
    EXPECT_FALSE(check.IsTechnicianPassword(code));
    EXPECT_NE(check.GetDailyPassword(), code);
}

TEST(AccessCodes, TechnicianPasswordExactCaseAndOnlyWhereAllowed) {
    UserFolder folder;
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorTechnicianPassword});
    EXPECT_TRUE(check.IsTechnicianPassword("gondolavex"));
    EXPECT_TRUE(check.IsOverridePassword("gondolavex"));
    EXPECT_FALSE(check.IsTechnicianPassword("GondolaVex"));
    EXPECT_FALSE(check.IsTechnicianPassword(""));
    check.SetPasswordsAllowed({QorUserPassword});
    EXPECT_FALSE(check.IsTechnicianPassword("gondolavex"));
    EXPECT_FALSE(check.IsTechnicianPassword(MakeDailyCode("gondolavex")));
    EXPECT_EQ(check.GetDailyPassword(), "");
}

TEST(AccessCodes, SecuritySettingsFileReplacesPasswordAndKey) {
    UserFolder folder;
    Script().SetNow(EncodeDate(2024, 5, 6));
    const QString defaultDigest = MakePasswordDigest("pw");
    const QString defaultCode = MakeDailyCode("gondolavex");
    folder.WriteSecurity("[Security]\r\nTechnicianPassword=harbourlight\r\n"
                         "CodeKey=1,2,3,4,5,6,7,8,9,0x1F\r\n");
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorTechnicianPassword});
    EXPECT_EQ(QorPermissionComponent::TechnicianPassword(), "harbourlight");
    EXPECT_TRUE(check.IsTechnicianPassword("harbourlight"));
    EXPECT_FALSE(check.IsTechnicianPassword("gondolavex"));
    EXPECT_NE(MakePasswordDigest("pw"), defaultDigest);
    EXPECT_EQ(MakePasswordDigest("pw"), qor::MakePasswordDigest("pw", {1, 2, 3, 4, 5, 6, 7, 8, 9, 31}));
    EXPECT_NE(check.GetDailyPassword(), defaultCode);

    // A key that is not ten numbers is not used.
    folder.WriteSecurity("[Security]\r\nCodeKey=1,2,3\r\n");
    EXPECT_EQ(MakePasswordDigest("pw"), defaultDigest);
    EXPECT_EQ(QorPermissionComponent::TechnicianPassword(), "gondolavex");
}

TEST(ResetUserPassword, AsksWithoutShowingThePassword) {
    UserFolder folder;
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorTechnicianPassword, QorUserPassword});

    Script().ExpectMessage("All users must have a non-empty password");
    check.ResetUserPassword("");
    EXPECT_TRUE(QorPermissionComponent::UserPasswordMangled.isEmpty());

    check.ResetUserPassword("gondolavex");  // never becomes a user password
    EXPECT_TRUE(QorPermissionComponent::UserPasswordMangled.isEmpty());

    Script().ExpectMessage("Set your new password?", IDNO);
    check.ResetUserPassword("tulip7");
    EXPECT_TRUE(QorPermissionComponent::UserPasswordMangled.isEmpty());
    Script().ExpectMessage("Set your new password?", IDYES);
    check.ResetUserPassword("tulip7");
    EXPECT_EQ(QorPermissionComponent::UserPasswordMangled, MakePasswordDigest("tulip7"));

    check.ResetUserPassword("tulip7");  // unchanged: no question
    check.ResetUserPassword("");        // has a password: refused silently
    EXPECT_EQ(QorPermissionComponent::UserPasswordMangled, MakePasswordDigest("tulip7"));
    for (const qor::ShownDialog& shown : Script().Shown()) EXPECT_FALSE(shown.text.contains("tulip7"));
}

TEST(WritePermissions, AsksForAUserNameWhenThereIsNone) {
    UserFolder folder;
    QorPermissionComponent writer;
    Script().ExpectForm([](QDialog& form) {
        auto& box = static_cast<TQueryBox&>(form);
        EXPECT_EQ(box.Label->text(), "User Name?");
        box.EditBox->setText("bob");
        box.OkButton->click();
    }, "Trevalin");
    writer.WritePermissions();
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "bob.user");
    EXPECT_TRUE(QFile::exists(folder.LocalFile("bob.user")));

    QorPermissionComponent::SetUserLogonFile("");
    Script().ExpectForm([](QDialog& form) {
        auto& box = static_cast<TQueryBox&>(form);
        box.EditBox->setText("carl");
        box.CancelButton->click();
    }, "Trevalin");
    writer.WritePermissions();
    EXPECT_FALSE(QFile::exists(folder.LocalFile("carl.user")));
}

TEST(PermissionText, DescriptionsAndDebugStringHideTheDigest) {
    UserFolder folder;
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
    EXPECT_TRUE(check.DebugString().startsWith("UserLogonFile: mary.user\nMangle: (set)\nAllow User: False"));
    EXPECT_FALSE(check.DebugString().contains(QorPermissionComponent::UserPasswordMangled));
}

TEST(PermissionControls, ForbiddenControlsOfOneTagAreDisabledOrHidden) {
    UserFolder folder;
    QWidget form;
    auto* tagged = new TBitBtn(&form);
    tagged->SetTag(7);
    auto* other = new TBitBtn(&form);
    other->SetTag(3);
    QorPermissionComponent::DisableForbidden(7, &form);
    EXPECT_FALSE(tagged->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    QorPermissionComponent::DisappearForbidden(3, &form);
    EXPECT_TRUE(other->isHidden());
    EXPECT_FALSE(tagged->isHidden());
}
