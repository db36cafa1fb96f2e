// TLS certificates are verified: a server whose certificate nobody trusts is a
// failure, the same server is fine once its certificate is trusted.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <csignal>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "platform/net/http_client.h"
#include "tests/support/main_loop_fixture.h"

namespace {

using platform::HttpClient;
using platform::HttpErrorCode;
using platform::HttpRequest;
using platform::HttpResult;

// These deleters let unique_ptr free the OpenSSL objects on every early return of the constructor
// below.
struct PkeyDeleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Deleter {
    void operator()(X509* x) const { X509_free(x); }
};
struct BioDeleter {
    void operator()(BIO* b) const { BIO_free(b); }
};

// Builds one extension from its text form and appends it (-1 means at the end). X509_add_ext
// stores a copy, so the local extension is freed whether or not adding worked.
bool addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A self-signed certificate for 127.0.0.1, written as PEM files into a
// temporary folder that goes away with the object.
class SelfSignedCertificate {
public:
    // Every early return leaves ok_ false, so a caller has to ask ok() before using the two paths.
    SelfSignedCertificate() {
        // The process id keeps parallel test runs apart, and the object's address keeps two live
        // certificates in one process apart.
        dir_ = std::filesystem::temp_directory_path() / ("vimbo-tls-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        std::unique_ptr<EVP_PKEY, PkeyDeleter> key(EVP_EC_gen("P-256"));
        std::unique_ptr<X509, X509Deleter> cert(X509_new());
        if (!key || !cert) return;
        // The field counts from zero, so 2 means X.509 version 3, the version that allows
        // extensions.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        // Validity starts an hour in the past, so a small clock difference does not make the
        // certificate not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert.get(), name);
        // Signing comes last because the signature covers the names, dates, key and extensions set
        // before it. CA:TRUE lets the certificate serve as its own issuer, and the IP entry is
        // what a client compares with 127.0.0.1. X509_sign returns the signature size, or 0 on
        // failure.
        if (!addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
            !addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1") ||
            X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
            return;
        }
        std::unique_ptr<BIO, BioDeleter> certFile(BIO_new_file(certPath().c_str(), "w"));
        std::unique_ptr<BIO, BioDeleter> keyFile(BIO_new_file(keyPath().c_str(), "w"));
        // The key is written without a cipher, so the server can load it without a passphrase.
        // Both files are closed when the BIOs go out of scope at the end of the constructor.
        ok_ = certFile && keyFile && PEM_write_bio_X509(certFile.get(), cert.get()) == 1 &&
              PEM_write_bio_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    }
    ~SelfSignedCertificate() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dir_, ignored);
    }

    bool ok() const { return ok_; }
    std::string certPath() const { return (dir_ / "cert.pem").string(); }
    std::string keyPath() const { return (dir_ / "key.pem").string(); }

private:
    std::filesystem::path dir_;
    bool ok_ = false;
};

struct SslCtxDeleter {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
struct SslDeleter {
    void operator()(SSL* s) const { SSL_free(s); }
};

// A minimal HTTPS server on 127.0.0.1: one connection at a time, answers
// every request with 200 "secret".
class TlsServer {
public:
    // Any failure returns before the thread starts and leaves port_ at 0, which the fixture tests
    // for.
    TlsServer(const std::string& certPath, const std::string& keyPath) {
        ctx_.reset(SSL_CTX_new(TLS_server_method()));
        if (!ctx_ || SSL_CTX_use_certificate_file(ctx_.get(), certPath.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx_.get(), keyPath.c_str(), SSL_FILETYPE_PEM) != 1) {
            return;
        }
        listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        stopFd_ = eventfd(0, EFD_CLOEXEC);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The address still has port 0 here, so the kernel picks a free port; getsockname reads
        // the choice back.
        if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 8) != 0) return;
        socklen_t length = sizeof addr;
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length);
        port_ = ntohs(addr.sin_port);
        // Started last, since serve() reads the context and both descriptors without a lock.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: wake the thread through the eventfd, join it, and only then close the
    // descriptors it polls. Closing earlier could leave it polling a number already reused
    // elsewhere.
    ~TlsServer() {
        if (stopFd_ >= 0) {
            std::uint64_t one = 1;
            if (write(stopFd_, &one, sizeof one) < 0) {
                // the thread is gone already
            }
        }
        if (thread_.joinable()) thread_.join();
        if (listenFd_ >= 0) close(listenFd_);
        if (stopFd_ >= 0) close(stopFd_);
    }
    int port() const { return port_; }

private:
    // True only if fd became readable and no stop was signalled; a stop wins when both are ready.
    // Three seconds of silence or a poll error also give false, which ends the loop in serve().
    bool wait(int fd) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        return poll(fds, 2, 3000) > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & POLLIN);
    }
    void serve() {
        // OpenSSL writes with write(); a client that hangs up must not raise
        // SIGPIPE here.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // The mask belongs to this thread alone, so the rest of the test process keeps its own
        // SIGPIPE handling.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (wait(listenFd_)) {
            int fd = accept(listenFd_, nullptr, nullptr);
            if (fd < 0) continue;
            std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(ctx_.get()));
            SSL_set_fd(ssl.get(), fd);
            // A client that rejects the certificate breaks off the handshake; that connection is
            // dropped and the loop goes on to the next one.
            if (SSL_accept(ssl.get()) == 1) {
                std::string request;
                char buffer[4096];
                // The blank line ends the request headers. It may arrive split over several reads,
                // hence the search in the collected text.
                while (request.find("\r\n\r\n") == std::string::npos) {
                    int n = SSL_read(ssl.get(), buffer, sizeof buffer);
                    if (n <= 0) break;
                    request.append(buffer, static_cast<size_t>(n));
                }
                const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret";
                SSL_write(ssl.get(), reply.data(), static_cast<int>(reply.size()));
                SSL_shutdown(ssl.get());
            }
            // The OpenSSL error queue is per thread, so entries from a failed handshake would
            // otherwise linger into the next connection.
            ERR_clear_error();
            // SSL_set_fd does not hand over ownership of the descriptor, so the SSL object goes
            // first and the socket is closed by hand.
            ssl.reset();
            close(fd);
        }
    }

    std::unique_ptr<SSL_CTX, SslCtxDeleter> ctx_;
    int listenFd_ = -1;
    int stopFd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

class HttpTlsTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        ASSERT_TRUE(certificate.ok());
        server = std::make_unique<TlsServer>(certificate.certPath(), certificate.keyPath());
        port = server->port();
        ASSERT_GT(port, 0);
    }
    // The server thread is stopped and joined before the base fixture takes down its own state.
    void TearDown() override {
        server.reset();
        MainLoopTest::TearDown();
    }

    // Turns the callback interface into a return value by running the main loop until the
    // completion has stored a result, for at most 5 seconds. On a timeout the test is marked
    // failed and a placeholder error with code Other is returned, so callers always have a result
    // to inspect.
    HttpResult await(HttpRequest request) {
        std::optional<HttpResult> result;
        auto task = HttpClient::shared().send(std::move(request), [&](HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }, 5.0));
        task.cancel();  // a late answer must not reach this frame
        return result.value_or(HttpResult::failure({HttpErrorCode::Other, "no completion", 0}));
    }

    std::string url() const { return "https://127.0.0.1:" + std::to_string(port) + "/secure"; }

    SelfSignedCertificate certificate;
    std::unique_ptr<TlsServer> server;
    int port = 0;
};

TEST_F(HttpTlsTest, UntrustedCertificateFailsAndTrustedOneSucceeds) {
    HttpRequest untrusted = HttpRequest::get(url());
    // Shorter than the 5 seconds in await(), so a stalled request ends with the client's own error
    // first.
    untrusted.timeoutSeconds = 2.0;
    HttpResult refused = await(untrusted);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error->code, HttpErrorCode::TlsFailure) << refused.error->message;

    // The same request through the blocking call must fail alike; the server can answer meanwhile
    // because it runs on its own thread.
    HttpResult syncRefused = HttpClient::sendSync(untrusted);
    ASSERT_FALSE(syncRefused.ok());
    EXPECT_EQ(syncRefused.error->code, HttpErrorCode::TlsFailure);

    HttpRequest trusted = untrusted;
    // The CA file is the only difference from the refused request, so success here can be put down
    // to it.
    trusted.transport.caFile = certificate.certPath();
    HttpResult accepted = await(trusted);
    ASSERT_TRUE(accepted.ok()) << accepted.error->message;
    EXPECT_EQ(accepted.response->status, 200);
    EXPECT_EQ(accepted.response->body, "secret");

    // Trusted, but issued for another name: the host name is checked too.
    HttpRequest otherName = trusted;
    // This reaches for the same port under a name the certificate does not list: it carries only
    // the IP entry and CN 127.0.0.1.
    otherName.url = "https://localhost:" + std::to_string(port) + "/secure";
    HttpResult mismatch = await(otherName);
    ASSERT_FALSE(mismatch.ok());
    EXPECT_EQ(mismatch.error->code, HttpErrorCode::TlsFailure) << mismatch.error->message;
}

}  // namespace
