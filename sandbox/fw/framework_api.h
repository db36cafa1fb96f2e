#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/request.h"
#include "sandbox/core/router.h"

// What every operation of the framework API server shares: its reply shape
// {"resultCode", "data"}, the signer check, and the guard that turns bad
// input into the server's "invalid parameters" answer.
namespace sandbox::fw {

inline constexpr const char* kApi = "/zk-vimbo";
inline constexpr const char* kInf = "/zk-inf";
inline constexpr const char* kSuccess = "000000";
inline constexpr const char* kUnknownPath = "900011";
inline constexpr const char* kBadInput = "999998";

Reply answered(platform::Value data = platform::Value::null());
Reply refused(std::string_view code);
// A refusal with a text of its own as "data".
Reply refused(std::string_view code, std::string_view text);

struct Signer {
    long long utype = 0;
    std::string username;
};

// The signer of a request, or the code that refuses it. Accounts of types 0
// and 3 sign with the built-in passwords; `mustBeKnown` asks that they be
// registered too. Own and social accounts (2, 4, 5) sign with the password
// digest kept at their creation.
std::variant<Signer, const char*> authenticate(const Request& request, Context& context, bool mustBeKnown);

// A text or number as text; nullopt for anything else.
std::optional<std::string> textField(const platform::Value& value);

template <typename Handler>
sandbox::Handler guarded(Handler handler) {
    return [handler](const Request& request, Context& context) -> Reply {
        try {
            return handler(request, context);
        } catch (const std::exception&) {
            return refused(kBadInput);
        }
    };
}

// The handler of a request its signer (a registered account) may make,
// called with the signer; bad input is refused as above.
template <typename Handler>
sandbox::Handler bySigner(Handler handler) {
    return guarded([handler](const Request& request, Context& context) -> Reply {
        auto signer = authenticate(request, context, true);
        if (auto* code = std::get_if<const char*>(&signer)) return refused(*code);
        return handler(request, context, std::get<Signer>(signer));
    });
}

}  // namespace sandbox::fw
