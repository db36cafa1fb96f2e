// A scanned QR text names an account only as the 8 characters that follow
// its first "id=" (and precede any second one): whatever comes back is
// exactly that part of the text.
#include "app/chat/conversations/scanned_account.h"
#include "platform/text/utf16.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto account = scannedAccount(text);
    if (!account) return 0;
    const auto first = text.find("id=");
    FUZZ_CHECK(first != std::string::npos);
    FUZZ_CHECK(text.compare(first + 3, account->size(), *account) == 0);
    FUZZ_CHECK(account->find("id=") == std::string::npos);
    FUZZ_CHECK(platform::utf16Length(*account) == 8);
    const auto rest = first + 3 + account->size();
    FUZZ_CHECK(rest == text.size() || text.compare(rest, 3, "id=") == 0);
    return 0;
}
