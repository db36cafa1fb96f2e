// The address-book file: any file content gives people with positive record
// ids, no two alike, and a person added afterwards gets one more.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "platform/contacts/address_book.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A home of our own for the whole run, removed at exit.
struct Home {
    std::string path;
    Home() {
        char pattern[] = "/tmp/vimbo-fuzz-home-XXXXXX";
        path = ::mkdtemp(pattern);
        platform::Sandbox::setHome(path);
        platform::AddressBookAccess::setStatus(platform::AddressBookAuthorization::Authorized);
        std::filesystem::create_directories(std::filesystem::path(platform::AddressBook::filePath()).parent_path());
    }
    ~Home() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Home home;
    if (!platform::writeFileAtomically(platform::AddressBook::filePath(), std::string(fuzz::text(data, size)))) return 0;
    auto book = platform::AddressBook::create();
    FUZZ_CHECK(book);
    std::set<int> ids;
    for (const auto& person : book->people()) {
        FUZZ_CHECK(person.recordId > 0);
        FUZZ_CHECK(ids.insert(person.recordId).second);
    }
    platform::Person added;
    added.firstName = "Added";
    if (book->addRecord(added)) {
        FUZZ_CHECK(added.recordId > 0);
        FUZZ_CHECK(!ids.count(added.recordId));
    }
    return 0;
}
