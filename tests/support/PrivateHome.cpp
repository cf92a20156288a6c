#include "PrivateHome.h"
#include <QDir>
#include <QFile>

namespace qor::test {

namespace {
// Set to the home's folder while it lives, for the program's children to find.
constexpr char kInheritedHome[] = "QOR_TEST_HOME";
}  // namespace

PrivateHome::PrivateHome() {
    const QString inherited = qEnvironmentVariable(kInheritedHome);
    if (!inherited.isEmpty() && QDir(inherited).exists()) {
        path_ = inherited;  // the variables already point into it
        return;
    }
    dir_.emplace(QDir::tempPath() + QStringLiteral("/qor-test-XXXXXX"));
    if (!dir_->isValid()) qFatal("cannot create the test home folder in %s", qPrintable(QDir::tempPath()));
    path_ = dir_->path();
    Point(kInheritedHome, QString());
    Point("HOME", QStringLiteral("home"));
    Point("XDG_STATE_HOME", QStringLiteral("home/.local/state"));
    Point("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    Point("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    Point("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    // Qt insists on a runtime folder that only its user can enter.
    Point("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    QFile::setPermissions(QDir(path_).filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

PrivateHome::~PrivateHome() {
    for (const auto& [variable, value] : saved_) {
        if (value) qputenv(variable, *value);
        else qunsetenv(variable);
    }
}

void PrivateHome::Point(const char* variable, const QString& folder) {
    const QString path = QDir::cleanPath(QDir(path_).filePath(folder));
    QDir().mkpath(path);
    saved_.emplace_back(variable, qEnvironmentVariableIsSet(variable)
                                      ? std::optional<QByteArray>(qgetenv(variable))
                                      : std::nullopt);
    qputenv(variable, QFile::encodeName(path));
}

}  // namespace qor::test
