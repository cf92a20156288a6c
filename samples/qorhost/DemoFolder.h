#pragma once
// The folder the host keeps its data in. Without --data it is the demo folder, one fixed place
// per user that every run shares, so that a run finds what the one before it left:
// "qor-demo" in the per-user application data folder (~/.local/share/qor-demo unless
// $XDG_DATA_HOME or $APPDATA say otherwise). Everything the host prepares in its data folder
// before the window opens starts here.
#include <QString>

class DemoFolder {
public:
    // The given folder, or the demo folder when none is given; made absolute.
    explicit DemoFolder(const QString& given = QString());

    QString Path() const { return path_; }
    // Creates the folder when missing; false with Error() set when that fails or when the
    // folder, or a part of it that every run writes, is read-only. From here on, what the run
    // makes is its user's alone, or also the group's of a folder shared with a group on purpose
    // (FileSharing.h); a folder that is there keeps its mode.
    bool Prepare();
    QString Error() const { return error_; }

private:
    QString FirstUnwritable() const;

    QString path_;
    QString error_;
};
