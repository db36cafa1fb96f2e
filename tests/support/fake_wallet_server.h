#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/rsa_private_key.h"
#include "platform/value/value.h"
#include "tests/support/fake_http_server.h"

// The wallet server's envelope on loopback, scripted per operation: requests
// are deciphered with a test RSA key (made once a run) and recorded; replies
// are sealed under a test reply key, refused, or given as raw bodies.
// Operations sit below "/pay" as on the server ("/pay" + "/pay/orderList");
// the real-name address is "/pay/user/realNameAuthentication".
class FakeWalletServer {
public:
    static constexpr std::string_view kReplyKey = "TestReplyKey0123";

    FakeWalletServer();

    // Points the wallet's four settings at this server and its keys.
    void pointSettings() const;
    std::string base() const { return http.baseUrl() + "/pay"; }
    static const platform::RsaPrivateKey& privateKey();
    static std::string publicKeyBase64();

    // The reply of an operation from now on (each call replaces the script);
    // thenAnswer queues a later one: replies go in order, the last repeats.
    void answer(std::string_view path, const platform::Value& answer);
    void thenAnswer(std::string_view path, const platform::Value& answer);
    void answerText(std::string_view path, std::string_view text);
    void refuse(std::string_view path, std::string_view message);
    void reply(std::string_view path, FakeHttpReply raw);

    // The deciphered request objects an operation received (none for a body
    // that did not decipher), in order.
    std::vector<platform::Value> requests(std::string_view path) const;
    // Every operation path asked, in order.
    std::vector<std::string> paths() const;
    // The raw bodies an operation received.
    std::vector<std::string> bodies(std::string_view path) const;

    // {"flag":"1","data":<hex of the sealed text>} under the given key.
    static std::string sealed(std::string_view plain, std::string_view key = kReplyKey);

    FakeHttpServer http;

private:
    void script(std::string_view path, FakeHttpReply reply, bool append);
    FakeHttpReply handle(const FakeHttpRequest& request);

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<FakeHttpReply>, std::less<>> scripts_;
    std::vector<std::pair<std::string, std::optional<platform::Value>>> received_;
    std::vector<std::pair<std::string, std::string>> bodies_;
};
