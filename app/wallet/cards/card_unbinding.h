#pragma once

#include <memory>
#include <string>

class Caller;

// The unbind request both card screens send: the token and the card's
// number, enciphered, action 11. The reply's content is not read: the
// screens reload the wallet user either way.
namespace CardUnbinding {

inline constexpr const char* kPath = "/pay/unbankCardHandleProcess";
inline constexpr int kAction = 11;

void send(const std::string& cardNo, std::shared_ptr<Caller> caller);

}  // namespace CardUnbinding
