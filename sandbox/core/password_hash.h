#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// Salted, slow password hashes (PBKDF2-HMAC-SHA256) in one text:
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". Nothing else about a
// password is ever kept.
std::optional<std::string> hashPassword(std::string_view password);
// False for a wrong password and for a stored text that is not a hash.
bool verifyPassword(std::string_view password, std::string_view stored);

// A random secret of `bytes` bytes as lower-case hex (tokens, messaging
// passwords); nullopt when no random source is available.
std::optional<std::string> randomSecret(std::size_t bytes);

}  // namespace sandbox
