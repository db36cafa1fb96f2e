#pragma once

#include <string>

// The payment gateway's address and signing key for the whole process,
// handed over once by RuvoPayment::paymentInitalize (the wallet user at its
// creation). Empty until then; every call replaces all three. Safe from any
// thread (the page's script thread builds addresses too).
class Global {
public:
    static void setParams(std::string host, int port, std::string md5Key);

    // "http://HOST:PORT/paymd-manager-web/service/NAME", the name as given.
    static std::string getPaymentUrl(const std::string& name);
    static std::string getPlatMd5Key();
    // Host and key not empty, port not 0.
    static bool initalizeParamIsValid();

    Global() = delete;
};
