#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/value.h"

class Caller;
struct HallOperation;

// The government-service (hall) server: one POST per operation to
// "<base>/<module>/<operation>", a body of "name=value" pairs joined by "&"
// in the operation's exact order, and a JSON reply {"flag": 1 on success,
// "data": what the operation answers (on failure the text to show)}.
// Screens build their body with HallBody and read the reply with HallReply;
// requests go through DataAccess with the screen as caller.
namespace HallServer {

inline constexpr std::string_view kBaseSetting = "governmentServerBase";

// The configured base (it ends in the server's "/qnmp" context) joined to
// "module/operation" with exactly one "/" between them.
std::string address(std::string_view moduleAndOperation);

// Sends the body through DataAccess; the reply reaches the caller's
// finishLoadData with `action`.
void send(std::string_view moduleAndOperation, const std::string& body, std::shared_ptr<Caller> caller, int action);

}  // namespace HallServer

// What every request carries of the signed-in session: the user's token,
// the stored region code ("pos") and the stored "type" of the applicant-data
// operations. A value not stored yet is sent empty.
struct HallSession {
    std::string token;
    std::string pos;
    std::string type;

    // From the stored user record and the user defaults.
    static HallSession current();
};

// The values of one body by field name (the session's come by themselves).
class HallFields {
public:
    HallFields() = default;
    HallFields(std::initializer_list<std::pair<std::string_view, std::string_view>> values);

    HallFields& set(std::string_view name, std::string_view value);
    HallFields& set(std::string_view name, long long number);  // decimal
    const std::string* find(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& values() const { return values_; }

private:
    std::vector<std::pair<std::string, std::string>> values_;
};

// A request body in its operation's order. Every value is form-escaped once,
// so a value holding "&", "=", "+" or "%" cannot add or change a field and
// reaches the server as typed; tokens and codes keep their bytes.
class HallBody {
public:
    HallBody& add(std::string_view name, std::string_view value);
    HallBody& add(std::string_view name, long long number);  // decimal
    const std::string& text() const { return text_; }

    // The body of `operation`: its template's fields in order, each from
    // `fields`, else "userToken" and "pos" from the session and, for the
    // applicant-data operations, "type"; a field given by neither is sent
    // empty.
    static std::string fill(const HallOperation& operation, const HallFields& fields,
                            const HallSession& session);
    static std::string fill(const HallOperation& operation, const HallFields& fields = {});

private:
    std::string text_;
};

// One hall reply. A body that is not JSON, or not an object, reads as a
// failed reply with no data.
class HallReply {
public:
    static HallReply parse(std::string_view body);

    // "flag" read by wholeNumber (a whole JSON number or a text of digits);
    // nothing when missing or of another form (true, 1.9).
    std::optional<long long> flag() const;
    bool succeeded() const { return flag() == 1; }
    const platform::Value& data() const { return root_["data"]; }
    // "data" as text (the message of a failure); "" when it is no text.
    std::string dataText() const;
    // A write's confirmation: flag 1 and "data"."result" the text "true".
    bool confirmed() const;
    const platform::Value& root() const { return root_; }

private:
    platform::Value root_;
};
