#pragma once
// Sessions of their own on a test server database, and what a server refused, for the tests of
// the server engine.
#include "EngineFixtures.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"

#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qor::db::test {

// A process-wide bound of the server engine set for a scope's life, and put back at its end, so
// that a test's short bounds never reach the next test.
template <typename Bounds, Bounds (*Set)(const Bounds&)>
class ScopedBounds {
public:
    explicit ScopedBounds(const Bounds& bounds) : before_(Set(bounds)) {}
    ~ScopedBounds() { Set(before_); }
    ScopedBounds(const ScopedBounds&) = delete;
    ScopedBounds& operator=(const ScopedBounds&) = delete;

private:
    Bounds before_;
};
using LinkBoundsFor = ScopedBounds<postgres::LinkBounds, &postgres::SetLinkBounds>;
using ReconnectBoundsFor = ScopedBounds<postgres::ReconnectBounds, &postgres::SetReconnectBounds>;

// A test on a database of its own on the test server, opened as the administrator, with a program
// folder of its own (whose Security.ini names the run's authority, and which a test may write).
class ServerDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qor::test::NameServerAuthority();
        target = qor::test::NewServerDatabase();
        db = Database::Open(target.ToText(), FixtureTables());
    }

    qor::test::TempFolder folder;
    ServerTarget target;
    std::shared_ptr<Database> db;
};

struct Refusal {
    QString message;
    int code = 0;
};

// What the work was refused with; empty when it went through.
inline Refusal ServerFailure(const std::function<void()>& work)
{
    try {
        work();
    } catch (const EADSDatabaseError& error) {
        return {error.Message, error.ACEErrorCode};
    }
    return {};
}

// The server process of a session.
inline int SessionPid(Database& db)
{
    return db.QueryNative("SELECT pg_backend_pid()").rows.at(0).at(0).AsInteger();
}

// The same database as a workstation reaches it: as the data role.
inline ServerTarget AsDataRole(ServerTarget target)
{
    target.user = QStringLiteral("Trevalin");
    return target;
}

// A session of its own on a server database, apart from the shared handle of its target text.
inline std::unique_ptr<postgres::PgDatabase> SecondSession(const ServerTarget& target)
{
    return std::make_unique<postgres::PgDatabase>(target, InstalledServerSettings(), nullptr);
}

// A loopback link to the test server that the test can cut, as a network blip does: the
// workstation's side of every link ends at once, while the server's session goes on with what it
// had received. Links made after a cut pass as before, unless the link refuses new ones: closed at
// once, or answered as a server that is shutting down for a restart answers them. Frozen, it passes
// nothing on until the cut (or only the server's answers not): what is not passed on is lost. It
// can also hold the next bytes a workstation sends (TLS records it cannot read), end that
// workstation's side at once and keep the server's side open, and deliver them when the test says,
// as a relay on the path may. Or it ends the workstation's side of every link and keeps the
// server's side open and silent, as a pulled cable, a sleeping laptop or a switch that lost power
// leaves a session. Or it stalls the links open at the time, as a hung proxy, VPN or tunnel end
// does: both sides stay open, their kernels take what is sent, and nothing is passed on (or only
// the server's answers not) until the stall ends, when what was sent meanwhile is passed on. A
// stall can also end the moment a new link arrives, as a slow link delivers an answer while the
// workstation asks about its session on a link of its own.
class CuttableLink {
public:
    CuttableLink()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 8) != 0
            || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback port for the link";
        port_ = ntohs(address.sin_port);
        accepting_ = std::thread([this] { Accept(); });
    }
    ~CuttableLink()
    {
        StopListening();
        Cut();
        for (std::thread& forwarding : forwarding_)
            forwarding.join();
        for (const int server : silent_)
            close(server);
    }
    // Nothing listens at the link's port any more: a new link is refused by the system, as at a
    // server's address whose server is gone. The links made before stay as they are.
    void StopListening()
    {
        if (listener_ < 0)
            return;
        shutdown(listener_, SHUT_RDWR);
        accepting_.join();
        close(listener_);
        listener_ = -1;
    }
    int Port() const { return port_; }
    enum class NewLinks { Pass, Close, ShuttingDown };
    void SetNewLinks(NewLinks how) { newLinks_ = how; }
    void RefuseNew(bool refuse) { SetNewLinks(refuse ? NewLinks::Close : NewLinks::Pass); }
    // Waits until count new links have been refused in all, or passed, or until StopWaiting.
    void AwaitRefused(int count) { AwaitCount(refused_, count); }
    void AwaitPassed(int count) { AwaitCount(passed_, count); }
    void StopWaiting()
    {
        const std::lock_guard lock(mutex_);
        waiting_ = false;
        counted_.notify_all();
    }
    int Passed()
    {
        const std::lock_guard lock(mutex_);
        return passed_;
    }
    int Refused()
    {
        const std::lock_guard lock(mutex_);
        return refused_;
    }
    void Cut()
    {
        const std::lock_guard lock(mutex_);
        stalledFrom_.clear();
        stallEnded_.notify_all();
        for (const int link : open_)
            shutdown(link, SHUT_RDWR);
        frozen_ = Frozen::No;
    }
    void CutWorkstationSideOnly()
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [workstation, server] : pairs_) {
            silent_.push_back(server);
            shutdown(workstation, SHUT_RDWR);
        }
    }
    void Freeze(bool answersOnly = false) { frozen_ = answersOnly ? Frozen::Answers : Frozen::Both; }
    void Stall(bool answersOnly = false)
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [workstation, server] : pairs_) {
            stalledFrom_.insert(server);
            if (!answersOnly)
                stalledFrom_.insert(workstation);
        }
    }
    void EndStall()
    {
        const std::lock_guard lock(mutex_);
        stalledFrom_.clear();
        stallEnded_.notify_all();
    }
    // What waited in the stall is passed on before the new link is let through.
    void EndStallOnNewLink() { endStallOnNewLink_ = true; }
    // Whether a workstation has sent into the stall (or ended its side there): what it sent waits
    // unread.
    bool HoldsFromWorkstations()
    {
        const std::lock_guard lock(mutex_);
        return std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& pair) {
            pollfd side{pair.first, POLLIN, 0};
            return stalledFrom_.contains(pair.first) && poll(&side, 1, 0) > 0;
        });
    }
    // Whether a workstation has ended its side of a stalled link (gave it up): what it sent into
    // the stall before stays unread.
    bool WorkstationEndedInStall()
    {
        const std::lock_guard lock(mutex_);
        return std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& pair) {
            pollfd side{pair.first, POLLRDHUP, 0};
            return stalledFrom_.contains(pair.first) && poll(&side, 1, 0) > 0 && (side.revents & (POLLRDHUP | POLLHUP)) != 0;
        });
    }
    // The bytes workstations have sent through the link so far, and a wait until more have.
    uint64_t FromWorkstations()
    {
        const std::lock_guard lock(mutex_);
        return fromWorkstations_;
    }
    void AwaitFromWorkstationsBeyond(uint64_t count)
    {
        std::unique_lock lock(mutex_);
        qor::test::AwaitState(sent_, lock, [&] { return fromWorkstations_ > count; },
                              "a workstation to send more than " + std::to_string(count) + " bytes through the link");
    }
    // The bytes passed on to the workstations so far.
    uint64_t ToWorkstations()
    {
        const std::lock_guard lock(mutex_);
        return toWorkstations_;
    }
    void HoldNextFromWorkstation() { holdNext_ = true; }
    // Delivers the held bytes to the server's side (when it is still open) and waits until the
    // server has answered them or has closed its side.
    void DeliverHeldAndAwaitServer()
    {
        std::unique_lock lock(mutex_);
        if (!qor::test::AwaitState(heldChanged_, lock, [&] { return held_.has_value(); },
                                   "the link to hold bytes a workstation sent"))
            return;
        if (held_->server >= 0)
            send(held_->server, held_->bytes.data(), held_->bytes.size(), MSG_NOSIGNAL);
        held_->delivered = true;
        qor::test::AwaitState(heldChanged_, lock, [&] { return held_->server < 0 || held_->answered; },
                              "the server to answer the held bytes, or to close its side");
    }

private:
    void AwaitCount(const int& counted, int count)
    {
        std::unique_lock lock(mutex_);
        qor::test::AwaitState(counted_, lock, [&] { return counted >= count || !waiting_; },
                              std::to_string(count) + " new links in all at the link");
    }
    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return address;
    }
    void Accept()
    {
        for (;;) {
            const int workstation = accept(listener_, nullptr, nullptr);
            if (workstation < 0) return;
            if (endStallOnNewLink_)
                EndStallAndAwaitPassedOn();
            if (const NewLinks how = newLinks_; how != NewLinks::Pass) {
                if (how == NewLinks::ShuttingDown)
                    AnswerShuttingDown(workstation);
                close(workstation);
                const std::lock_guard lock(mutex_);
                ++refused_;
                counted_.notify_all();
                continue;
            }
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = Loopback(qor::test::Server().port);
            if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                close(workstation);
                close(server);
                continue;
            }
            const std::lock_guard lock(mutex_);
            ++passed_;
            counted_.notify_all();
            open_.push_back(workstation);
            open_.push_back(server);
            pairs_.emplace_back(workstation, server);
            forwarding_.emplace_back([this, workstation, server] {
                Forward(workstation, server);
                // Closed only once no cut can reach the numbers, which the system may hand out again.
                const std::lock_guard closing(mutex_);
                std::erase(open_, workstation);
                std::erase(open_, server);
                std::erase(pairs_, std::make_pair(workstation, server));
                close(workstation);
                if (std::find(silent_.begin(), silent_.end(), server) == silent_.end())
                    close(server);
            });
        }
    }
    // The server's fatal refusal answers the first message, whether a request for encryption (a
    // length of 8 and a request code) or the start-up message: a workstation that requires TLS
    // meets the refusal itself, as a server that can start no session gives it, rather than a
    // server without TLS.
    static void AnswerShuttingDown(int link)
    {
        uint32_t head[2];
        if (recv(link, head, sizeof head, MSG_WAITALL) != sizeof head) return;
        const uint32_t length = ntohl(head[0]);
        std::vector<char> rest(length > 8 ? length - 8 : 0);
        if (!rest.empty() && recv(link, rest.data(), rest.size(), MSG_WAITALL) != static_cast<ssize_t>(rest.size()))
            return;
        const std::string fields = std::string("SFATAL") + '\0' + "VFATAL" + '\0' + "C57P03" + '\0'
                                 + "Mthe database system is shutting down" + '\0' + '\0';
        const uint32_t size = htonl(static_cast<uint32_t>(fields.size() + 4));
        std::string answer = "E";
        answer.append(reinterpret_cast<const char*>(&size), 4);
        answer += fields;
        send(link, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    // The workstation's side first.
    void Forward(int first, int second)
    {
        const int links[2] = {first, second};
        pollfd ready[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
        while (poll(ready, 2, -1) > 0) {
            for (int i = 0; i < 2; ++i) {
                if (ready[i].revents == 0) continue;
                const bool waited = AwaitStallEnd(links[i]);
                const bool goOn = PassOnFrom(links, i);
                if (waited)
                    PassedOnAfterStall();
                if (!goOn) return;
            }
        }
    }

    // One read from side i, passed on to the other side (or frozen, or held); false once the link
    // is done.
    bool PassOnFrom(const int (&links)[2], int i)
    {
        char buffer[16384];
        ssize_t length = recv(links[i], buffer, sizeof buffer, 0);
        if (length <= 0) return false;
        if (i == 0) {
            const std::lock_guard lock(mutex_);
            fromWorkstations_ += static_cast<uint64_t>(length);
            sent_.notify_all();
        }
        if (const Frozen frozen = frozen_; frozen == Frozen::Both || (frozen == Frozen::Answers && i == 1))
            return true;
        if (i == 0 && holdNext_.exchange(false)) {
            Hold(links[0], links[1], std::string(buffer, static_cast<size_t>(length)));
            return false;
        }
        for (const char* rest = buffer; length > 0;) {
            const ssize_t sent = send(links[1 - i], rest, static_cast<size_t>(length), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            rest += sent;
            length -= sent;
            if (i == 1) {
                const std::lock_guard lock(mutex_);
                toWorkstations_ += static_cast<uint64_t>(sent);
            }
        }
        return true;
    }

    // Stalled, what comes stays unread where it arrived. Whether it waited: then what it reads
    // next counts as what waited, until it has been passed on.
    bool AwaitStallEnd(int side)
    {
        std::unique_lock lock(mutex_);
        if (!stalledFrom_.contains(side))
            return false;
        ++waitingInStall_;
        stallEnded_.wait(lock, [&] { return !stalledFrom_.contains(side); });
        return true;
    }
    void PassedOnAfterStall()
    {
        const std::lock_guard lock(mutex_);
        --waitingInStall_;
        passedOn_.notify_all();
    }
    void EndStallAndAwaitPassedOn()
    {
        std::unique_lock lock(mutex_);
        stalledFrom_.clear();
        stallEnded_.notify_all();
        passedOn_.wait(lock, [&] { return waitingInStall_ == 0; });
    }

    // Ends the workstation's side and keeps the server's open until the server has answered what
    // was delivered, or has closed its side.
    void Hold(int workstation, int server, std::string bytes)
    {
        {
            const std::lock_guard lock(mutex_);
            held_ = Held{server, std::move(bytes)};
            shutdown(workstation, SHUT_RDWR);
            heldChanged_.notify_all();
        }
        char buffer[16384];
        pollfd link{server, POLLIN, 0};
        while (poll(&link, 1, -1) > 0) {
            const ssize_t length = recv(server, buffer, sizeof buffer, 0);
            const std::lock_guard lock(mutex_);
            if (length <= 0 || held_->delivered) {
                held_->answered = held_->delivered && length > 0;
                held_->server = -1;  // closed once this returns
                heldChanged_.notify_all();
                return;
            }
        }
    }

    struct Held {
        int server = -1;
        std::string bytes;
        bool delivered = false;
        bool answered = false;
    };
    int listener_ = -1;
    int port_ = 0;
    enum class Frozen { No, Answers, Both };
    std::atomic<Frozen> frozen_ = Frozen::No;
    std::atomic<bool> holdNext_ = false;
    std::optional<Held> held_;
    std::condition_variable heldChanged_;
    std::atomic<NewLinks> newLinks_ = NewLinks::Pass;
    std::thread accepting_;
    std::mutex mutex_;
    std::condition_variable counted_;
    int refused_ = 0;
    int passed_ = 0;
    bool waiting_ = true;
    std::vector<int> open_;
    std::vector<std::pair<int, int>> pairs_;  // each link's workstation and server side
    std::vector<int> silent_;                 // server sides kept open after their workstation's was cut
    std::set<int> stalledFrom_;               // sides whose bytes are not read until the stall ends
    std::condition_variable stallEnded_;
    int waitingInStall_ = 0;                  // links whose bytes waited in a stall and are not yet passed on
    std::condition_variable passedOn_;
    std::atomic<bool> endStallOnNewLink_ = false;
    uint64_t fromWorkstations_ = 0;
    uint64_t toWorkstations_ = 0;
    std::condition_variable sent_;
    std::vector<std::thread> forwarding_;
};

// A workstation's session (the data role, over TLS) that reaches the server through the link.
inline std::unique_ptr<postgres::PgDatabase> WorkstationThrough(const CuttableLink& link, const ServerTarget& server)
{
    ServerTarget viaLink = qor::test::OverLoopback(server);
    viaLink.port = link.Port();
    viaLink.user = "Trevalin";
    return SecondSession(viaLink);
}

// Waits until what the server's catalogue says meets the condition (an SQL truth), or until orElse
// holds; fails the test, saying which, when neither comes within the bound.
inline void AwaitServerState(const QString& condition, const std::function<bool()>& orElse = {})
{
    for (const auto bound = std::chrono::steady_clock::now() + qor::test::kStateBound;;) {
        if (std::chrono::steady_clock::now() > bound) {
            ADD_FAILURE() << "gave up after " << qor::test::kStateBound.count() << " s waiting for the server's state "
                          << condition.toStdString();
            return;
        }
        if (orElse && orElse())
            return;
        try {
            qor::test::RunAsSuperuser("postgres", "DO $$ BEGIN IF NOT (" + condition + ") THEN RAISE EXCEPTION 'not yet'; END IF; END $$");
            return;
        } catch (const std::runtime_error&) {
            QThread::msleep(10);
        }
    }
}

// Waits until a session of the workstation on database meets the condition on pg_stat_activity,
// or until orElse holds.
inline void AwaitSession(const QString& database, const QString& condition, const std::function<bool()>& orElse = {})
{
    AwaitServerState("EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = '" + database +
                         "' AND application_name = 'qor' AND " + condition + ")",
                     orElse);
}

// The exchanges the work made on the database's session.
inline uint64_t ExchangesOf(Database& db, const std::function<void()>& work)
{
    const uint64_t before = db.RoundTrips();
    work();
    return db.RoundTrips() - before;
}

// Another workstation's try to have the table to itself, as a session of its own asks it, without
// this process's own exclusive use (which first sends what this process's closed tables wait with).
inline bool TakenElsewhere(Database& other, const char* table)
{
    const QString name = QString::fromLatin1(table).toLower();
    const bool taken = other.QueryNative("SELECT pg_try_advisory_lock(1, hashtext(?))", {Variant(name)})
                           .rows.at(0).at(0).AsBool();
    if (taken)
        other.QueryNative("SELECT pg_advisory_unlock(1, hashtext(?))", {Variant(name)});
    return taken;
}

// Waits until no session of the workstation on database has the pid.
inline void AwaitSessionGone(const QString& database, int pid)
{
    AwaitServerState(QString("NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = '%1' AND pid = %2)")
                         .arg(database).arg(pid));
}

}  // namespace qor::db::test
