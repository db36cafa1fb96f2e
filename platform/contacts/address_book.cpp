/*
 * Serves a list of people read from a JSON file in the sandbox, with additions kept in memory
 * until they are saved, behind a process-wide access status. With access, people() parses the file
 * afresh through readFile() and appends pending_; person() and addRecord() build on that list,
 * while save() calls readFile() directly because it must know whether the read was complete.
 * Record ids are settled during reading, so people carry positive ids even where the file gives
 * none. A book can be created before access is decided, but shows nobody until then.
 */
#include "platform/contacts/address_book.h"

#include <filesystem>
#include <limits>
#include <set>

#include "platform/log/log.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "platform/value/value.h"

namespace platform {

namespace {

// Guards g_status and g_answer. It is not recursive, so code holding it must not call status() or
// authorized().
std::mutex g_accessMutex;
AddressBookAuthorization g_status = AddressBookAuthorization::NotDetermined;
bool g_answer = true;

bool authorized() { return AddressBookAccess::status() == AddressBookAuthorization::Authorized; }

// Hands out record ids not in use yet: the next after the highest while that
// fits in an int, then the lowest free ones, so a stored id of INT_MAX makes
// no id overflow.
class RecordIds {
public:
    bool claim(int id) { return used_.insert(id).second; }
    int next() {
        int id = 1;
        // The set is ordered, so its last element is the highest id. With {1, 5} used the result
        // is 6; with {1, INT_MAX} it is 2 and then 3, since used ids are never released.
        if (!used_.empty() && *used_.rbegin() < std::numeric_limits<int>::max()) {
            id = *used_.rbegin() + 1;
        } else {
            while (used_.count(low_)) ++low_;
            id = low_;
        }
        used_.insert(id);
        return id;
    }

private:
    std::set<int> used_;
    int low_ = 1;
};

std::optional<std::string> optionalText(const Value& v) {
    if (v.isString()) return v.text();
    return std::nullopt;
}

// One entry of the file; nullopt (with the reason) for one of the wrong shape.
std::optional<Person> readPerson(const Value& entry, std::string* why) {
    if (!entry.isObject()) {
        *why = "not an object";
        return std::nullopt;
    }
    Person p;
    for (const char* key : {"firstName", "lastName", "organization", "displayName"}) {
        const Value& v = entry[key];
        if (!v.isAbsent() && !v.isNull() && !v.isString()) {
            *why = std::string("\"") + key + "\" is not a text";
            return std::nullopt;
        }
    }
    p.firstName = optionalText(entry["firstName"]);
    p.lastName = optionalText(entry["lastName"]);
    p.organization = optionalText(entry["organization"]);
    p.displayName = optionalText(entry["displayName"]);
    const Value& id = entry["recordId"];
    if (!id.isAbsent()) {
        // The type is tested before the value is read, and the range before the cast to int.
        // Refusing 0 leaves recordId == 0 free to mean that the entry gave no id, which readFile()
        // relies on.
        if (id.type() != Value::Type::Integer || id.integerValue() <= 0 || id.integerValue() > INT32_MAX) {
            *why = "\"recordId\" is not a positive integer";
            return std::nullopt;
        }
        p.recordId = static_cast<int>(id.integerValue());
    }
    const Value& phones = entry["phones"];
    if (!phones.isAbsent() && !phones.isArray()) {
        *why = "\"phones\" is not a list";
        return std::nullopt;
    }
    for (const Value& phone : phones.items()) {
        if (!phone.isObject() || !phone["number"].isString() ||
            !(phone["label"].isAbsent() || phone["label"].isString())) {
            *why = "a phone is not {\"label\": text, \"number\": text}";
            return std::nullopt;
        }
        p.phones.push_back({phone["label"].isString() ? phone["label"].text() : "mobile", phone["number"].text()});
    }
    return p;
}

Value writePerson(const Person& p) {
    Value entry = Value::object({{"recordId", p.recordId}});
    if (p.firstName) entry.set("firstName", *p.firstName);
    if (p.lastName) entry.set("lastName", *p.lastName);
    if (p.organization) entry.set("organization", *p.organization);
    if (p.displayName) entry.set("displayName", *p.displayName);
    Value phones = Value::array();
    for (const auto& phone : p.phones) phones.push(Value::object({{"label", phone.label}, {"number", phone.number}}));
    entry.set("phones", phones);
    return entry;
}

}  // namespace

std::string Person::compositeName() const {
    // Empty strings count as missing throughout, so displayName "" with first name "Ann" and last
    // name "" gives "Ann" without a trailing blank.
    if (displayName && !displayName->empty()) return *displayName;
    const std::string first = firstName.value_or("");
    const std::string last = lastName.value_or("");
    if (!first.empty() && !last.empty()) return first + " " + last;
    if (!first.empty()) return first;
    if (!last.empty()) return last;
    return organization.value_or("");
}

AddressBookAuthorization AddressBookAccess::status() {
    std::lock_guard lock(g_accessMutex);
    return g_status;
}

void AddressBookAccess::setStatus(AddressBookAuthorization status) {
    std::lock_guard lock(g_accessMutex);
    g_status = status;
}

void AddressBookAccess::setAnswer(bool grant) {
    std::lock_guard lock(g_accessMutex);
    g_answer = grant;
}

void AddressBookAccess::request(Completion completion) {
    bool granted;
    {
        // Deciding and reading the decision under one lock makes simultaneous first requests
        // agree. The lock is released before the completion is queued, and a request without a
        // completion still settles the status. Once it is settled, g_answer has no effect until
        // the status is NotDetermined again.
        std::lock_guard lock(g_accessMutex);
        if (g_status == AddressBookAuthorization::NotDetermined)
            g_status = g_answer ? AddressBookAuthorization::Authorized : AddressBookAuthorization::Denied;
        granted = g_status == AddressBookAuthorization::Authorized;
    }
    if (!completion) return;
    DispatchQueue::global()->async([completion = std::move(completion), granted] { completion(granted); });
}

void AddressBookAccess::reset() {
    std::lock_guard lock(g_accessMutex);
    g_status = AddressBookAuthorization::NotDetermined;
    g_answer = true;
}

std::string AddressBook::filePath() {
    const std::string library = Sandbox::libraryPath();
    return library.empty() ? std::string() : library + "/AddressBook/people.json";
}

std::shared_ptr<AddressBook> AddressBook::create(std::string* error) {
    const AddressBookAuthorization status = AddressBookAccess::status();
    if (status == AddressBookAuthorization::Denied || status == AddressBookAuthorization::Restricted) {
        if (error) *error = "address-book access is not allowed";
        return nullptr;
    }
    if (filePath().empty()) {
        if (error) *error = "no sandbox home";
        return nullptr;
    }
    return std::shared_ptr<AddressBook>(new AddressBook());
}

std::vector<Person> AddressBook::readFile(bool* clean) {
    *clean = true;
    lastError_.clear();
    const std::string path = filePath();
    // A missing file leaves *clean true, which lets save() create the first one.
    if (path.empty() || !std::filesystem::exists(path)) return {};
    // The qualifier is needed: the member readFile() hides the free function of the same name.
    auto text = platform::readFile(path);
    if (!text) {
        *clean = false;
        lastError_ = "cannot read " + path;
        return {};
    }
    std::string parseError;
    auto root = Value::parseJSON(*text, &parseError);
    if (!root || !root->isObject() || !(*root)["people"].isArray()) {
        *clean = false;
        lastError_ = path + ": " + (root ? std::string("expected {\"people\": [...]}") : parseError);
        logWarning("address book: " + lastError_);
        return {};
    }
    std::vector<Person> people;
    RecordIds ids;
    // Positions in people, not in the file, whose ids must wait until the whole file is read;
    // numbering them at once could take an id that a later entry states. Entries with ids none, 1,
    // 1 end as 2, 1, 3: the first holder of a repeated id keeps it.
    std::vector<size_t> unnumbered;
    size_t index = 0;
    for (const Value& entry : (*root)["people"].items()) {
        std::string why;
        auto person = readPerson(entry, &why);
        if (!person) {
            *clean = false;
            if (!lastError_.empty()) lastError_ += "; ";
            lastError_ += "entry " + std::to_string(index) + ": " + why;
        } else {
            if (person->recordId == 0 || !ids.claim(person->recordId)) {
                person->recordId = 0;
                unnumbered.push_back(people.size());
            }
            people.push_back(std::move(*person));
        }
        // Skipped entries count too, so the number in lastError_ is the entry's zero-based place
        // in the file.
        ++index;
    }
    for (size_t i : unnumbered) people[i].recordId = ids.next();
    if (!lastError_.empty()) logWarning("address book: " + path + ": " + lastError_);
    return people;
}

std::vector<Person> AddressBook::people() {
    if (!authorized()) {
        lastError_.clear();
        return {};
    }
    bool clean;
    std::vector<Person> all = readFile(&clean);
    all.insert(all.end(), pending_.begin(), pending_.end());
    return all;
}

std::optional<Person> AddressBook::person(int recordId) {
    for (auto& p : people())
        if (p.recordId == recordId) return p;
    return std::nullopt;
}

bool AddressBook::addRecord(Person& person) {
    if (!authorized()) return false;
    if (person.compositeName().empty() && person.phones.empty()) return false;
    RecordIds ids;
    // people() includes pending_, so ids given to unsaved additions are taken as well: 1 and 4 in
    // the file with 5 pending gives 6. The id is also set in the caller's object, of which the
    // book keeps a copy.
    for (const auto& p : people()) ids.claim(p.recordId);
    person.recordId = ids.next();
    pending_.push_back(person);
    return true;
}

bool AddressBook::save(std::string* error) {
    if (!authorized()) {
        if (error) *error = "address-book access is not allowed";
        return false;
    }
    if (pending_.empty()) return true;
    bool clean;
    // Reading again picks up edits made to the file since the last look. An incomplete read stops
    // the save, because writing the list back would drop the entries that were skipped.
    std::vector<Person> all = readFile(&clean);
    if (!clean) {
        if (error) *error = "the address book file is damaged; not overwriting it: " + lastError_;
        return false;
    }
    all.insert(all.end(), pending_.begin(), pending_.end());
    Value list = Value::array();
    for (const auto& p : all) list.push(writePerson(p));
    const std::string path = filePath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!writeFileAtomically(path, Value::object({{"people", list}}).toJSON(true))) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    // Cleared only after a successful write: the file now holds these people, and people() would
    // otherwise list them twice.
    pending_.clear();
    return true;
}

}  // namespace platform
