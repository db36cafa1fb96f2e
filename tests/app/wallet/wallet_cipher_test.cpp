/*
 * Checks both directions of the wallet's encryption. A request is cut into pieces, each enciphered
 * with the server's public RSA key, then joined, written as Base64 and sent as the form field
 * param; a reply is hex text over AES-128 in ECB mode, which is also what the functions named
 * aes256 use. The tests open the envelopes with the fake server's private key, because the random
 * padding makes every envelope different and rules out a comparison with fixed text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/wallet/ns_data_aes256.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/yp_encrypto.h"
#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/hex.h"
#include "tests/app/wallet/wallet_fixture.h"

namespace {

class WalletCipher : public WalletTest {
protected:
    // The plain text behind an envelope, block by block with the server's key.
    static std::optional<std::string> opened(const std::string& envelope) {
        auto cipher = platform::base64Decode(envelope);
        if (!cipher) return std::nullopt;
        std::string plain;
        // Expects a whole number of 128-byte blocks. Each block gives back the piece that went in,
        // which may be shorter than 117 bytes for the last one.
        for (std::size_t at = 0; at < cipher->size(); at += 128) {
            auto block = FakeWalletServer::privateKey().decryptPKCS1(std::span(*cipher).subspan(at, 128));
            if (!block) return std::nullopt;
            plain.append(block->begin(), block->end());
        }
        return plain;
    }
};

// Keeps every reply in order, so a test can check how many came as well as what they held; a
// missing value stands for a request that failed.
struct RecordingCaller : Caller {
    std::vector<std::optional<std::string>> replies;
    void finishLoadData(std::optional<std::string> data, int) override { replies.push_back(std::move(data)); }
};

TEST_F(WalletCipher, RequestsGoOutIn117BytePiecesOf128Bytes) {
    // PKCS#1 v1.5 padding takes at least 11 of 128 bytes, which leaves 117 for text. So 117 bytes
    // make one block and 172 Base64 characters, 118 and 234 make two blocks and 344, and 235 needs
    // a third: 384 bytes, or 512 characters.
    for (auto [size, characters] : {std::pair{117u, 172u}, std::pair{118u, 344u}, std::pair{234u, 344u},
                                    std::pair{235u, 512u}}) {
        SCOPED_TRACE(size);
        const std::string text(size, 'x');
        const auto envelope = YPEncrypto::YPEncryptWithString(text);
        ASSERT_TRUE(envelope);
        EXPECT_EQ(envelope->size(), characters);
        EXPECT_EQ(opened(*envelope), text);
    }
    // Empty text gives an empty envelope, not a missing one: there is no piece to encipher, but it
    // is no failure either.
    EXPECT_EQ(YPEncrypto::YPEncryptWithString(""), "");
    EXPECT_EQ(WalletRequest::body(platform::Value::object()).value_or("-").substr(0, 6), "param=");
}

TEST_F(WalletCipher, TheBodyWritesEveryPlusAsPercent2BAndLeavesSlashAndEquals) {
    // Padding is random: encipher until the envelope shows all three.
    const auto members = platform::Value::object({{"userToken", "t"}, {"type", "1"}});
    // One block gives 171 varying characters and a closing "=". A given character such as "+" is
    // missing from about 7% of them, so 200 tries are ample.
    for (int attempt = 0; attempt < 200; ++attempt) {
        auto body = WalletRequest::body(members);
        ASSERT_TRUE(body);
        const std::string escaped = body->substr(6);
        if (escaped.find("%2B") == std::string::npos || escaped.find('/') == std::string::npos) continue;
        EXPECT_EQ(escaped.find('+'), std::string::npos);
        EXPECT_TRUE(escaped.ends_with("="));
        std::string envelope = escaped;
        // Undoes the one escape before the Base64 is decoded. A "+" left bare would be read as a
        // space in a form body.
        for (std::size_t at; (at = envelope.find("%2B")) != std::string::npos;) envelope.replace(at, 3, "+");
        EXPECT_EQ(opened(envelope), members.toJSON());
        return;
    }
    FAIL() << "no envelope with \"+\" and \"/\" in 200 tries";
}

TEST_F(WalletCipher, AKeyThatDoesNotServeSendsNothingAndAnswersOnTheNextTurn) {
    for (const char* key : {"", "bm90IGEga2V5", "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ"}) {
        SCOPED_TRACE(key);
        platform::Settings::shared().setOverride("walletPublicKey", std::string(key));
        EXPECT_FALSE(YPEncrypto::YPEncryptWithString("{}"));
        auto caller = std::make_shared<RecordingCaller>();
        WalletRequest::send(wallet.base() + "/pay/orderList", platform::Value::object({{"a", "b"}}), caller, 0);
        // Nothing may arrive inside send() itself: the caller hears of the failure from the main
        // loop, after its own code has returned, just as with a real reply.
        EXPECT_TRUE(caller->replies.empty());
        runUntilIdle();
        ASSERT_EQ(caller->replies.size(), 1u);
        EXPECT_FALSE(caller->replies[0]);
    }
    EXPECT_TRUE(wallet.http.requests().empty());
}

TEST_F(WalletCipher, RepliesDecipherInEitherCaseAndIgnoreAnOddLastCharacter) {
    const std::string key(FakeWalletServer::kReplyKey);
    const auto hex = NSStringAES256::aes256_encrypt("{\"a\":\"余额\"}", key);
    ASSERT_TRUE(hex);
    // The text is 14 bytes in UTF-8, since each of the two Chinese characters takes three; padding
    // fills one block of 16, which is 32 hex digits.
    EXPECT_EQ(hex->size(), 32u);
    std::string upper = *hex;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // With one digit added there are 33, and the last has no partner to form a byte, so it is
    // dropped.
    for (const std::string& text : {*hex, upper, *hex + "f", upper + "0"})
        EXPECT_EQ(YPEncrypto::YPDecryptWithString(text), "{\"a\":\"余额\"}") << text;
    // Nothing deciphers from a non-hex character, a wrong key, a cut cipher
    // or empty data.
    std::string bad = *hex;
    bad[5] = 'g';
    // A "z" in the odd last place still fails, so the characters are checked before that place is
    // dropped. Thirty digits are 15 bytes, less than one block.
    for (const std::string& text : {bad, *hex + "z", hex->substr(0, 30), std::string()})
        EXPECT_FALSE(YPEncrypto::YPDecryptWithString(text)) << text;
    EXPECT_FALSE(NSStringAES256::aes256_decrypt(*hex, "AnotherKey012345"));
}

TEST_F(WalletCipher, AShortKeyIsPaddedWithZeroBytesAndALongOneCut) {
    // The key "ab" must act as these two bytes followed by fourteen zero bytes.
    platform::Bytes padded(16, 0);
    padded[0] = 'a';
    padded[1] = 'b';
    const platform::Bytes plain = {'h', 'i'};
    const auto expected = platform::aes128EcbEncrypt(padded, plain);
    EXPECT_EQ(NSDataAES256::aes256_encrypt(plain, "ab"), expected);
    const auto sixteen = NSDataAES256::aes256_encrypt(plain, "0123456789abcdef");
    // ECB uses no random start value, so equal keys and texts give equal ciphers and can be
    // compared directly. Only the first 16 characters of the key count, for deciphering as well.
    EXPECT_EQ(NSDataAES256::aes256_encrypt(plain, "0123456789abcdefXYZ"), sixteen);
    EXPECT_EQ(NSDataAES256::aes256_decrypt(*sixteen, "0123456789abcdefXYZ"), plain);
}

}  // namespace
