/*
 * Keeps the cached address-book rows in step with the phone's contacts and prepares them for
 * display. requestPhones picks the numbers to ask about, storeMatches writes the reply's types
 * back, listedRows reads the rows of contacts still on the phone, and sections files those by
 * index letter. The functions share no state but the ChatDBManager table, which they read afresh
 * on each call. needUpdate ties them together: "2" keeps a contact out of the next request, "1"
 * puts it back in.
 */
#include "app/contacts/address_book/address_book_matching.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "app/contacts/chat_db_manager.h"
#include "app/contacts/pinyin/chinese_to_pinyin.h"
#include "platform/log/log.h"
#include "platform/ui/indexed_collation.h"
#include "platform/value/value.h"

// The comparison is by exact text, so an empty state also falls through to Invite.
AddressBookAction addressBookActionFor(const std::string& state) {
    if (state == "2") return AddressBookAction::AddFriend;
    if (state == "3") return AddressBookAction::Added;
    return AddressBookAction::Invite;
}

namespace AddressBookMatching {

namespace {

using platform::PhoneContact;

std::vector<AddressBookModel> cachedRows() {
    // A store that cannot be opened counts as an empty cache.
    return ChatDBManager::getChatDBManager().getAllContectsInAddressBook().value_or(std::vector<AddressBookModel>{});
}

// The initialiser is positional, with the phone before the name; swapping the two strings would
// still compile.
AddressBookModel rowFor(const PhoneContact& contact, std::string phone, std::string state, std::string needUpdate) {
    return AddressBookModel{contact.recordId, std::move(phone), contact.name, std::move(state), std::move(needUpdate)};
}

// Rows hold other people's names and numbers: the debug log only.
void logRows(const char* what, const std::vector<AddressBookModel>& rows) {
    for (const auto& row : rows) platform::logDebug(std::string(what) + row.description());
}

bool isCurrent(const AddressBookModel& row) { return platform::Value(row.needUpdate.value_or("")).integerValue() == 2; }

}  // namespace

std::string requestPhones(const std::vector<PhoneContact>& contacts) {
    const auto cached = cachedRows();
    // A contact's row: the one of its record id, while it holds one of the
    // contact's numbers (a row matched through a second number stays the
    // contact's; one whose number the contact no longer has does not).
    std::unordered_map<std::string, AddressBookModel> byRecord;
    // When a record id occurs twice the later row wins, the same choice listedRows makes.
    for (const auto& row : cached) byRecord[row.recordID.value_or("")] = row;
    // Returns null both for an unknown record id and for a row whose phone the contact no longer
    // has. A contact without numbers matches only a row with an empty phone. The pointer leads
    // into byRecord, whose elements stay in place when others are inserted.
    auto rowOf = [&byRecord](const PhoneContact& contact) -> const AddressBookModel* {
        auto found = byRecord.find(contact.recordId);
        if (found == byRecord.end()) return nullptr;
        const std::string phone = found->second.phone.value_or("");
        const auto& numbers = contact.allNumbers;
        const bool holds = numbers.empty() ? phone.empty()
                                           : std::find(numbers.begin(), numbers.end(), phone) != numbers.end();
        return holds ? &found->second : nullptr;
    };
    if (!cached.empty()) {
        // Every contact the cache does not know (yet, or under this number)
        // gets its row, so that it is listed even when the server does not
        // answer for it.
        std::vector<AddressBookModel> added;
        for (const auto& contact : contacts) {
            if (rowOf(contact)) continue;
            added.push_back(rowFor(contact, contact.primaryNumber, "1", "1"));
            // Entering the row here lets a second contact with the same record id and number find
            // it instead of adding another.
            byRecord[contact.recordId] = added.back();
        }
        if (!added.empty()) {
            logRows("new address-book row: ", added);
            ChatDBManager::getChatDBManager().updateAddressBookModels(added);
        }
    }
    std::string joined;
    // With an empty cache no contact has a row, so all are sent. New rows carry needUpdate "1" and
    // are sent too.
    for (const auto& contact : contacts) {
        if (const auto* row = rowOf(contact); row && isCurrent(*row)) continue;
        const std::string number =
            contact.primaryNumber == "NULL" || contact.primaryNumber == "null" ? std::string() : contact.primaryNumber;
        // Testing joined, not the position, drops leading empty numbers: "", "13", "", "15" gives
        // "13,,15".
        if (joined.empty())
            joined = number;
        else
            joined += "," + number;
    }
    return joined;
}

void storeMatches(std::vector<PhoneContact>& working, const std::vector<PhoneListRequests::Entry>& entries) {
    std::vector<AddressBookModel> rows;
    // Seeds go in before the matches, so in the batch a contact's matched row comes after its
    // seed. They are marked "2" at once, so a contact the reply leaves out is not asked about
    // again until it is marked for update.
    if (cachedRows().empty())
        for (const auto& contact : working) rows.push_back(rowFor(contact, contact.primaryNumber, "1", "2"));

    // Each entry takes, in list order, every contact still unmatched that
    // holds its phone among its numbers.
    std::unordered_map<std::string, std::vector<std::size_t>> holders;
    for (std::size_t i = 0; i < working.size(); ++i) {
        const auto& numbers = working[i].allNumbers;
        // A number is indexed only at its first place in the contact's list: for A, B, A the third
        // is passed over, and the contact stands once among the holders of A.
        for (std::size_t n = 0; n < numbers.size(); ++n)
            if (std::find(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(n), numbers[n]) ==
                numbers.begin() + static_cast<std::ptrdiff_t>(n))
                holders[numbers[n]].push_back(i);
    }
    std::vector<bool> matched(working.size(), false);
    for (const auto& entry : entries) {
        if (!entry.phone) continue;
        auto found = holders.find(*entry.phone);
        if (found == holders.end()) continue;
        for (std::size_t i : found->second) {
            // The first entry to reach a contact decides its phone and type; a later entry for
            // another of its numbers changes nothing.
            if (matched[i]) continue;
            matched[i] = true;
            // A contact without a name keeps its row as it was.
            if (!working[i].name.empty()) rows.push_back(rowFor(working[i], *entry.phone, entry.usertype, "2"));
        }
    }
    // Contacts are moved out only now, because the matching above addresses working by index and
    // copies names from it. Those left unmatched keep their order for the caller.
    std::vector<PhoneContact> rest;
    rest.reserve(working.size());
    for (std::size_t i = 0; i < working.size(); ++i)
        if (!matched[i]) rest.push_back(std::move(working[i]));
    working = std::move(rest);

    if (rows.empty()) return;
    logRows("stored address-book row: ", rows);
    ChatDBManager::getChatDBManager().updateAddressBookModels(rows);
}

std::vector<AddressBookRow> listedRows(const std::vector<PhoneContact>& phoneContacts) {
    std::unordered_set<std::string> held;
    for (const auto& contact : phoneContacts) held.insert(contact.recordId);
    const auto cached = cachedRows();
    std::unordered_map<std::string, std::size_t> last;
    // Later rows overwrite earlier ones, leaving each record id's last index. For ids 7, 8, 7 the
    // row at 0 is passed over and the list reads 8, 7.
    for (std::size_t i = 0; i < cached.size(); ++i) last[cached[i].recordID.value_or("")] = i;
    std::vector<AddressBookRow> rows;
    for (std::size_t i = 0; i < cached.size(); ++i) {
        const auto& row = cached[i];
        const std::string id = row.recordID.value_or("");
        if (!held.contains(id) || last[id] != i) continue;
        rows.push_back(AddressBookRow{id, row.name.value_or(""), row.phone.value_or(""), row.state.value_or("")});
    }
    return rows;
}

std::vector<std::vector<AddressBookRow>> sections(const std::vector<AddressBookRow>& rows) {
    const auto& collation = ui::IndexedCollation::currentCollation();
    // Holds the pinyin so that it is converted once per row and not at each comparison. The
    // pointer refers to the caller's rows, which stay unchanged until the copies are made.
    struct Keyed {
        std::string pinyin;
        const AddressBookRow* row;
    };
    std::vector<std::vector<Keyed>> keyed(collation.sectionTitles().size());
    for (const auto& row : rows) {
        const int section = collation.sectionForString(ChineseToPinyin::sortSectionTitle(row.name));
        // A row whose section lies outside the collation's titles is left out of the result.
        if (section < 0 || static_cast<std::size_t>(section) >= keyed.size()) continue;
        keyed[static_cast<std::size_t>(section)].push_back(
            {ChineseToPinyin::pinyinFromChineseString(row.name).value_or(""), &row});
    }
    // Sections without rows stay as empty vectors, so an index here matches the same index in
    // sectionTitles.
    std::vector<std::vector<AddressBookRow>> out(keyed.size());
    for (std::size_t s = 0; s < keyed.size(); ++s) {
        // Name and phone break ties between names of equal pinyin, which keeps the order
        // independent of the cache's order.
        std::stable_sort(keyed[s].begin(), keyed[s].end(), [](const Keyed& a, const Keyed& b) {
            return std::tie(a.pinyin, a.row->name, a.row->phone) < std::tie(b.pinyin, b.row->name, b.row->phone);
        });
        for (const auto& k : keyed[s]) out[s].push_back(*k.row);
    }
    return out;
}

void markForUpdate(const std::string& recordID) {
    auto& db = ChatDBManager::getChatDBManager();
    auto row = db.getModelForRecordID(recordID);
    // Only a row the cache holds: marking nothing must not store an empty row.
    if (!row.recordID || row.recordID->empty()) return;
    // Only the mark changes: the row keeps its state and is still listed as before, while
    // requestPhones no longer finds it current and sends the contact's primary number.
    row.needUpdate = "1";
    db.updateAddressBookModel(row);
}

}  // namespace AddressBookMatching
