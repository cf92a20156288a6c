#pragma once
// The demo user "Demo" of the demo installation. Its password is made at random when the user
// is made, kept in a file in the data folder that only its owner can read (and the group of an
// installation shared with one, whose other users log on as Demo too), and told once; a run
// after that reads it from the file. The user file goes into the local data folder, where
// the logon form lists it. The user holds every permission, so that every part of the demo,
// the technician's tools among them, opens for it.
#include <QString>
#include <functional>

class DemoUser {
public:
    using Log = std::function<void(const QString& line)>;

    explicit DemoUser(const QString& dataFolder);

    // Makes the user and its password when either is missing; false with Error() set when
    // that fails.
    bool Prepare(const Log& log);
    QString Error() const { return error_; }

    QString Name() const;                 // "Demo", as the user is told
    QString UserFile() const;             // "Demo.user"
    QString Password() const { return password_; }
    QString PasswordFile() const { return passwordFile_; }
    // Who may read the password file: "you alone", or "you and the group <group>".
    QString PasswordReaders() const;
    // Whether Prepare made the user, and so told its password for the first and only time.
    bool WasMade() const { return made_; }

private:
    bool ReadPassword();
    bool MakeUser(const Log& log);

    QString passwordFile_;
    QString password_;
    QString error_;
    bool made_ = false;
};
