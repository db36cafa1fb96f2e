#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One phone number of a person with its label ("mobile", "home", "work"...).
struct LabeledPhone {
    std::string label;
    std::string number;  // as stored: blanks, dashes and prefixes kept
};

struct Person {
    int recordId = 0;  // assigned when added; unique in the book
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> organization;
    std::optional<std::string> displayName;  // set only when the file gives one
    std::vector<LabeledPhone> phones;

    // displayName when given; else first and last name joined by one blank
    // (either alone when the other is missing); else the organization; else
    // empty.
    std::string compositeName() const;
};

enum class AddressBookAuthorization { NotDetermined, Restricted, Denied, Authorized };

// Whether the user lets the application read the address book, and what
// the user answers when asked. Process-wide; any thread.
class AddressBookAccess {
public:
    using Completion = std::function<void(bool granted)>;

    static AddressBookAuthorization status();
    // Tests and the device console: the status as if the user had decided.
    static void setStatus(AddressBookAuthorization status);
    // The answer the user gives when asked while the status is not
    // determined (default: grant).
    static void setAnswer(bool grant);
    // Asks (once; later requests answer the decision). The completion runs
    // on a worker thread, never on the caller's, so a caller may block its
    // own thread (even the main one) until it arrives.
    static void request(Completion completion);
    // Back to "not determined", answer "grant".
    static void reset();
};

// The phone's address book, read from Library/AddressBook/people.json in the
// sandbox home. The file (written by a test, by a person, or by save()) is:
//
//   {"people": [
//     {"recordId": 1, "firstName": "伟", "lastName": "张",
//      "organization": "...", "displayName": "...",
//      "phones": [{"label": "mobile", "number": "138 0013 8000"}]}
//   ]}
//
// Every member but "phones" entries' "number" may be left out; a missing
// record id is given the next free one; a missing label is "mobile".
//
// A file that is not JSON or not of this shape reads as an empty book with
// lastError() saying why; an entry of the wrong shape is skipped (and named
// in lastError()), the others are read. A missing file is an empty book
// without an error. People are readable only while access is authorised.
// One book object is used from one thread at a time.
class AddressBook {
public:
    // nullptr (with the reason in *error) when access is denied or
    // restricted, or no sandbox home exists.
    static std::shared_ptr<AddressBook> create(std::string* error = nullptr);
    static std::string filePath();

    // The people in the file's order (reads the file again each time, so
    // changes a test or person made show up); empty without access.
    std::vector<Person> people();
    std::optional<Person> person(int recordId);
    // Why the last read was incomplete; empty when it was not.
    const std::string& lastError() const { return lastError_; }

    // Adds a person to the book in memory (its record id is assigned);
    // false without access or without any name or number.
    bool addRecord(Person& person);
    bool hasUnsavedChanges() const { return !pending_.empty(); }
    // Writes the book with the added people atomically. False (nothing
    // written, the additions kept) without access, or when the file could
    // not be read cleanly (it is not overwritten, so nothing is lost) or
    // written.
    bool save(std::string* error = nullptr);
    void revert() { pending_.clear(); }

private:
    AddressBook() = default;
    std::vector<Person> readFile(bool* clean);

    std::vector<Person> pending_;
    std::string lastError_;
};

}  // namespace platform
