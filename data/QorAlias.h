#pragma once
// The alias file ads.ini and one alias in it. The file keeps the format every installation
// has: section "Databases" holds alias=path;D (a dictionary file) or alias=path;A (a folder),
// section <alias>_info its user name and server type, and a section named after a server's IP
// address the address and port of a remote or Internet alias.
#include "foundation/QorIniFile.h"
#include "platform/db/TAdsServerTypes.h"
#include <QString>
#include <memory>

class QWidget;
class QORDBRichEdit;

// Whether the start-up checks ask before they create a folder or copy a dictionary.
enum QorUsePrompt : int { QorNoPrompt = 0, QorPrompt = 1 };

class QorAlias : public QorIniFile {
public:
    explicit QorAlias(const QString& iniFileName);

    std::unique_ptr<QorAlias> Clone() const;
    bool AliasExists(const QString& name) const;
    // Copies every member but Status; a null alias changes nothing.
    void Assign(const QorAlias* other);

    void SetConnection(TAdsServerType type, const QString& pathOrIp, const QString& port);
    void SetConnection(const QString& typeWord, const QString& pathOrIp, const QString& port);
    void SetLan(const QString& ip, const QString& port);
    void SetInternet(const QString& ip, const QString& port);

    // True when the alias reads back after the save.
    bool SaveAlias(QWidget* log = nullptr);
    // True when the alias is in the file; a missing alias changes only AliasName and Status.
    bool ReadAlias(const QString& name, QWidget* log = nullptr);
    void DeleteAlias(const QString& name);

    // Connects a test connection to the alias's dictionary and reports into the log; never
    // raises. Leaves the program folder current.
    bool ConnectionTest(QORDBRichEdit* log);
    // Edits the alias in the alias editor and saves it on OK; returns the modal result.
    int FormEdit(bool allowTypeChange);

    // The start-up checks of this alias (ConnectionChecks.cpp): its dictionary file, copied
    // from the empty data set when missing, and its data folder, created when missing. Each
    // is false when the alias or what it checks is missing afterwards.
    bool CheckDictionary(QorUsePrompt prompt, QWidget* log);
    bool CheckDirectory(QorUsePrompt prompt, QWidget* log);

    QString AliasName;
    QString Path;
    TAdsServerType ServerType = stADS_LOCAL;
    QString UserName;
    bool IsDictionary = false;
    QString Status;
    QString IpAddress;
    QString Port;

private:
    void ReadServerSection();
    void WriteServerSection();
    QString StoredPath() const;
    QString NameRefusal() const;  // empty when the names can be written
    bool WriteAlias();
};

// The name of the environment variable that holds the folder of ads.ini.
QString GetAdsEnvVar();
// That folder, or the program folder when the variable is empty or unset.
QString GetAdsIniPath();
// An alias object on the given ini file, or on ads.ini in GetAdsIniPath() for an empty path.
std::unique_ptr<QorAlias> MakeAliasIni(const QString& path = QString());

// A name that ads.ini can hold as an alias: not empty, no blanks around it, and fit to be a
// key of "Databases" and, with "_info", a section.
bool IsValidAliasName(const QString& name);

QString ServerType2Str(TAdsServerType type);
TAdsServerType ServerStr2Type(const QString& word);
// The dictionary path of a server, and the server part of such a path.
QString Url2Path(const QString& ip);
QString Path2Url(const QString& path);

// The suffix ";A" or ";D" at the end of a stored path (either case).
QString RemoveDictionarySuffix(const QString& path);
// The path's last component decides whether it names a dictionary file (".add").
QString AddDictionarySuffix(const QString& path);
QString RemoveDictionaryName(const QString& path, const QString& name);
QString RemoveDictionaryName(const QString& path);
QString AddDictionaryName(const QString& path, const QString& name);
