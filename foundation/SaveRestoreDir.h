#pragma once
// Makes a folder current for one scope and restores the previous current folder at its end.
#include <QString>

class SaveRestoreDir {
public:
    SaveRestoreDir();
    // Shows "Unable to change to directory: " and the folder when it cannot be made current;
    // the guard still restores the saved folder.
    explicit SaveRestoreDir(const QString& folder);
    ~SaveRestoreDir();
    SaveRestoreDir(const SaveRestoreDir&) = delete;
    SaveRestoreDir& operator=(const SaveRestoreDir&) = delete;

private:
    QString saved_;
};
