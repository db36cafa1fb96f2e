/*
 * Plays the wallet server for a test over HTTP. The scripting methods pass through script(), which
 * stores a reply under the full path and adds a POST route the first time a path is used. A
 * request on such a route reaches handle(), which opens the envelope, records the request and
 * picks the next stored reply. The query methods return copies of those records, and mutex_ guards
 * the records and the scripts together.
 */
#include "tests/support/fake_wallet_server.h"

#include "platform/bundle/settings.h"
#include "platform/crypto/base64.h"
#include "sandbox/core/request.h"
#include "sandbox/wallet/envelope.h"

FakeWalletServer::FakeWalletServer() = default;

// A body without a "param" field is still recorded, but with no value, so paths() lists the
// request while requests() passes over it.
FakeHttpReply FakeWalletServer::handle(const FakeHttpRequest& request) {
    const auto form = sandbox::decodeForm(request.body);
    const auto param = form.find("param");
    std::optional<platform::Value> opened;
    if (param != form.end()) opened = sandbox::wallet::openEnvelope(param->second, privateKey());
    // Deciphering is finished before the lock is taken, so the mutex covers just the shared
    // containers.
    std::lock_guard lock(mutex_);
    received_.emplace_back(request.path, std::move(opened));
    bodies_.emplace_back(request.path, request.body);
    auto& replies = scripts_[request.path];
    // The list cannot be empty here, because script() stores a reply before it adds the route. The
    // last reply stays in place: with A and B queued, three requests get A, B, B.
    FakeHttpReply next = replies.front();
    if (replies.size() > 1) replies.erase(replies.begin());
    return next;
}

const platform::RsaPrivateKey& FakeWalletServer::privateKey() {
    // Made on the first call and shared by all instances, so the public key put in the settings
    // matches the one handle() opens envelopes with.
    static const platform::RsaPrivateKey key = *platform::RsaPrivateKey::generate(1024);
    return key;
}

std::string FakeWalletServer::publicKeyBase64() { return platform::base64Encode(privateKey().publicKeyDER()); }

void FakeWalletServer::pointSettings() const {
    auto& settings = platform::Settings::shared();
    settings.setOverride("walletServerBase", base());
    settings.setOverride("walletRealNameAddress", base() + "/user/realNameAuthentication");
    settings.setOverride("walletPublicKey", publicKeyBase64());
    settings.setOverride("walletReplyKey", std::string(kReplyKey));
}

std::string FakeWalletServer::sealed(std::string_view plain, std::string_view key) {
    return sandbox::wallet::sealedText(plain, key).body;
}

void FakeWalletServer::script(std::string_view path, FakeHttpReply reply, bool append) {
    const std::string full = "/pay" + std::string(path);
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        auto& replies = scripts_[full];
        // Must be read before clear(): an empty list means the path has no route yet, and after
        // clearing it would look new again.
        first = replies.empty();
        if (!append) replies.clear();
        replies.push_back(std::move(reply));
    }
    // The reply is already stored when the route appears, so a request that comes at once finds
    // it.
    if (first) http.route("POST", full, [this](const FakeHttpRequest& request) { return handle(request); });
}

void FakeWalletServer::answer(std::string_view path, const platform::Value& value) {
    script(path, FakeHttpReply::json(sealed(value.toJSON())), false);
}

void FakeWalletServer::thenAnswer(std::string_view path, const platform::Value& value) {
    script(path, FakeHttpReply::json(sealed(value.toJSON())), true);
}

void FakeWalletServer::answerText(std::string_view path, std::string_view text) {
    script(path, FakeHttpReply::json(sealed(text)), false);
}

void FakeWalletServer::refuse(std::string_view path, std::string_view message) {
    script(path, FakeHttpReply::json(sandbox::wallet::refusal(message).body), false);
}

void FakeWalletServer::reply(std::string_view path, FakeHttpReply raw) { script(path, std::move(raw), false); }

std::vector<platform::Value> FakeWalletServer::requests(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<platform::Value> out;
    for (const auto& [p, value] : received_)
        if (p == "/pay" + std::string(path) && value) out.push_back(*value);
    return out;
}

std::vector<std::string> FakeWalletServer::paths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // Drops the four characters of "/pay" that script() put in front: "/pay/pay/orderList" becomes
    // "/pay/orderList".
    for (const auto& entry : received_) out.push_back(entry.first.substr(4));
    return out;
}

std::vector<std::string> FakeWalletServer::bodies(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [p, body] : bodies_)
        if (p == "/pay" + std::string(path)) out.push_back(body);
    return out;
}
