/*
 * Checks how the program's own folder and the folder it writes to are chosen. The setters change
 * process-wide state that the getters read, so a test sets or clears an override before it asks.
 * Writes go to the override first, then to the program folder if it is writable, and otherwise to
 * a per-user state folder taken from the environment.
 */
#include "platform/rtl/ProgramFolder.h"
#include "support/TempFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // qgetenv returns an empty array for both an unset and an empty variable, so had_ keeps the
    // two apart. Only the name's pointer is stored; it must outlive the object.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(ProgramFolder, IsTheExecutablesFolderUnlessSet) {
    const qor::test::TempFolder folder;
    qor::SetProgramFolder(QString());
    EXPECT_EQ(qor::ProgramFolder(), QCoreApplication::applicationDirPath());

    qor::SetProgramFolder(folder.Path() + "/sub/../");
    EXPECT_EQ(qor::ProgramFolder(), QDir::cleanPath(folder.Path()));
}

TEST(ProgramFolder, WriteFolderIsTheOverrideOrTheWritableProgramFolder) {
    const qor::test::TempFolder folder;
    // Nothing in this test has set a write folder yet, so the check relies on the TempFolder above
    // having done so.
    EXPECT_EQ(qor::ProgramWriteFolder(), QDir::cleanPath(folder.Path()));
    EXPECT_EQ(qor::InProgramWriteFolder("FormState.ini"), QDir::cleanPath(folder.Path()) + "/FormState.ini");

    qor::SetProgramWriteFolder(QString());
    qor::SetProgramFolder(folder.File("shipped"));
    QDir().mkpath(folder.File("shipped"));
    EXPECT_EQ(qor::ProgramWriteFolder(), QDir::cleanPath(folder.File("shipped")));
}

TEST(ProgramFolder, UnwritableProgramFolderSendsWritesToTheUserStateFolder) {
    const qor::test::TempFolder folder;
    qor::SetProgramWriteFolder(QString());
    // A program folder that cannot be written, whoever runs the test.
    qor::SetProgramFolder(folder.File("not a folder"));
    // A plain file takes the path, so nothing can be created beneath it.
    folder.Write("not a folder", "x");

    {
        const ScopedEnvironment state("XDG_STATE_HOME", QFile::encodeName(folder.File("state")));
        EXPECT_EQ(qor::ProgramWriteFolder(), QDir::cleanPath(folder.File("state/qor")));
        // Asking for the write folder also creates it.
        EXPECT_TRUE(QFileInfo(folder.File("state/qor")).isDir());
    }
    {
        // A relative XDG_STATE_HOME is ignored, as the base-directory rules ask.
        const ScopedEnvironment state("XDG_STATE_HOME", "relative/state");
        const ScopedEnvironment home("HOME", QFile::encodeName(folder.File("home")));
        EXPECT_EQ(qor::ProgramWriteFolder(), QDir::cleanPath(folder.File("home/.local/state/qor")));
        EXPECT_EQ(qor::InProgramWriteFolder("Report.ini"),
                  QDir::cleanPath(folder.File("home/.local/state/qor")) + "/Report.ini");
    }
}

}  // namespace
