#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/http_request.h"

// The city server speaks servlet operations: one form POST per operation to
// "<base><servlet path>?operate=<operation>", one JSON object in reply (read
// with CityServerReply). Every screen that talks to the city server goes
// through CityServer::post, so addresses, fields, time-out, logging and the
// completion thread are the same everywhere.

// A servlet, by its path below the base address. Most live in the server's
// own "/city/" folder, so "city" appears twice in their addresses.
struct CityServlet {
    std::string_view path;
};

namespace CityServlets {
inline constexpr CityServlet kUser{"/city/kqmuser.cw"};              // accounts
inline constexpr CityServlet kUserLink{"/city/kqmuserlink.cw"};      // friend links and remarks
inline constexpr CityServlet kGroup{"/city/group.cw"};
inline constexpr CityServlet kGroupUser{"/city/groupuser.cw"};
inline constexpr CityServlet kHotNews{"/city/hotNews.cw"};           // reader news
inline constexpr CityServlet kHeadline{"/city/headline.cw"};
inline constexpr CityServlet kMessage{"/city/kqmmessage.cw"};        // notifications
inline constexpr CityServlet kStatus{"/city/status.cw"};
inline constexpr CityServlet kCommunity{"/city/community.cw"};
inline constexpr CityServlet kCommunityPayment{"/city/communityPayment.cw"};
inline constexpr CityServlet kPraise{"/kt/praise.cw"};               // replies to notifications
inline constexpr CityServlet kWapUser{"/vurizado/mobile/wapuser.cw"};  // the older web-user servlet
}  // namespace CityServlets

// How a caller judges a reply's "result" (read as an integer; missing,
// empty or not an integer counts as 1).
enum class CityResultTest {
    NotZeroFails,  // 0 succeeds, every other value fails
    OneFails,      // 1 fails, every other value succeeds
    ZeroOrOne,     // 0 succeeds, 1 fails, any other value is ignored
};

enum class CityOutcome { Success, Failure, Ignored };

// One servlet operation and the way its callers test the reply.
struct CityOperation {
    CityServlet servlet;
    std::string_view name;
    CityResultTest test = CityResultTest::NotZeroFails;
    // False for replies that carry what the log must never show (other
    // people's phone numbers): only their status and size are logged.
    bool logsReplyBody = true;
};

// The form fields of one request, in the order they are built. Names go out
// as they are; values are escaped exactly once, when the body is encoded.
class CityForm {
public:
    CityForm() = default;
    CityForm(std::initializer_list<platform::FormField> fields) : fields_(fields) {}

    CityForm& add(std::string_view name, std::string_view value);
    CityForm& addNumber(std::string_view name, long long number);  // decimal text
    // A value the log must never show (a password, an SMS code under a name
    // the log would not recognise as secret); sent like any other.
    CityForm& addSecret(std::string_view name, std::string_view value);
    // "model." + field.
    CityForm& addModel(std::string_view field, std::string_view value);
    // A fresh upper-case UUID under the operation's own spelling of the name
    // ("model.sessionid" or "model.sessionId").
    CityForm& addSessionId(std::string_view name);
    CityForm& addMobileType();  // "model.mobiletype"
    CityForm& addClientId();    // "model.clientid"
    // "pageNo" and "pageSize", without the "model." prefix.
    CityForm& addPage(long long pageNo, long long pageSize);

    const std::vector<platform::FormField>& fields() const { return fields_; }
    // The first value under `name`.
    std::optional<std::string> value(std::string_view name) const;
    // name=escaped(value) joined with "&".
    std::string encoded() const;
    // encoded() with the secret values replaced by "***".
    std::string encodedForLog() const;

    bool operator==(const CityForm&) const = default;

private:
    std::vector<platform::FormField> fields_;
    std::vector<size_t> secretIndexes_;
};

// An operation with its fields, ready to send.
struct CityRequest {
    CityOperation operation;
    CityForm form;
};

class CityServer {
public:
    // The body of the reply whatever its HTTP status, or nothing when no
    // reply came (no connection, time-out). Always on the main queue.
    using Completion = std::function<void(std::optional<std::string> body)>;

    static constexpr std::string_view kBaseSetting = "cityServerBase";
    static constexpr double kTimeoutSeconds = 20.0;
    // Absent from the shipped settings, so requests use kTimeoutSeconds; a
    // positive number here replaces it (tests shorten the wait with it).
    static constexpr std::string_view kTimeoutSetting = "cityServerTimeout";

    static constexpr std::string_view kSessionIdField = "model.sessionid";
    static constexpr std::string_view kSessionIdCapitalField = "model.sessionId";
    static constexpr std::string_view kMobileTypeField = "model.mobiletype";
    static constexpr std::string_view kClientIdField = "model.clientid";

    // Fixed pages and uploads on the base.
    static constexpr std::string_view kUploadPath = "/upload.do";
    static constexpr std::string_view kHotNewsUploadPath = "/hotNewsUpload.do";
    static constexpr std::string_view kAgreementPagePath = "/html/protocol.html";

    // The configured base address; it ends in the server's "/city" context.
    static std::string baseAddress();
    static double timeoutSeconds();

    // base + servlet path + "?operate=" + operation.
    static std::string operationAddress(const CityOperation& operation);
    // The same with the form's fields appended to the query, for operations
    // that are opened as web pages rather than posted.
    static std::string operationPageAddress(const CityOperation& operation, const CityForm& form);
    // base + one of the fixed paths above.
    static std::string address(std::string_view fixedPath);

    // A file path from a reply, joined straight onto the base ("%@%@": no
    // separator added or removed). nullopt for an empty path, and when the
    // joined address would not reach the base's own scheme, user, host and
    // port (a path like "@other.host/x" after a base without a path).
    static std::optional<std::string> fileAddress(std::string_view replyPath);
    // The same joined with a "/" between base and path ("%@/%@"), as the QR
    // code pages form theirs.
    static std::optional<std::string> fileAddressWithSlash(std::string_view replyPath);

    // "3" for the bundle identifier "com.morvane.vimboApp", "2" for any
    // other, an empty one included.
    static std::string mobileTypeFor(std::string_view bundleIdentifier);
    // mobileTypeFor() of the main bundle.
    static std::string mobileType();

    // This device's push registration id, "" while there is none. The push
    // service lives in the shell, which installs the provider at start-up;
    // until then (and after setting an empty function) the id is "".
    // Install and read on the main queue.
    static void setClientIdProvider(std::function<std::string()> provider);
    static std::string clientId();

    // Sends the form as application/x-www-form-urlencoded, with no header of
    // our own beyond the content type and the time-out above. The request
    // and its reply are written to the system log (which masks secrets).
    // Requests run in parallel and are not cancelled when their screen goes;
    // the completion (and whatever it holds) lives until it has run.
    static platform::HttpTask post(const CityRequest& request, Completion completion);
    static platform::HttpTask post(std::string address, const CityForm& form, Completion completion);

private:
    static platform::HttpTask send(std::string address, const CityForm& form, bool logsReplyBody,
                                   Completion completion);
};
