/*
 * Builds form requests for the city server, sends them and reports each reply body, or nullopt on
 * failure, to a completion. CityForm keeps the fields in order and remembers which are secret; the
 * address functions put servlet or file paths on the configured base, read anew on each call. Both
 * post() overloads end in send(), which sets the timeout and logs request and reply with secrets
 * masked. The only state shared here is the push id provider, guarded by a mutex.
 */
#include "app/account/city_server.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "app/common/address_origin.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/log/redactor.h"
#include "platform/text/percent_escape.h"
#include "platform/text/uuid.h"

namespace {

constexpr std::string_view kAppBundleIdentifier = "com.morvane.vimboApp";

// Reply bodies can be whole error pages; the log keeps their start.
constexpr size_t kLoggedBodyLimit = 4096;

// The mutex guards the provider, which may be replaced on one thread while another builds a form.
struct ClientIdSource {
    std::mutex mutex;
    std::function<std::string()> provider;
};

ClientIdSource& clientIdSource() {
    // Created on first use, which the language makes thread-safe, so it is ready even for a call
    // made during static initialisation.
    static ClientIdSource source;
    return source;
}

std::optional<std::string> joinOnBase(std::string_view separator, std::string_view replyPath) {
    // An empty path means there is no file; joining it would produce the bare base address
    // instead.
    if (replyPath.empty()) return std::nullopt;
    const std::string base = CityServer::baseAddress();
    if (!addressOrigin(base)) {
        platform::logWarning("city server: no usable base address \"" + base + "\" for a file path");
        return std::nullopt;
    }
    // The separator may be empty, so a path could run on into the host part of a base without a
    // trailing slash. A join that leaves the base's origin yields no address.
    auto joined = joinKeepingOrigin(base, separator, replyPath);
    if (!joined) {
        platform::logWarning("city server: refused file path \"" + std::string(replyPath) +
                             "\": it leaves the server at " + base);
    }
    return joined;
}

// Masks secrets before cutting, so a cut cannot hide a key from the masking.
std::string loggable(std::string_view body) {
    std::string text = platform::redactSecrets(body);
    if (text.size() <= kLoggedBodyLimit) return text;
    // Moves the cut back off UTF-8 continuation bytes so that no character is split. If a
    // three-byte character fills bytes 4095 to 4097, byte 4096 is a continuation, the cut moves to
    // 4095 and the whole character is dropped.
    size_t cut = kLoggedBodyLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // Taken before the resize, which would lose it. It counts the masked text, so it can differ
    // from the size of the body received.
    const size_t total = text.size();
    text.resize(cut);
    text += "… (" + std::to_string(total) + " bytes)";
    return text;
}

}  // namespace

// --- CityForm ---------------------------------------------------------------

CityForm& CityForm::add(std::string_view name, std::string_view value) {
    // Names may repeat: nothing is replaced, and both fields are sent.
    fields_.push_back({std::string(name), std::string(value)});
    return *this;
}

CityForm& CityForm::addNumber(std::string_view name, long long number) {
    return add(name, std::to_string(number));
}

CityForm& CityForm::addSecret(std::string_view name, std::string_view value) {
    // Recorded before the field is added, when the size is still the index it will get: with two
    // fields present, the secret one becomes index 2.
    secretIndexes_.push_back(fields_.size());
    return add(name, value);
}

CityForm& CityForm::addModel(std::string_view field, std::string_view value) {
    return add("model." + std::string(field), value);
}

// Each call draws a new UUID, so two forms built for the same operation carry different session
// ids.
CityForm& CityForm::addSessionId(std::string_view name) { return add(name, platform::uuidString()); }

CityForm& CityForm::addMobileType() { return add(CityServer::kMobileTypeField, CityServer::mobileType()); }

CityForm& CityForm::addClientId() { return add(CityServer::kClientIdField, CityServer::clientId()); }

CityForm& CityForm::addPage(long long pageNo, long long pageSize) {
    addNumber("pageNo", pageNo);
    return addNumber("pageSize", pageSize);
}

std::optional<std::string> CityForm::value(std::string_view name) const {
    // With repeated names the first one wins. An empty value is returned as "", which differs from
    // nullopt for a field that is absent.
    for (const auto& field : fields_)
        if (field.name == name) return field.value;
    return std::nullopt;
}

std::string CityForm::encoded() const { return platform::formEncode(fields_); }

std::string CityForm::encodedForLog() const {
    std::string out;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) out += '&';
        out += fields_[i].name;
        out += '=';
        // Secrecy goes by position, not by name, so of two fields with the same name only the one
        // added as secret is masked.
        bool secret = std::find(secretIndexes_.begin(), secretIndexes_.end(), i) != secretIndexes_.end();
        out += secret ? std::string(platform::Redactor::kMask) : platform::escapeFormValue(fields_[i].value);
    }
    return out;
}

// --- CityServer -------------------------------------------------------------

std::string CityServer::baseAddress() { return platform::Settings::shared().string(kBaseSetting); }

double CityServer::timeoutSeconds() {
    platform::Value configured = platform::Settings::shared().value(kTimeoutSetting);
    double seconds = configured.doubleValue();
    // Zero, a negative number and NaN all fail the comparison and fall back to the built-in
    // timeout.
    return seconds > 0 ? seconds : kTimeoutSeconds;
}

std::string CityServer::operationAddress(const CityOperation& operation) {
    // Nothing is put between base and servlet path, so the two must supply the slash themselves.
    std::string out = baseAddress();
    out += operation.servlet.path;
    out += "?operate=";
    out += platform::escapeFormValue(operation.name);
    return out;
}

std::string CityServer::operationPageAddress(const CityOperation& operation, const CityForm& form) {
    std::string out = operationAddress(operation);
    // The address already has its "?operate=" part, so the form continues with '&'; an empty form
    // adds nothing, not even the '&'.
    if (!form.fields().empty()) {
        out += '&';
        out += form.encoded();
    }
    return out;
}

// Plain concatenation without the origin check of fileAddress(), meant for paths fixed in the app,
// not for paths taken from a reply.
std::string CityServer::address(std::string_view fixedPath) { return baseAddress() + std::string(fixedPath); }

std::optional<std::string> CityServer::fileAddress(std::string_view replyPath) {
    return joinOnBase("", replyPath);
}

std::optional<std::string> CityServer::fileAddressWithSlash(std::string_view replyPath) {
    // For paths without a leading slash: base "b" and path "img/1" give "b/img/1", where
    // fileAddress() would join them as "bimg/1".
    return joinOnBase("/", replyPath);
}

std::string CityServer::mobileTypeFor(std::string_view bundleIdentifier) {
    return bundleIdentifier == kAppBundleIdentifier ? "3" : "2";
}

std::string CityServer::mobileType() { return mobileTypeFor(platform::Bundle::main().bundleIdentifier()); }

void CityServer::setClientIdProvider(std::function<std::string()> provider) {
    ClientIdSource& source = clientIdSource();
    std::lock_guard lock(source.mutex);
    source.provider = std::move(provider);
}

std::string CityServer::clientId() {
    std::function<std::string()> provider;
    {
        ClientIdSource& source = clientIdSource();
        std::lock_guard lock(source.mutex);
        // Copied under the lock but called after it is released, so a slow provider blocks nobody
        // and one that calls setClientIdProvider() cannot deadlock.
        provider = source.provider;
    }
    // Without a provider the id is empty, and addClientId() still sends the field.
    return provider ? provider() : std::string();
}

platform::HttpTask CityServer::post(const CityRequest& request, Completion completion) {
    return send(operationAddress(request.operation), request.form, request.operation.logsReplyBody,
                std::move(completion));
}

platform::HttpTask CityServer::post(std::string address, const CityForm& form, Completion completion) {
    // A bare address has no operation to say whether its reply may be logged, so the body always
    // is.
    return send(std::move(address), form, true, std::move(completion));
}

platform::HttpTask CityServer::send(std::string address, const CityForm& form, bool logsReplyBody,
                                    Completion completion) {
    platform::HttpRequest request = platform::HttpRequest::postForm(address, form.fields());
    request.timeoutSeconds = timeoutSeconds();
    // Secret fields are masked by the form first, then loggable() masks again and cuts long text.
    // The line must come before the send, which moves the address into the callback.
    platform::logInfo("city server POST " + address + " " + loggable(form.encodedForLog()));

    return platform::HttpClient::shared().send(
        std::move(request),
        [address = std::move(address), logsReplyBody, completion = std::move(completion)](platform::HttpResult result) {
            if (result.ok()) {
                // Refers to the body inside the result, so the log line has to be written before
                // the body is moved out to the completion.
                const std::string& body = result.response->body;
                platform::logInfo("city server reply " + std::to_string(result.response->status) + " from " +
                                  address + " " +
                                  (logsReplyBody ? loggable(body) : "(" + std::to_string(body.size()) + " bytes, not logged)"));
                if (completion) completion(std::move(result.response->body));
            } else {
                platform::logWarning("city server request to " + address + " failed: " + result.error->message);
                // nullopt marks a failed request, while a reply without content arrives as an
                // empty string. A caller may also pass no completion at all.
                if (completion) completion(std::nullopt);
            }
        });
}
