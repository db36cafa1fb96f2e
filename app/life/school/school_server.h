#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The school server: one POST per operation to "<schoolServerBase>/CMS/
// api.php/<operation>" through DataAccess, a body of "name=value" fields in
// the operation's order, each value form-escaped once (a name holding "&"
// cannot add a field).
namespace SchoolServer {

inline constexpr std::string_view kNoReply = "网络不太给力哦~~";

std::string address(std::string_view operation);

class Body {
public:
    Body& add(std::string_view name, std::string_view value);
    Body& add(std::string_view name, long long number);
    // A value the log must never show (identity numbers, a phone): the
    // redactor learns the field's name and the value itself.
    Body& addSecret(std::string_view name, std::string_view value);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Logs "url-->ADDRESS,params--->BODY" (through the redactor) and sends;
// the reply's bytes (nothing when none came) reach `completion` on the main
// queue, with the request's own values captured in it.
using Completion = std::function<void(std::optional<std::string> body)>;
void send(std::string_view operation, const Body& body, int action, Completion completion);

// Writes "action==>N  result==>VALUE" for a reply body.
void logReply(int action, const std::string& body);

}  // namespace SchoolServer
