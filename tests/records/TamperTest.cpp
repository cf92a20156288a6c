// What a clerk who can write his own user file, read another's and watch the technician at
// work must not be able to do.
#include "records/QorPermissionComponent.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TIniFile.h"
#include "tests/records/UserFolder.h"
#include <QFile>

using qor::test::Script;
using qor::test::UserFolder;

namespace {

const QorPermissionSet kEveryPermission = [] {
    QorPermissionSet all;
    for (int p = 0; p < QorPermissionCount; ++p) all.Include(QorPermission(p));
    return all;
}();

QorPermissionComponent& LogonAs(QorPermissionComponent& component, const QString& user) {
    component.SetUserLogonFile(user);
    component.ReadPermissions();
    return component;
}

QString Value(const UserFolder& folder, const QString& user, const QString& key) {
    return TIniFile(folder.LocalFile(user + ".user")).ReadString("Permissions", key, "");
}

void SetValue(const UserFolder& folder, const QString& user, const QString& key, const QString& value) {
    TIniFile(folder.LocalFile(user + ".user")).WriteString("Permissions", key, value);
}

}  // namespace

// Pairs of names, and of passwords, of the same length in one script: were a character lost
// on the way to the hash, each pair would collide.
TEST(TamperNames, NamesAndPasswordsInAnyScriptStayApart) {
    UserFolder folder;
    struct Case { QString name; QString twin; QString password; QString twinPassword; };
    const Case cases[] = {
        {"Élodie", "Ørnulf", "fête-été", "forêt-où"},
        {"Дмитрий", "Алексей", "пароль", "секрет"},
        {"王小明", "李小龍", "密码密码", "秘密秘密"},
        {"Σωκράτης", "Αριστέας", "κωδικός", "μυστικό"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        folder.MakeUser(c.name, c.password, {});
        QorPermissionComponent check;
        LogonAs(check, c.name);
        EXPECT_TRUE(check.Permissions().IsEmpty());
        EXPECT_TRUE(check.IsUserPassword(c.password));
        EXPECT_FALSE(check.IsUserPassword(c.twinPassword));

        folder.MakeUser(c.name, c.password, {PermitSecurity, PermitBooks});
        EXPECT_EQ(LogonAs(check, c.name).Permissions(), QorPermissionSet({PermitSecurity, PermitBooks}));
        // The twin who copies the whole file under his own name gets nothing from it.
        QFile::copy(folder.LocalFile(c.name + ".user"), folder.LocalFile(c.twin + ".user"));
        EXPECT_TRUE(LogonAs(check, c.twin).Permissions().IsEmpty());
        EXPECT_FALSE(check.IsUserPassword(c.password));
    }
}

// A clerk who runs the system at home, where he chooses the secret, makes the values that
// grant everything for his own name and writes them into his file at the office.
TEST(TamperGuards, ValuesMadeUnderAnotherSecretGrantNothing) {
    UserFolder folder;
    folder.BecomeInstallation("the clerk's own installation");
    folder.MakeUser("clerk", "clerkPW", kEveryPermission);
    QStringList forged;
    for (int p = 0; p < QorPermissionCount; ++p) forged << Value(folder, "clerk", qor::PermissionKey(QorPermission(p)));

    folder.BecomeInstallation("the office");
    folder.MakeUser("clerk", "clerkPW", {PermitAr});
    for (int p = 0; p < QorPermissionCount; ++p)
        if (p != PermitAr) SetValue(folder, "clerk", qor::PermissionKey(QorPermission(p)), forged[p]);
    QorPermissionComponent check;
    EXPECT_EQ(LogonAs(check, "clerk").Permissions(), QorPermissionSet({PermitAr}));
    QorPermissionComponent::PermissionChecksEnabled = true;
    EXPECT_FALSE(check.PermissionMatch({PermitSecurity}));
    // The refused values are noted for whoever looks into the installation.
    EXPECT_TRUE(folder.Read("debug.txt").contains("clerk.user"));
}

TEST(TamperGuards, HandWrittenAndMovedValuesGrantNothing) {
    UserFolder folder;
    folder.MakeUser("clerk", "clerkPW", {PermitBooks});
    const QString books = Value(folder, "clerk", "Books");
    const QString notHeld = Value(folder, "clerk", "Security");
    const QString candidates[] = {books, notHeld, "Y", "1", "True", QString(books).replace(0, 1, books[0] == 'A' ? "B" : "A")};
    for (const QString& value : candidates) {
        SetValue(folder, "clerk", "Security", value);
        QorPermissionComponent check;
        EXPECT_EQ(LogonAs(check, "clerk").Permissions(), QorPermissionSet({PermitBooks})) << value.toStdString();
    }
}

TEST(TamperPasswords, DigestLineCopiedToAnotherUserLogsNobodyOn) {
    UserFolder folder;
    folder.MakeUser("mary", "maryPW", {});
    folder.MakeUser("john", "johnPW", {PermitSecurity});
    SetValue(folder, "john", "Trevalin", Value(folder, "mary", "Trevalin"));
    QorPermissionComponent check;
    LogonAs(check, "john");
    EXPECT_FALSE(check.IsUserPassword("maryPW"));
    EXPECT_FALSE(check.IsUserPassword("johnPW"));
    EXPECT_TRUE(LogonAs(check, "mary").IsUserPassword("maryPW"));
}

// One day's code, seen over the technician's shoulder, tells nothing about another day's,
// and the codes of one installation tell nothing about another's.
TEST(TamperCodes, TwoDaysCodesUnderAChangedSecretAreUnrelated) {
    UserFolder folder;
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorTechnicianPassword});
    auto codes = [&](const QByteArray& installation) {
        folder.BecomeInstallation(installation);
        QStringList result;
        for (TDateTime day : {EncodeDate(2025, 3, 1), EncodeDate(2025, 3, 2), EncodeDate(2026, 3, 1)}) {
            Script().SetNow(day);
            result << check.GetDailyPassword();
        }
        return result;
    };
    const QStringList first = codes("first");
    const QStringList second = codes("second");
    for (const QString& code : first + second) {
        EXPECT_EQ(code.size(), 6);
        for (QChar c : code) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << code.toStdString();
    }
    for (int day = 0; day < first.size(); ++day) EXPECT_NE(first[day], second[day]);
    // The step from one day's code to the next under one secret is not the step under another.
    for (int day = 1; day < first.size(); ++day) {
        QString predicted;
        for (int i = 0; i < 6; ++i)
            predicted += QChar(second[0][i].unicode() + first[day][i].unicode() - first[0][i].unicode());
        EXPECT_NE(predicted, second[day]);
    }
}

TEST(TamperTechnician, FreshInstallationRefusesTheWellKnownPassword) {
    UserFolder folder;
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorTechnicianPassword, QorUserPassword});
    for (const char* guess : {"gondolavex", "", "GONDOLAVEX"}) EXPECT_FALSE(check.IsTechnicianPassword(guess));
    // The code of the day still lets a technician in.
    Script().SetNow(EncodeDate(2025, 6, 1));
    EXPECT_TRUE(check.IsTechnicianPassword(check.GetDailyPassword()));
}

// User files written by the earlier ten-character routines carry no MAC of any installation.
TEST(TamperGuards, FilesOfTheEarlierFormatGrantNothing) {
    UserFolder folder;
    QStringList lines = {"[Permissions]", "Trevalin=T7-8JASCYR"};
    for (int p = 0; p < QorPermissionCount; ++p) lines << qor::PermissionKey(QorPermission(p)) + "=Q7mZk2Rb9X";
    QFile file(folder.LocalFile("old.user"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join("\r\n").toUtf8() + "\r\n");
    file.close();
    QorPermissionComponent check;
    check.SetPasswordsAllowed({QorUserPassword});
    EXPECT_TRUE(LogonAs(check, "old").Permissions().IsEmpty());
    EXPECT_FALSE(check.IsUserPassword("s3cret"));
    EXPECT_TRUE(folder.Read("debug.txt").contains("old.user: values that do not match their guard"));
    EXPECT_FALSE(folder.Read("debug.txt").contains("Q7mZk2Rb9X"));
}
