#pragma once
// The home of one test program: HOME and every XDG base folder (state, config, data, cache,
// runtime) point into a temporary folder of its own for as long as the object lives, so that no
// test reads the user's settings or leaves files in the real home folder. TestMain makes one
// before the application object exists, since Qt and fontconfig read these variables once.
// A child of the test program (a death test runs the program again) lives in its parent's
// home: it often ends without running destructors, and a home of its own would be left behind.
#include <QByteArray>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <vector>

namespace qor::test {

class PrivateHome {
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString Path() const { return path_; }

private:
    void Point(const char* variable, const QString& folder);

    // Empty in a child, which uses its parent's.
    std::optional<QTemporaryDir> dir_;
    QString path_;
    // The variables as they were; nullopt for one that was not set.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace qor::test
