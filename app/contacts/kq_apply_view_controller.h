#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/contacts/invitation_manager.h"
#include "app/contacts/noti_db_model.h"
#include "platform/value/value.h"

// The process-wide list of received applications behind the new-friends
// screen: the pending applications (ApplyEntity) always before the handled
// requests (NotiDBModel). The list describes the messaging account signed
// in: reloaded after login, added to by incoming applications, emptied at
// logout. Main thread.
class KQ_ApplyViewController {
public:
    using Entry = std::variant<ApplyEntity, NotiDBModel>;

    // The one instance, kept for the life of the process.
    static std::shared_ptr<KQ_ApplyViewController> shareController();

    std::vector<Entry>& dataSource() { return dataSource_; }

    // Records an incoming application {"username", "applyStyle",
    // "applyMessage", "groupId", "groupname"}. A repeated friend request
    // updates the pending entry's reason and moves it to the front (the
    // stored record keeps its earlier reason and place); a group application
    // is always added anew; the applicant's handled requests go from the list
    // and from the handled-request file. No dictionary or no applicant: nothing.
    void addNewApply(const platform::Value& dict);
    // The stored applications of the signed-in messaging account, then the
    // user's handled requests, newest first. Without an account the list
    // stays empty and nothing is reloaded.
    void loadDataSourceFromLocalDB();
    // Empties the list; the stored applications stay.
    void clear();
    // Takes a handled-out entry away: from the list, from the store of the
    // signed-in account (pending ones), then reloads from the stores.
    void removeEntry(std::size_t index);

    // The messaging account name of the signed-in user; the shared
    // messaging client's current account unless replaced.
    void setLoginAccountProvider(std::function<std::string()> provider) { accountProvider_ = std::move(provider); }
    std::string loginAccount() const;
    // Runs wherever the list's table reloads.
    void setReloadHandler(std::function<void()> handler) { reload_ = std::move(handler); }

    KQ_ApplyViewController() = default;

private:
    void reloadData();

    std::vector<Entry> dataSource_;
    std::function<std::string()> accountProvider_;
    std::function<void()> reload_;
};
