#pragma once
// A data dictionary on a database server: where it is, which role connects, and how the link is
// secured. Its text form stands where a local connection has its database file's path (the
// shared-handle registry, FilePath()), so that everything above the engine passes it on unread:
//   qorserver://Trevalin@192.168.1.5:6262/qor?tls=require
// The role's password is never part of it: libpq reads it from the password file named in the
// installation's settings.
#include <QString>
#include <optional>

namespace qor::db {

struct ServerTarget {
    // What the alias asked for: verify (an Internet alias, or a remote one of an installation
    // with a CA file) or require (a remote alias). The connection makes no difference: over the
    // network it is encrypted, the server's certificate is checked against the installation's CA
    // file and its name against host, and the server proves it holds the role's password (SCRAM
    // bound to the encrypted link) before any password is sent; without a CA file it is refused.
    // A socket folder carries no TLS: the socket must belong to the server's system user.
    enum class Tls { Require, Verify };

    QString host;       // name, address, or an absolute folder holding the server's Unix socket
    int port = 0;
    QString database;   // the share of the dictionary path: \\192.168.1.5\qor\qor.add -> "qor"
    QString user;       // the server role
    Tls tls = Tls::Require;

    QString ToText() const;
    // Why libpq could not be handed these values as they stand, in words that follow "the "
    // (a host that is no name, address or socket folder; a control character anywhere, which
    // would cut a value short or smuggle in another setting); empty when they can.
    QString Fault() const;
    // nullopt for any text that is not a server target (a folder or file path), or one whose
    // values have a Fault.
    static std::optional<ServerTarget> FromText(const QString& text);
    // "192.168.1.5:6262/qor", or "/run/postgresql (socket folder), port 5432, database qor", for
    // messages: names the server, never the password.
    QString Display() const;
    // A data folder as messages name it: a server's target text by Display(), a folder as it is.
    static QString DisplayOf(const QString& folderOrText);
    bool operator==(const ServerTarget&) const = default;
};

// The installation's settings for server connections, from the [Database Server] section of
// Security.ini in the program folder: CAFile (the certificate authority that signs the servers'
// certificates), PassFile (a libpq password file, readable by its owner alone, that holds
// the roles' passwords) and ServerUser (the system user the server runs as, who alone may own the
// socket of a server reached through a socket folder; when not set, the environment's
// PGREQUIREPEER, else "postgres"). Empty when not set.
struct ServerSettings {
    QString caFile;
    QString passFile;
    QString serverUser;
};
ServerSettings InstalledServerSettings();

}  // namespace qor::db
