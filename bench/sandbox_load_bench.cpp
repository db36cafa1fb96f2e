// The sandbox under load, on loopback only and bounded in count and time: a
// vimbo-sandbox child on a fresh data folder, driven as many clients would.
// It prints the connections the messaging server holds (goal 10,000), the
// messages a second delivered with 100 clients sending (goal >= 5,000), the
// latency from send to push at 1,000 messages a second (goal p99 < 100 ms),
// the city logins a second with readers beside them and a news list's p99
// during that login storm (goal < 50 ms), the sandbox's RSS, and the end of
// a kill -9 in mid-burst: after the restart every acknowledged message is
// delivered, once.
//
// Usage: sandbox_load [PATH-TO-vimbo-sandbox] (the built one by default).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_home.h"
#include "platform/log/log.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/messaging/wire.h"
#include "platform/net/http_client.h"
#include "platform/net/unique_fd.h"

namespace {

namespace im = platform::im;
namespace wire = platform::im::wire;
using platform::Value;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
// Send times travel inside message texts as these nanoseconds and are compared again in this same
// process, so a steady clock is enough.
long long nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Binding with port 0 lets the kernel pick a port, which getsockname then reads back. The socket
// closes on return, leaving the port for the child to bind; 0 means failure.
int freePort() {
    platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || getsockname(fd.get(), reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return 0;
    return ntohs(a.sin_port);
}

// The sandbox as a child process, so it can be killed in mid-burst.
class SandboxProcess {
public:
    SandboxProcess(std::string program, std::string data, int port) : program_(std::move(program)), data_(std::move(data)), port_(port) {}
    ~SandboxProcess() { stop(SIGTERM); }

    // Starts the child, then asks its HTTP address for a 200 up to 300 times with 100 ms between
    // tries, so the wait is at least 30 seconds before it gives up. A second call after stop()
    // reuses the same port and data folder, which the kill test depends on.
    bool start() {
        pid_ = fork();
        if (pid_ == 0) {
            std::string port = std::to_string(port_);
            if (!freopen("/dev/null", "w", stderr)) _exit(126);
            execl(program_.c_str(), program_.c_str(), "--data", data_.c_str(), "--port", port.c_str(), nullptr);
            // Reached only when execl fails. _exit skips the exit handlers and stdio buffers
            // copied from the parent, which exit would run and flush a second time.
            _exit(127);
        }
        for (int i = 0; i < 300; ++i) {
            auto r = platform::HttpClient::sendSync(platform::HttpRequest::get(address() + "/"));
            if (r.response && r.response->status == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void stop(int signal) {
        // With pid 0, kill would signal this program's whole process group, so nothing is sent
        // without a child. Clearing pid_ below lets the destructor follow an explicit stop.
        if (pid_ <= 0) return;
        kill(pid_, signal);
        // Waiting reaps the child and makes sure that it has ended before a caller starts the next
        // one on the same port and data.
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    long rssKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return 0;
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int messagingPort() const { return port_ + 1; }

private:
    std::string program_, data_;
    int port_;
    pid_t pid_ = 0;
};

// One client's connection, non-blocking, with its frames cut as they come.
struct Peer {
    platform::UniqueFd fd;
    wire::FrameReader reader;
    std::string out;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, long long> waiting;  // request id -> sent at (ns)
    // Sequence numbers of pushes taken but not yet confirmed; Ring::run sends them in batches.
    std::vector<std::uint64_t> toConfirm;
    std::string name;

    // The connect itself blocks. Later sends and reads pass MSG_DONTWAIT on each call, so the
    // socket needs no non-blocking flag.
    bool open(int port) {
        fd = platform::UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        if (!fd || connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        int one = 1;
        // Without this, small frames could be held back to be joined with later ones, and the wait
        // would show up as latency.
        setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }
    // Only appends the frame to `out`; nothing leaves until flush(). The id enters `waiting` at
    // once, and the size of that map is what the send windows are measured against.
    std::uint64_t queue(const std::string& op, Value args) {
        std::uint64_t id = nextId++;
        out += wire::frame(wire::requestMessage(id, im::Request{op, std::move(args)}));
        waiting[id] = nowNs();
        return id;
    }
    bool flush() {
        while (!out.empty()) {
            ssize_t n = ::send(fd.get(), out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            // A full socket buffer is no failure: the unsent rest stays in `out` for the next
            // flush. Another error returns false.
            if (n < 0) return errno == EAGAIN;
            out.erase(0, static_cast<size_t>(n));
        }
        return true;
    }
    // Reads what is there; each whole message goes to `onMessage`. False when closed.
    template <typename F>
    bool readSome(F&& onMessage) {
        // One call makes one read of at most 64 KB. Epoll is used level-triggered here, so a
        // socket with more to read is reported again on the next wait.
        std::uint8_t chunk[65536];
        ssize_t n = ::recv(fd.get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0) return false;
        if (n < 0) return errno == EAGAIN;
        reader.append(chunk, static_cast<size_t>(n));
        while (auto body = reader.next())
            if (auto v = Value::unarchive(*body)) onMessage(*v);
        return !reader.failed();
    }
    // A request answered before anything else is asked (set-up).
    std::optional<Value> call(const std::string& op, Value args, double seconds = 10) {
        // Messages that arrive before the matching answer, pushes included, are read and dropped.
        // The result is empty on a timeout or a closed connection, and an answer that refuses the
        // request is still returned, which is why callers use ok().
        std::uint64_t id = queue(op, std::move(args));
        auto start = Clock::now();
        std::optional<Value> reply;
        while (!reply && secondsSince(start) < seconds) {
            flush();
            pollfd p{fd.get(), POLLIN, 0};
            poll(&p, 1, 50);
            if (!readSome([&](const Value& v) {
                    if (v.contains("id") && static_cast<std::uint64_t>(v["id"].integerValue()) == id) reply = v;
                }))
                break;
        }
        // The id is removed even without an answer, so a failed call does not take up a place in a
        // later send window.
        waiting.erase(id);
        return reply;
    }
};

bool ok(const std::optional<Value>& reply) { return reply && reply->contains("result"); }

// The sender's name only fills the field: the server writes its own.
Value textMessage(const std::string& to, const std::string& text) {
    auto m = im::Message::create(to, {im::MessageBody::text(text)});
    m->setFrom("load");
    return Value::object({{"message", m->toValue(false)}});
}

std::string pushedText(const Value& payload) {
    auto m = im::Message::fromValue(payload["message"]);
    if (!m || m->bodies().empty()) return {};
    return m->bodies()[0]->text();
}

// Sorts its own copy and takes the element at p * count, rounded down: 50 values at 0.99 give
// 49.5, so index 49, the largest. The minimum keeps p = 1 inside the array, and no values give 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Phase 1: as many connections as the server holds, each with a ping answered.
void connectionsHeld(SandboxProcess& box, int goal) {
    // Sized once, before any socket is opened, because epoll keeps pointers to these elements and
    // a growing vector would move them.
    std::vector<Peer> peers(static_cast<size_t>(goal));
    int opened = 0, answered = 0;
    platform::UniqueFd ep(epoll_create1(0));
    auto start = Clock::now();
    for (auto& p : peers) {
        // The first connection that fails ends the opening, and only those opened until then are
        // waited for.
        if (!p.open(box.messagingPort())) break;
        ++opened;
        p.queue("ping", Value::object());
        p.flush();
        epoll_event ev{EPOLLIN, {}};
        ev.data.ptr = &p;
        epoll_ctl(ep.get(), EPOLL_CTL_ADD, p.fd.get(), &ev);
    }
    std::vector<epoll_event> events(1024);
    // The 30 seconds run from before the first connect, so time spent opening leaves less for the
    // answers.
    while (answered < opened && secondsSince(start) < 30) {
        int n = epoll_wait(ep.get(), events.data(), static_cast<int>(events.size()), 100);
        for (int i = 0; i < n; ++i) static_cast<Peer*>(events[i].data.ptr)->readSome([&](const Value&) { ++answered; });
    }
    std::printf("connections held: %d of %d opened answered a ping (goal 10,000) in %.1f s; sandbox RSS %ld MiB\n", answered,
                opened, secondsSince(start), box.rssKiB() / 1024);
}

// 100 signed-in clients, each sending to the next.
struct Ring {
    std::vector<Peer> peers;
    bool open(SandboxProcess& box, const std::string& prefix, size_t count) {
        peers.resize(count);
        for (size_t i = 0; i < count; ++i) {
            auto& p = peers[i];
            p.name = prefix + std::to_string(i);
            if (!p.open(box.messagingPort())) return false;
            // The answer to the registration is not looked at; the login that follows decides
            // whether the client is usable.
            p.call("register", Value::object({{"username", p.name}, {"password", p.name + "-pw"}}));
            if (!ok(p.call("login", Value::object({{"username", p.name}, {"password", p.name + "-pw"}})))) return false;
        }
        return true;
    }

    // Sends for `seconds`: as fast as a window of `window` unanswered sends
    // per client allows (rate 0), or `rate` messages a second in all. The
    // pushes' latencies (ms) and count.
    std::pair<std::vector<double>, size_t> run(double seconds, size_t window, double rate) {
        platform::UniqueFd ep(epoll_create1(0));
        for (auto& p : peers) {
            epoll_event ev{EPOLLIN, {}};
            ev.data.ptr = &p;
            epoll_ctl(ep.get(), EPOLL_CTL_ADD, p.fd.get(), &ev);
        }
        std::vector<double> latencies;
        size_t pushes = 0, sent = 0;
        std::vector<epoll_event> events(256);
        auto start = Clock::now();
        // The text is "t" plus the time of queuing, so the receiver can work out the latency
        // without a table. The remainder closes the ring: of 100 clients, the last sends to the
        // first.
        auto sendOne = [&](size_t i) {
            auto& p = peers[i];
            p.queue("send", textMessage(peers[(i + 1) % peers.size()].name, "t" + std::to_string(nowNs())));
            ++sent;
        };
        while (secondsSince(start) < seconds) {
            if (rate > 0) {
                // The number due comes from the elapsed time, so a slow turn is caught up on the
                // next one: after 0.25 s at 1,000 a second, 250 should be out. The window is not
                // used in this mode.
                size_t due = static_cast<size_t>(secondsSince(start) * rate);
                while (sent < due) sendOne(sent % peers.size());
            } else {
                for (size_t i = 0; i < peers.size(); ++i)
                    while (peers[i].waiting.size() < window) sendOne(i);
            }
            for (auto& p : peers) p.flush();
            // The wait is at most 1 ms, so that the paced mode gets back to its schedule when no
            // socket is ready.
            int n = epoll_wait(ep.get(), events.data(), static_cast<int>(events.size()), 1);
            for (int e = 0; e < n; ++e) {
                auto& p = *static_cast<Peer*>(events[e].data.ptr);
                p.readSome([&](const Value& v) {
                    if (v.contains("id")) {
                        // An answer frees a place in the client's window, which the next turn of
                        // the loop fills with a new send.
                        p.waiting.erase(static_cast<std::uint64_t>(v["id"].integerValue()));
                    } else if (v["event"].stringValue() == "message") {
                        std::string text = pushedText(v["payload"]);
                        // Cuts the "t" and turns nanoseconds into milliseconds. The size check
                        // keeps stoll from getting an empty string, on which it throws.
                        if (text.size() > 1) latencies.push_back(static_cast<double>(nowNs() - std::stoll(text.substr(1))) / 1e6);
                        ++pushes;
                        p.toConfirm.push_back(static_cast<std::uint64_t>(v["seq"].integerValue()));
                    }
                });
                // Confirming 64 pushes in one request keeps that traffic small beside the
                // messages. The request also sits in `waiting` until answered, so it takes one
                // place in the window.
                if (p.toConfirm.size() >= 64) {
                    Value seqs = Value::array();
                    for (auto s : p.toConfirm) seqs.push(static_cast<unsigned long long>(s));
                    p.toConfirm.clear();
                    p.queue("confirm", Value::object({{"seqs", seqs}}));
                }
            }
        }
        // What is still on its way is not counted; the answers are let in.
        auto drain = Clock::now();
        // For one second, what arrives is read and dropped so that it does not spill into the next
        // run's figures. The ids of these answers stay in `waiting`, which the paced run that
        // messaging() makes next does not look at.
        while (secondsSince(drain) < 1)
            for (auto& p : peers) p.readSome([](const Value&) {});
        return {latencies, pushes};
    }
};

void messaging(SandboxProcess& box) {
    Ring ring;
    if (!ring.open(box, "load-", 100)) {
        std::printf("messaging: the 100 clients could not sign in\n");
        return;
    }
    constexpr double kBurst = 4;
    auto [burstLatencies, delivered] = ring.run(kBurst, 32, 0);
    // Only pushes that arrived within the 4 seconds count, so 20,000 of them make 5,000 a second.
    std::printf("delivered with 100 clients sending: %.0f messages/s (goal >= 5,000); p50 %.1f ms, p99 %.1f ms\n",
                static_cast<double>(delivered) / kBurst, percentile(burstLatencies, 0.5), percentile(burstLatencies, 0.99));
    auto [latencies, paced] = ring.run(5, 0, 1000);
    std::printf("send to push at 1,000 messages/s: %zu pushes, p50 %.1f ms, p99 %.1f ms (goal p99 < 100 ms); sandbox RSS %ld MiB\n",
                paced, percentile(latencies, 0.5), percentile(latencies, 0.99), box.rssKiB() / 1024);
}

// City logins on several threads, a news list read beside them.
void loginStorm(SandboxProcess& box) {
    const std::string login = box.address() + "/city/city/kqmuser.cw?operate=kqmlogin";
    const std::string news = box.address() + "/city/city/hotNews.cw?operate=hotNewsList";
    auto readNews = [&](double seconds) {
        std::vector<double> ms;
        auto start = Clock::now();
        while (secondsSince(start) < seconds) {
            auto t = Clock::now();
            auto r = platform::HttpClient::sendSync(platform::HttpRequest::postForm(news, {{"model.pageNo", "1"}}));
            if (r.response && r.response->status == 200) ms.push_back(secondsSince(t) * 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ms;
    };
    // Measured before the login threads exist, as the figure to hold the storm's p99 against.
    auto quiet = readNews(2);
    std::atomic<bool> storming{true};
    std::atomic<int> logins{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            // Sixteen threads share four accounts, and name and password come from the same
            // remainder so that they match: i = 5 uses account 10002.
            const std::string account = std::to_string(10001 + i % 4), password = "vimbo-100" + std::to_string(1 + i % 4);
            while (storming) {
                auto r = platform::HttpClient::sendSync(
                    platform::HttpRequest::postForm(login, {{"model.user_account", account}, {"model.user_pwd", password}}));
                // A body that is not JSON becomes an empty Value, whose result is not "0", so it
                // is not counted as a login.
                if (r.response && Value::parseJSON(r.response->body).value_or(Value())["result"].stringValue() == "0") ++logins;
            }
        });
    constexpr double kStorm = 6;
    auto start = Clock::now();
    std::vector<double> during;
    std::thread reader([&] { during = readNews(kStorm); });
    // The reader's 6 seconds set the length of the storm: `during` may be read once the join
    // returns, and only then are the login threads told to stop.
    reader.join();
    storming = false;
    double elapsed = secondsSince(start);
    for (auto& t : threads) t.join();
    std::printf("city logins with readers beside them: %.0f logins/s (16 threads)\n", logins / elapsed);
    std::printf("news list p99: %.1f ms alone, %.1f ms during the login storm (goal < 50 ms)\n", percentile(quiet, 0.99),
                percentile(during, 0.99));
}

// Senders burst to an absent account; the sandbox is killed in mid-burst and
// started again; the account then takes what was acknowledged.
bool killInMidBurst(SandboxProcess& box) {
    Ring senders;
    if (!senders.open(box, "burst-", 20)) return false;
    Peer receiver;
    receiver.open(box.messagingPort());
    receiver.call("register", Value::object({{"username", "burst-receiver"}, {"password", "burst-receiver-pw"}}));
    // The receiver is registered and then disconnected, so the burst goes to an account with
    // nobody there to take it.
    receiver.fd.reset();

    // Each Peer numbers its requests from 1, so an id alone is ambiguous and the sender's index is
    // part of the key.
    std::map<std::pair<size_t, std::uint64_t>, std::string> inFlight;  // (sender, request id) -> text
    std::set<std::string> acknowledged;
    auto start = Clock::now();
    bool killed = false;
    size_t n = 0;
    while (secondsSince(start) < 3) {
        for (size_t i = 0; i < senders.peers.size(); ++i) {
            auto& p = senders.peers[i];
            while (!killed && p.waiting.size() < 16) {
                // The counter runs across all senders, so each text is unique and a second copy
                // after the restart can be told from another message.
                std::string text = "k" + std::to_string(n++);
                inFlight[{i, p.queue("send", textMessage("burst-receiver", text))}] = text;
            }
            p.flush();
            // Reading goes on after the kill until the 3 seconds are over, because answers that
            // had already reached this side still count as acknowledged.
            p.readSome([&](const Value& v) {
                if (!v.contains("id")) return;
                auto id = static_cast<std::uint64_t>(v["id"].integerValue());
                p.waiting.erase(id);
                if (v.contains("result")) acknowledged.insert(inFlight[{i, id}]);
            });
        }
        if (!killed && secondsSince(start) > 0.5) {
            // SIGKILL leaves the sandbox no chance to write anything more, so only what it had
            // already handed over for storage can come back.
            box.stop(SIGKILL);
            killed = true;
        }
    }
    if (!box.start()) return false;
    Peer again;
    again.open(box.messagingPort());
    if (!ok(again.call("login", Value::object({{"username", "burst-receiver"}, {"password", "burst-receiver-pw"}})))) return false;
    auto synced = again.call("sync", Value::object(), 30);
    std::map<std::string, int> seen;
    // Without an answer to the sync, `seen` stays empty, so each acknowledged message counts as
    // missing and the test fails.
    if (synced)
        for (const auto& push : (*synced)["result"]["pushes"].items()) ++seen[pushedText(push["payload"])];
    size_t missing = 0, twice = 0;
    for (const auto& text : acknowledged) {
        // Asking count first avoids operator[] adding an entry for a missing text, which would
        // raise the "kept in all" figure. That figure may exceed the acknowledged one, since a
        // message can be stored before its answer gets out.
        int times = seen.count(text) ? seen[text] : 0;
        if (times == 0) ++missing;
        if (times > 1) ++twice;
    }
    std::printf("kill -9 in mid-burst: %zu acknowledged, %zu kept in all; after the restart %zu missing, %zu twice (goal 0, 0)\n",
                acknowledged.size(), seen.size(), missing, twice);
    return missing == 0 && twice == 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto quiet = platform::silenceLog();
    // The kill breaks connections that are still in use, and a write to one must return an error
    // rather than end this program. An ignored signal stays ignored through exec, so the child
    // starts with it too.
    std::signal(SIGPIPE, SIG_IGN);
    // Both ends of 10,000 connections live in this process and the child.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Raises the soft limit to the hard one, which needs no privilege. It is done before the fork
    // so that the child inherits it.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // 512 descriptors are left for everything else: a limit of 4,096 gives a goal of 3,584, and
    // one of 512 or less gives 0.
    const int goal = static_cast<int>(std::min<rlim_t>(10000, limit.rlim_cur > 512 ? limit.rlim_cur - 512 : 0));

    benchtool::BenchHome home;
    // Declared after `home`, so it is destroyed first and the child has ended before the object
    // that owns its folder goes.
    SandboxProcess box(argc > 1 ? argv[1] : VIMBO_SANDBOX_PROGRAM, home.path + "/sandbox-data", freePort());
    if (!box.start()) {
        std::printf("the sandbox did not start\n");
        return 1;
    }
    connectionsHeld(box, goal);
    messaging(box);
    loginStorm(box);
    // Runs last because it kills and replaces the process that the other phases measure.
    bool kept = killInMidBurst(box);
    box.stop(SIGTERM);
    // Only the kill test decides the exit status; the speed goals are printed next to their
    // figures and do not fail the run.
    return kept ? 0 : 1;
}
