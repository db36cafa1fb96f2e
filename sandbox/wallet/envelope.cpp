/*
 * Turns enciphered request text into a JSON object and answers into enciphered replies, keeping no
 * state between calls. openEnvelope decodes, deciphers and parses in that order and gives none at
 * the first step that fails. On the way out sealedReply serialises the answer for sealedText,
 * which wraps what sealedHex makes; sealedHex also serves alone where no flag is wanted.
 */
#include "sandbox/wallet/envelope.h"

#include <array>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/hex.h"

namespace sandbox::wallet {

namespace {

// Takes the first 16 bytes of the key text; a shorter text leaves the remaining bytes zero.
std::array<std::uint8_t, 16> aesKey(std::string_view text) {
    std::array<std::uint8_t, 16> key{};
    for (std::size_t i = 0; i < key.size() && i < text.size(); ++i) key[i] = static_cast<std::uint8_t>(text[i]);
    return key;
}

}  // namespace

std::optional<platform::Value> openEnvelope(std::string_view param, const platform::RsaPrivateKey& key) {
    auto cipher = platform::base64Decode(param);
    const std::size_t block = key.sizeInBytes();
    // The zero test must stand before the remainder, which would otherwise divide by zero.
    if (!cipher || cipher->empty() || block == 0 || cipher->size() % block != 0) return std::nullopt;
    std::string plain;
    for (std::size_t at = 0; at < cipher->size(); at += block) {
        auto piece = key.decryptPKCS1(std::span(*cipher).subspan(at, block));
        if (!piece) return std::nullopt;
        // Blocks are joined before parsing, because a JSON token or a UTF-8 character may straddle
        // two of them.
        plain.append(piece->begin(), piece->end());
    }
    auto request = platform::Value::parseJSON(plain);
    if (!request || !request->isObject()) return std::nullopt;
    return request;
}

std::optional<std::string> sealedHex(std::string_view text, std::string_view replyKey) {
    const platform::Bytes plain(text.begin(), text.end());
    auto cipher = platform::aes128EcbEncrypt(aesKey(replyKey), plain);
    if (!cipher) return std::nullopt;
    return platform::hexEncode(*cipher);
}

Reply sealedText(std::string_view text, std::string_view replyKey) {
    auto sealed = sealedHex(text, replyKey);
    if (!sealed) return Reply::json(platform::Value::object({{"flag", "0"}, {"data", "服务器内部错误"}}));
    return Reply::json(platform::Value::object({{"flag", "1"}, {"data", *sealed}}));
}

Reply sealedReply(const platform::Value& answer, std::string_view replyKey) {
    return sealedText(answer.toJSON(), replyKey);
}

Reply refusal(std::string_view message) {
    return Reply::json(platform::Value::object({{"flag", "0"}, {"data", message}}));
}

}  // namespace sandbox::wallet
