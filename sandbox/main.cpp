// vimbo-sandbox: the operator's servers on 127.0.0.1 for trying the program.
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include <filesystem>

#include <pwd.h>
#include <unistd.h>

#include "platform/value/value.h"
#include "sandbox/city/phone_book_sample.h"
#include "sandbox/core/admin_token.h"
#include "sandbox/core/database.h"
#include "sandbox/core/peer_keys.h"
#include "sandbox/core/residents.h"
#include "sandbox/fw/violations.h"
#include "sandbox/map/traffic.h"
#include "sandbox/push/push_queue.h"
#include "sandbox/sandbox.h"
#include "sandbox/wallet/wallet_server.h"

namespace {

// The handler does no more than set this flag, because very little may be called from a signal
// handler. volatile makes the waiting loop in main read it afresh each time.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

// The first usable source wins: the program's own variable, XDG_DATA_HOME, HOME, the password
// database, then /tmp. A variable set to an empty string counts as unset. With only HOME=/home/a
// set, the result is /home/a/.local/share/vimbo-sandbox.
std::string defaultDataDir() {
    if (const char* env = std::getenv("VIMBO_SANDBOX_DIR"); env && *env) return env;
    // A relative path is passed over, as it would make the data folder depend on the directory the
    // program was started from.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/vimbo-sandbox";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) home = env;
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    // The user id in the name keeps the folders of different users apart in the shared /tmp.
    if (home.empty()) return "/tmp/vimbo-sandbox-" + std::to_string(::getuid());
    return home + "/.local/share/vimbo-sandbox";
}

// The residents, wallets, bank cards and cars are listed from the same sample functions the
// servers' modules offer, so those lists follow the sample data. The merchants, community fees and
// verification code are fixed text and have to be edited by hand when the samples change.
void printHelp() {
    std::cout << "usage: vimbo-sandbox [--data DIR] [--port N] [--reset] [--traffic-at HH:MM] [--settings] [--address-book] [--help]\n"
                 "       vimbo-sandbox [--data DIR] --push ACCOUNT CONTENT_TYPE CONTENT\n"
                 "\n"
                 "Serves the operator's servers (city, identity, web, …) on 127.0.0.1 for Vimbo.\n"
                 "  --data DIR   state folder (default $VIMBO_SANDBOX_DIR or " << defaultDataDir() << ")\n"
                 "  --port N     HTTP port (default " << sandbox::Sandbox::kDefaultPort
              << "; 0 = any free port); the messaging server uses N+1\n"
                 "  --reset      start over with fresh sample data\n"
                 "  --traffic-at HH:MM  the map service's traffic is that of this time of day (China time)\n"
                 "  --settings   print the settings.json that points Vimbo at this sandbox (with the\n"
                 "               admin token of the data folder, so keep it owner-only), and exit\n"
                 "  --address-book  print a sample phone book for a program's home\n"
                 "               (Library/AddressBook/people.json), and exit\n"
                 "  --push ACCOUNT CONTENT_TYPE CONTENT\n"
                 "               queue a push (e.g. msg_type_9 with a JSON text) for every device\n"
                 "               that last signed in as ACCOUNT; a running program gets it at\n"
                 "               once, an absent one at its next start; then exit\n"
                 "\n"
                 "Sample residents (account / phone / password):\n";
    for (const auto& r : sandbox::sampleResidents())
        std::cout << "  " << r.account << " / " << r.phone << " / " << r.password << "  " << r.name << "\n";
    std::cout << "\nSample wallets (account / balance / payment password / cards):\n";
    // An empty balance or payment password is printed as "-" so that the columns still line up
    // with the heading.
    for (const auto& w : sandbox::wallet::sampleWallets())
        std::cout << "  " << w.account << " / " << (w.balance.empty() ? "-" : w.balance) << " / "
                  << (w.payPassword.empty() ? "-" : w.payPassword) << " / " << w.cards << "\n";
    std::cout << "The sample bank (card / bank / holder / funds); the holder's identity number is the resident's:\n";
    for (const auto& c : sandbox::wallet::sampleBankCards())
        std::cout << "  " << c.cardNo << " / " << c.bankName << " / " << c.holderAccount << " / " << c.funds << "\n";
    // The sample residents are the first rows of a fresh folder, in this order.
    std::cout << "Identity numbers:";
    long long id = 0;
    for (const auto& r : sandbox::sampleResidents()) {
        // Nothing is read from a database here: residentIdCard gets a resident with only the id
        // filled in. The ids count up from 1, so the second sample resident is looked up as id 2,
        // and reordering the samples changes which number belongs to whom.
        sandbox::Resident resident;
        resident.id = ++id;
        std::cout << " " << r.account << " " << sandbox::residentIdCard(resident);
    }
    std::cout << "\nMerchants (merchant,shop): M1001,S1001 / M1002,S1002 / M1003,S1003 / M001,S001 (北门咖啡) / "
                 "M002,S002 / M003,S003 (维萨便利店, the till); 林晓's unpaid offer OFFER10001 (12.80)\n"
                 "and, in her bills, OFFER10002 (9.90, activity 0). Community fees: 林晓's house 3-1-301 owes two\n"
                 "property, two water and electricity and one other fee, and has 13 payments (one failed).\n"
                 "Merchant codes to scan: M001,S001,C01,1 (free amount), M002,S002,C02,1,25.80,A (fixed), "
                 "M001,S001,C01,0,9.90,B (the offer); as pictures below /wallet/merchant/qr/ (free.png, fixed.png, "
                 "offer.png). The till charges a pay code: POST /wallet/merchant/chargePayCode (payCode, txAmt, "
                 "discAmt, storeNo), or the program's console `charge TXAMT [DISCAMT]`.\n";
    std::cout << "\nCars on file for violation queries (owner / plate / frame / engine): the device's own car list\n"
                 "starts empty; 浙A needs the engine's last 6, 浙B the frame's last 6 and the whole engine,\n"
                 "沪A nothing; other prefixes have no rules.\n";
    for (const auto& car : sandbox::fw::sampleCars())
        std::cout << "  " << car.owner << " " << car.name << " / " << car.plate << " / " << car.frame << " / " << car.engine
                  << "  " << car.summary << "\n";
    std::cout << "\nNo SMS leaves the sandbox: every verification code it sends is 123456.\n"
                 "A house's application code (\"我的小区\" → a community → \"申请开通\") is written to the\n"
                 "sandbox's log as the owner's SMS.\n";
}

// The text must not be null. Accepts 0 to 65535, where 0 is the "any free port" of the help text.
std::optional<int> parsePort(const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // strtol stops at the first character it cannot use, so "80a" leaves end on the "a" and is
    // refused. An empty text would come out as 0 with end at the terminator, hence the separate
    // test. A number too large for long is clamped to the largest long and fails the range check.
    if (!*text || *end || value < 0 || value > 65535) return std::nullopt;
    return static_cast<int>(value);
}

// Queues a push straight into the data folder's store; a sandbox serving
// that folder hands it to the waiting device. Writing the store takes the
// folder's owner, so nobody else can queue one.
int queuePush(const std::string& dataDir, const std::string& account, const std::string& type,
              const std::string& content) {
    const std::string path = (std::filesystem::path(dataDir) / "sandbox.db").string();
    // Tested before the database is opened, so that a mistyped folder gets this hint and not a
    // database error.
    if (!std::filesystem::exists(path)) {
        std::cerr << "vimbo-sandbox: no sandbox state in " << dataDir << " (start vimbo-sandbox once)\n";
        return 1;
    }
    try {
        sandbox::Database db(path);
        // The push schema is applied before the call that works on its tables.
        db.exec(sandbox::push::kSchema);
        const size_t queued = sandbox::push::queuePushForAccount(db, account, {type, content});
        // An account without a device is reported as a failure, with exit status 1, so a script
        // can tell that nothing was queued.
        if (queued == 0) {
            std::cerr << "vimbo-sandbox: " << account << " has not signed in on any device yet\n";
            return 1;
        }
        std::cout << "vimbo-sandbox: push queued for " << queued << " device(s) of " << account << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "vimbo-sandbox: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// The options are read from left to right, then exactly one job is done: queue a push, print the
// settings or serve. The exit status is 2 for a bad command line, 1 when the job fails and 0
// otherwise. --help and --address-book act as soon as they are met, so options after them are not
// looked at.
int main(int argc, char** argv) {
    sandbox::Sandbox::Options options;
    options.dataDir = defaultDataDir();
    bool printSettings = false;
    // Kept until the loop is over, so that a --data standing after --push still decides which
    // folder gets the push.
    std::optional<std::array<std::string, 3>> push;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--reset") {
            options.reset = true;
        } else if (arg == "--settings") {
            printSettings = true;
        } else if (arg == "--address-book") {
            std::cout << sandbox::city::samplePhoneBook().toJSON(true) << "\n";
            return 0;
        } else if (arg == "--push" && i + 3 < argc) {
            // The next three words are taken as they are, even if one begins with dashes, and
            // skipped. With fewer than three left, the branch does not match and --push ends up as
            // an unknown option.
            push = std::array<std::string, 3>{argv[i + 1], argv[i + 2], argv[i + 3]};
            i += 3;
        } else if (arg == "--data" && i + 1 < argc) {
            // The increment steps over the value, so the loop does not read it as an option. If
            // --data is given twice, the last one counts.
            options.dataDir = argv[++i];
        } else if (arg == "--traffic-at" && i + 1 < argc) {
            options.trafficMinute = sandbox::map::readClockTime(argv[++i]);
            // An empty result means the text was no clock time; i already points at the value, so
            // the message shows what was typed.
            if (!options.trafficMinute) {
                std::cerr << "vimbo-sandbox: bad time " << argv[i] << " (HH:MM)\n";
                return 2;
            }
        } else if (arg == "--port" && i + 1 < argc) {
            auto port = parsePort(argv[++i]);
            if (!port) {
                std::cerr << "vimbo-sandbox: bad port " << argv[i] << "\n";
                return 2;
            }
            options.port = *port;
        } else {
            // An option that lacks its value also arrives here, because its branch asks for a
            // following word.
            std::cerr << "vimbo-sandbox: unknown option " << arg << " (see --help)\n";
            return 2;
        }
    }
    // A push takes precedence over --settings, and no server is started for it; of the other
    // options only the data folder matters.
    if (push) return queuePush(options.dataDir, (*push)[0], (*push)[1], (*push)[2]);
    try {
        if (printSettings) {
            // Token and keys belong to the data folder and are made if it has none yet, and the
            // messaging and recorder ports are worked out from the HTTP port. The printed settings
            // therefore fit a sandbox only if it is started with the same --data and --port.
            const std::string token = sandbox::loadOrMakeAdminToken(options.dataDir);
            const auto keys = sandbox::loadOrMakePeerKeys(options.dataDir);
            std::cout << sandbox::Sandbox::settingsFor(options.port, sandbox::Sandbox::defaultMessagingPort(options.port),
                                                       sandbox::Sandbox::defaultRecorderPort(options.port),
                                                       token, &keys)
                             .toJSON(true)
                      << "\n";
            return 0;
        }
        // Constructed inside the try block, so an exception thrown while the sandbox is set up
        // ends in a message and status 1.
        sandbox::Sandbox box(options);
        if (!box.start()) {
            std::cerr << "vimbo-sandbox: cannot listen on 127.0.0.1:" << options.port << "\n";
            return 1;
        }
        // Installed only after a successful start: until then SIGINT and SIGTERM keep their
        // default action and end the process at once.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        // The address and ports are asked of the running box, not taken from the options, since
        // port 0 leaves the choice open. endl flushes, so a program reading this through a pipe
        // sees the line before the wait begins.
        std::cout << "vimbo-sandbox: serving on " << box.address() << ", messaging on 127.0.0.1:" << box.messagingPort()
                  << ", recorders on 127.0.0.1:" << box.recorderPort()
                  << " (data " << options.dataDir << ")" << std::endl;
        while (!stopRequested) ::pause();
        // Reached once a signal has set the flag: pause() returns after the handler has run and
        // the loop tests again. Stopping here, and not in the handler, lets stop() use ordinary
        // calls.
        box.stop();
        std::cout << "vimbo-sandbox: stopped" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "vimbo-sandbox: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
