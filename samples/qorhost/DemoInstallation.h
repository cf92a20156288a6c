#pragma once
// The installation the host runs on, set up in its data folder the way an installer would:
// the folder itself is the install root, "Bin" in it the program folder (where ads.ini,
// Security.ini and the seed tables live), beside it the empty data set "EmptyAdvData" and the shipped "Docs",
// "clipart" and "vespra" folders. A new installation gets its own random secret and the two
// aliases on their default folders; what is there already is kept, but for an alias left
// pointing into the data folder that this one was copied from.
#include <QString>
#include <functional>

class QorAlias;

class DemoInstallation {
public:
    using Log = std::function<void(const QString& line)>;

    // root: the data folder; shippedEmptyData: the folder of the empty data set that came with
    // the program (generated from the schema at build time).
    DemoInstallation(QString root, QString shippedEmptyData);

    // Makes what is missing and makes Bin the program folder; false with Error() set when a
    // piece cannot be made.
    bool Prepare(const Log& log);
    QString Error() const { return error_; }
    // Whether Prepare found the installation complete.
    bool WasInPlace() const { return inPlace_; }

private:
    bool CopySeedData(const QString& source, const Log& log);
    bool CopyEmptyData(const Log& log);
    bool CopyShippedFolder(const QString& name, const Log& log);
    bool MakeSecuritySettings(const Log& log);
    bool MakeAliases(const Log& log);
    bool MakeDictionary(const Log& log);
    bool IsLeftBehind(const QorAlias& alias, const QString& folder) const;
    bool Fail(const QString& error);

    QString root_;
    QString shippedEmptyData_;
    QString error_;
    bool inPlace_ = true;
    bool firstRun_ = false;  // no ads.ini yet: the run that makes the data set
};
