#pragma once
// What a session with the database server runs with: the program's own settings, from its first
// moment, and otherwise the server's as its administrator configured them. Nothing else has a say:
// neither libpq's environment nor a service file (every setting libpq knows is given), nor the
// role or the database (ALTER ROLE … SET, which any workstation may do to the role they share:
// what a session was given that way is set back in its first exchange).
#include <QByteArray>
#include <QString>
#include <chrono>
#include <utility>
#include <vector>

struct pg_conn;

namespace qor::db::postgres {

// libpq settings by keyword.
using LinkOptions = std::vector<std::pair<const char*, QByteArray>>;

// The options of the session's start-up message (libpq's "options").
QByteArray SessionOptions();

// How long a link may be silent before each side acts: a link that stalls without closing (a hung
// proxy, VPN or tunnel end keeps both of its connections open and passes nothing on) is seen by
// neither TCP side, whose kernels still acknowledge every byte and probe.
// - The server ends a session that has sent nothing for serverEnds outside a running statement
//   (idle, or idle in a transaction), with its transaction and every lock it holds.
// - A workstation's session that has exchanged nothing for heartbeat says it is alive (an empty
//   statement), so that a live workstation keeps what it holds however long its user takes.
// - A workstation that has heard nothing of an answer for answerSilence asks the server, on a
//   link of its own, what its session is doing: still at work on the statement, it waits on;
//   done, waiting for the rest of what was sent, stuck sending the answer, or gone, the link is
//   stalled, and the workstation ends it and finds out what became of the work as after a lost
//   answer. The question is asked again each answerSilence while the statement runs.
// - A workstation whose question the server will not take (every connection slot taken, starting
//   up or shutting down) knows nothing against the link and waits on; once nothing has shown the
//   link alive for unchecked, the user hears that the link may be stalled and chooses to wait on
//   (for another unchecked) or to give it up. Where no one can be asked (the heartbeat), it is
//   given up, unless a call comes meanwhile: that call waits on in the heartbeat's place, and asks.
struct LinkBounds {
    std::chrono::milliseconds heartbeat{30000};
    std::chrono::milliseconds serverEnds{120000};
    std::chrono::milliseconds answerSilence{20000};
    std::chrono::milliseconds unchecked{60000};
};
LinkBounds CurrentLinkBounds();
// Replaces the bounds for the sessions made from then on (tests shorten them); returns the ones
// before.
LinkBounds SetLinkBounds(const LinkBounds& bounds);

// How long a workstation whose session was lost (a restart, a cut link, the server's administrator)
// goes on before it gives up:
// - serverBack: trying a new session, while the server refuses them (a restart), so that work in
//   flight is found out and the statement after it goes on; past it, the server cannot be reached,
//   and work in flight may have been saved.
// - oldSessionEnds: waiting for the server to end the session before it, which may yet commit
//   what was in flight; past it, what became of that work is not known.
struct ReconnectBounds {
    std::chrono::milliseconds serverBack{10000};
    std::chrono::milliseconds oldSessionEnds{10000};
};
ReconnectBounds CurrentReconnectBounds();
// Replaces the bounds (tests shorten them); returns the ones before.
ReconnectBounds SetReconnectBounds(const ReconnectBounds& bounds);

// How each side of a link over the network finds the other gone without a word (a power cut, a
// pulled cable, a laptop asleep): the workstation's side of the keepalives and of the bound on
// unanswered data, as the server's side has them from SessionOptions.
LinkOptions LinkLivenessOptions();

// What a workstation trusts and presents over TLS comes from the installation alone: no client
// certificate or key, no revocation list, whatever the user's ~/.postgresql holds (libpq takes
// those where a setting is empty).
LinkOptions UserFilesIgnored();

// libpq's connection string: the program's own settings, and every other setting libpq knows at
// libpq's built-in default, so that its environment and a service file (PGSERVICE) have none left
// to fill in. The password file is left to libpq where the installation names none (PGPASSFILE,
// else ~/.pgpass); a service is still looked up, so that one that names no service stops the link
// with libpq's reason.
QByteArray ConnectionString(const LinkOptions& own, bool withPassFile);

// The first exchange of a new session: it sets back what the environment gave it beside its
// options (PGDATESTYLE, PGTZ, which libpq sends as settings of their own), and every setting the
// role or the database gave it, to the server's built-in value. Its rows are the settings of the
// role or the database it may not set back (name, where they were given); none when all went.
QByteArray SessionSetBackSql(const pg_conn* conn);

// A role's or a database's setting that a session may not set back, and where it was given:
// "user" (the role), "database", "database user" (the role in that database) or "global" (every
// role).
struct KeptSetting {
    QString name;
    QString source;
};
// Why a session whose role or database has such settings is not used, naming each and the
// statement by which the server's superuser removes it.
QString KeptSettingsRefusal(const QString& server, const QString& role, const QString& database,
                            const std::vector<KeptSetting>& kept);

}  // namespace qor::db::postgres
