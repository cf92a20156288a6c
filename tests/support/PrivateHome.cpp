#include "PrivateHome.h"
#include <QDir>
#include <QFile>

namespace qor::test {

PrivateHome::PrivateHome() : dir_(QDir::tempPath() + QStringLiteral("/qor-test-XXXXXX")) {
    if (!dir_.isValid()) qFatal("cannot create the test home folder in %s", qPrintable(QDir::tempPath()));
    Point("HOME", QStringLiteral("home"));
    Point("XDG_STATE_HOME", QStringLiteral("home/.local/state"));
    Point("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    Point("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    Point("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    // Qt insists on a runtime folder that only its user can enter.
    Point("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    QFile::setPermissions(dir_.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

PrivateHome::~PrivateHome() {
    for (const auto& [variable, value] : saved_) {
        if (value) qputenv(variable, *value);
        else qunsetenv(variable);
    }
}

void PrivateHome::Point(const char* variable, const QString& folder) {
    const QString path = dir_.filePath(folder);
    QDir().mkpath(path);
    saved_.emplace_back(variable, qEnvironmentVariableIsSet(variable)
                                      ? std::optional<QByteArray>(qgetenv(variable))
                                      : std::nullopt);
    qputenv(variable, QFile::encodeName(path));
}

}  // namespace qor::test
