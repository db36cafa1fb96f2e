#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/rsa_private_key.h"
#include "platform/value/value.h"
#include "sandbox/core/request.h"

namespace sandbox::wallet {

// The wallet server's envelope. A request's form field "param" is the Base64
// text of RSA PKCS#1 v1.5 blocks (one per 117 bytes of the JSON text, each
// the key's size); the reply is {"flag", "data"}, "data" on success the
// lower-case hex of the AES-128-ECB cipher of the answer under the reply key.

// The request object: a JSON object of the deciphered "param"; none for a
// text that is not Base64, not whole blocks, a block that does not decipher,
// a text that is not UTF-8 JSON, or JSON that is not an object.
std::optional<platform::Value> openEnvelope(std::string_view param, const platform::RsaPrivateKey& key);

// The lower-case hex of the text's AES-128-ECB cipher under the reply key;
// none when it does not encipher. Pushed payment requests travel so.
std::optional<std::string> sealedHex(std::string_view text, std::string_view replyKey);
// {"flag":"1","data":<hex cipher of the answer's JSON, or of the text>}.
Reply sealedReply(const platform::Value& answer, std::string_view replyKey);
Reply sealedText(std::string_view text, std::string_view replyKey);
// {"flag":"0","data":message}.
Reply refusal(std::string_view message);

}  // namespace sandbox::wallet
