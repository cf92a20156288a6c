#include "data/QorAlias.h"
#include "data/AliasHooks.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "foundation/Qorsystem.h"
#include "platform/db/TAdsConnection.h"
#include "platform/db/TAdsServerTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <QDir>
#include <algorithm>

namespace {
const QString Databases = QStringLiteral("Databases");
const QString kAliasNotFound = QStringLiteral("not found");
const QString ServerDictionary = QStringLiteral("/qor/qor.add");
const QString DefaultLanPort = QStringLiteral("6262");
const QString DefaultInternetPort = QStringLiteral("6263");

QString InfoSection(const QString& alias) { return alias + QStringLiteral("_info"); }

bool IsServerType(TAdsServerType type) { return type == stADS_REMOTE || type == stADS_AIS; }
}  // namespace

// ---- The file and its words ----------------------------------------------------------------

QString GetAdsEnvVar() { return QStringLiteral("adsini_path"); }

// Windows finds the variable in any case; here the spelt name wins, then the upper-case one.
QString GetAdsIniPath() {
    QString folder = qEnvironmentVariable(GetAdsEnvVar().toLatin1().constData());
    if (folder.isEmpty()) folder = qEnvironmentVariable(GetAdsEnvVar().toUpper().toLatin1().constData());
    return folder.isEmpty() ? InExeDir() : folder;
}

std::unique_ptr<QorAlias> MakeAliasIni(const QString& path) {
    const QString file = path.isEmpty() ? PathSplice(GetAdsIniPath(), QStringLiteral("ads.ini")) : path;
    return std::make_unique<QorAlias>(file);
}

bool IsValidAliasName(const QString& name) {
    return !name.isEmpty() && name == name.trimmed() && TIniFile::IsValidKey(name) &&
           TIniFile::IsValidSectionName(InfoSection(name));
}

QString ServerType2Str(TAdsServerType type) {
    switch (type) {
    case stADS_REMOTE: return QStringLiteral("Remote");
    case stADS_AIS: return QStringLiteral("Internet");
    default: return QStringLiteral("Local");
    }
}

TAdsServerType ServerStr2Type(const QString& word) {
    const QString lower = word.toLower();
    if (lower == QLatin1String("remote")) return stADS_REMOTE;
    if (lower == QLatin1String("internet")) return stADS_AIS;
    return stADS_LOCAL;
}

// A server's share is written with "/" like every other path; a file written with "\" (as
// Windows installations wrote it) still yields its server part.
QString Url2Path(const QString& ip) { return QStringLiteral("//") + ip + ServerDictionary; }

// A dictionary in another share than "qor" still yields its server alone: the server's section
// (its port) is found whatever the share is called.
QString Path2Url(const QString& path) {
    if (qor::db::IsServerPath(path)) return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), 2, 2);
    QString url = Replace(path, ServerDictionary, QString());
    url = Replace(url, QStringLiteral("\\qor\\qor.add"), QString());
    return url.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
}

namespace {
// A path names a dictionary when its last component is a ".add" file; a folder such as
// "funeral.addons" on the way there does not count.
bool NamesDictionaryFile(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1).endsWith(QLatin1String(".add"), Qt::CaseInsensitive);
}

bool EndsWithSuffix(const QString& path) {
    return path.endsWith(QLatin1String(";A"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(";D"), Qt::CaseInsensitive);
}
}  // namespace

// Only the suffixes at the end come off: a folder whose name holds ";a" or ";d" keeps it.
QString RemoveDictionarySuffix(const QString& path) {
    QString bare = path;
    while (EndsWithSuffix(bare)) bare.chop(2);
    return bare;
}

QString AddDictionarySuffix(const QString& path) {
    const QString bare = RemoveDictionarySuffix(path);
    return bare + (NamesDictionaryFile(bare) ? QStringLiteral(";D") : QStringLiteral(";A"));
}

QString RemoveDictionaryName(const QString& path, const QString& /*name*/) {
    QString text = RemoveDictionarySuffix(path);
    while (NamesDictionaryFile(text)) {
        const QString folder = QorExtractDir(text);
        if (folder == text) break;  // nothing left to cut off
        text = folder;
    }
    return text;
}

QString RemoveDictionaryName(const QString& path) {
    if (!NamesDictionaryFile(path)) return path;
    return RemoveTrailingBackslash(qor::ExtractFilePath(path));
}

QString AddDictionaryName(const QString& path, const QString& name) {
    return PathSplice(RemoveDictionaryName(path), name);
}

// ---- One alias -------------------------------------------------------------------------------

QorAlias::QorAlias(const QString& iniFileName) : QorIniFile(iniFileName) {}

std::unique_ptr<QorAlias> QorAlias::Clone() const {
    auto copy = std::make_unique<QorAlias>(FileName());
    copy->Assign(this);
    return copy;
}

bool QorAlias::AliasExists(const QString& name) const { return ValueExists(Databases, name); }

void QorAlias::Assign(const QorAlias* other) {
    if (!other) return;
    AliasName = other->AliasName;
    Path = other->Path;
    ServerType = other->ServerType;
    UserName = other->UserName;
    IsDictionary = other->IsDictionary;
    IpAddress = other->IpAddress;
    Port = other->Port;
}

void QorAlias::SetConnection(TAdsServerType type, const QString& pathOrIp, const QString& port) {
    ServerType = type;
    if (type == stADS_REMOTE)
        SetLan(pathOrIp, port);
    else if (type == stADS_AIS)
        SetInternet(pathOrIp, port);
    else
        Path = pathOrIp;
}

void QorAlias::SetConnection(const QString& typeWord, const QString& pathOrIp, const QString& port) {
    SetConnection(ServerStr2Type(typeWord), pathOrIp, port);
}

void QorAlias::SetLan(const QString& ip, const QString& port) {
    IpAddress = ip;
    Port = port;
    Path = Url2Path(ip);
    ServerType = stADS_REMOTE;
}

void QorAlias::SetInternet(const QString& ip, const QString& port) {
    SetLan(ip, port);
    ServerType = stADS_AIS;
}

bool QorAlias::ReadAlias(const QString& name, QWidget* log) {
    Status = QStringLiteral("Reading Alias: ") + name;
    ShowText(log, Status, 0);
    AliasName = name;
    const bool found = AliasExists(name);
    if (found) {
        const QString stored = ReadString(Databases, name, kAliasNotFound);
        IsDictionary = stored.endsWith(QLatin1String(";D"));  // a lower-case ";d" is no dictionary
        Path = RemoveDictionarySuffix(stored);
        UserName = ReadString(InfoSection(name), QStringLiteral("Username"), QString());
        ServerType = ServerStr2Type(ReadString(InfoSection(name), QStringLiteral("ServerType"), QString()).toLower());
        ReadServerSection();
    }
    Status = QStringLiteral("Reading Alias: ") + name + (found ? QStringLiteral(" done") : QStringLiteral(" failed"));
    ChangeLast(log, found ? QColor(Qt::black) : QColor(Qt::red), Status, 250);
    return found;
}

void QorAlias::ReadServerSection() {
    if (!IsServerType(ServerType)) return;
    const QString section = Path2Url(Path);
    const bool lan = ServerType == stADS_REMOTE;
    IpAddress = ReadString(section, lan ? QStringLiteral("LAN_IP") : QStringLiteral("INTERNET_IP"), QString());
    Port = ReadString(section, lan ? QStringLiteral("LAN_PORT") : QStringLiteral("INTERNET_PORT"),
                      lan ? DefaultLanPort : DefaultInternetPort);
}

void QorAlias::WriteServerSection() {
    if (ServerType == stADS_REMOTE) {
        WriteString(IpAddress, QStringLiteral("LAN_IP"), IpAddress);
        WriteString(IpAddress, QStringLiteral("LAN_PORT"), Port);
        SetLan(IpAddress, Port);
    } else if (ServerType == stADS_AIS) {
        WriteString(IpAddress, QStringLiteral("INTERNET_IP"), IpAddress);
        WriteString(IpAddress, QStringLiteral("INTERNET_PORT"), Port);
        SetInternet(IpAddress, Port);
    }
}

// The names that become keys and sections of the file: one that the format cannot hold, or
// with blanks around it (the file drops them), would write some other alias or a section of
// its own.
QString QorAlias::NameRefusal() const {
    if (!IsValidAliasName(AliasName))
        return QStringLiteral("\"") + AliasName + QStringLiteral("\" is not a valid alias name: it must not be empty, "
                                                              "begin or end with a blank, hold \"=\", \"]\" or a line "
                                                              "break, nor begin with \";\" or \"[\".");
    if (IsServerType(ServerType) && (!TIniFile::IsValidSectionName(IpAddress) || IpAddress != IpAddress.trimmed()))
        return QStringLiteral("\"") + IpAddress + QStringLiteral("\" is not a valid server address.");
    return QString();
}

// QOR always names its dictionary file and QorLocal always its bare folder.
QString QorAlias::StoredPath() const {
    const QString lower = AliasName.toLower();
    if (lower == QLatin1String("qor")) return AddDictionaryName(Path, QStringLiteral("qor.add"));
    if (lower == QLatin1String("qorlocal")) return AddDictionaryName(Path, QString());
    return Path;
}

// A file that cannot be written is reported here: reading back the old entry must not pass
// for a successful save.
// The alias is written in one save: a failure leaves the file as it was.
bool QorAlias::WriteAlias() {
    try {
        Batch batch(*this);
        WriteServerSection();
        WriteString(Databases, AliasName, AddDictionarySuffix(StoredPath()));
        WriteString(InfoSection(AliasName), QStringLiteral("Username"), QStringLiteral("Trevalin"));
        WriteString(InfoSection(AliasName), QStringLiteral("ServerType"), ServerType2Str(ServerType));
        batch.Commit();
        return true;
    } catch (const Exception& e) {
        ShowLogMessage(QStringLiteral("Saving Alias: ") + AliasName + QStringLiteral(" failed\n") + e.Message);
        return false;
    }
}

bool QorAlias::SaveAlias(QWidget* log) {
    Status = QStringLiteral("Saving Alias: ") + AliasName;
    ShowText(log, Status, 0);
    if (AliasName.toLower() == QLatin1String("qorlocal") && ServerType != stADS_LOCAL)
        qor::ui().ShowMessage(QStringLiteral("Warning: The QorLocal alias must point to a location on a local network"));
    const QString refusal = NameRefusal();
    if (!refusal.isEmpty()) ShowLogMessage(Status + QStringLiteral(" failed\n") + refusal);
    if (!refusal.isEmpty() || !WriteAlias()) {
        Status = QStringLiteral("Saving Alias: ") + AliasName + QStringLiteral(" failed");
        ChangeLast(log, QColor(Qt::red), Status, 100);
        return false;
    }
    const bool found = ReadAlias(AliasName, log);
    Status = QStringLiteral("Saving Alias: ") + AliasName + (found ? QStringLiteral(" done") : QStringLiteral(" failed"));
    ChangeLast(log, Status, 100);
    return ReadAlias(AliasName, log);
}

// The "_info" section of the alias being deleted goes with its key, whatever alias this object
// holds; the server section may serve other aliases and stays.
void QorAlias::DeleteAlias(const QString& name) {
    EraseSection(InfoSection(name));
    DeleteKey(Databases, name);
}

bool QorAlias::ConnectionTest(QORDBRichEdit* log) {
    auto connection = std::make_unique<TAdsConnection>();
    connection->SetUsername(QStringLiteral("Trevalin"));
    connection->SetLoginPrompt(false);
    ShowText(log, QStringLiteral("Testing Connection ") + QString(26, QLatin1Char('=')), 0);
    ShowText(log, TimeStamp(), 0);
    ShowText(log, ServerType2Str(ServerType), 0);
    ShowText(log, Path, 0);
    connection->SetAdsServerTypes(TAdsServerTypes{ServerType});
    connection->SetConnectPath(Path);
    QString failure;
    try {
        QDir::setCurrent(InExeDir());
        connection->Connect();
    } catch (const std::exception& e) {
        const auto* platform = dynamic_cast<const Exception*>(&e);
        failure = platform ? platform->Message : QString::fromUtf8(e.what());
        qor::ui().ShowMessage(QStringLiteral("Unable to open connection to dictionary (") + failure + QStringLiteral(")"));
    }
    const bool connected = connection->IsConnected();
    ShowText(log, connected ? QStringLiteral("Connection to dictionary successful")
                            : QStringLiteral("Connection to dictionary unsuccessful: ") + failure, 0);
    ShowText(log, TimeStamp(), 0);
    ShowText(log, QString(), 0);
    return connected;
}

int QorAlias::FormEdit(bool allowTypeChange) {
    qor::AliasEditFields fields{AliasName, ServerType2Str(ServerType), Path, IpAddress, Port, allowTypeChange};
    const int result = qor::EditAliasFields(fields);
    if (result == 1) {
        AliasName = fields.aliasName;
        ServerType = ServerStr2Type(fields.connection);
        Path = fields.path;
        IpAddress = fields.ipAddress;
        Port = fields.port;
        SaveAlias(nullptr);
    }
    return result;
}
