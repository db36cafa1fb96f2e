/*
 * Base for the tests of group creation and group details, where the messaging service, the city
 * server and the local member rows have to agree. SetUp routes the two group servlets to scripted
 * replies and records two notifications, openDetails shows the screen for a group, and the small
 * readers turn requests, rows and tiles into plain lists to compare. Those that read tiles use the
 * screen stored by openDetails, so it has to come first.
 */
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/contacts/groups/contact_view.h"
#include "app/contacts/groups/details/kq_chat_group_detail_view_controller.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "tests/app/contacts/groups/group_settings_fixture.h"

// The group settings fixture with the city server's group servlets on the
// fake server: each operation answers its scripted reply ("result" "0"
// unless a test says otherwise) and is recorded by name.
class GroupDetailsTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        GroupSettingsTest::SetUp();
        for (const char* servlet : {"/city/city/group.cw", "/city/city/groupuser.cw"})
            city.route("POST", servlet, [this](const FakeHttpRequest& r) {
                // Takes what follows the first "=": "operate=creategroup" gives "creategroup". A
                // query without one is used whole, since npos + 1 wraps to 0.
                const std::string operation = r.query.substr(r.query.find('=') + 1);
                auto found = replies.find(operation);
                // The map is consulted at each request, so a test can change or erase a reply
                // while its screen is open.
                return found == replies.end() ? FakeHttpReply::json(R"({"result":"0"})") : found->second;
            });
        // Counting the rows inside the observer captures their number at the moment of the
        // notification, which a check after the exit could not tell.
        platform::NotificationCenter::defaultCenter().addObserver(this, "ExitGroup", [this](const auto&) {
            exits.push_back(memberRows(currentGroup).size());
        });
        platform::NotificationCenter::defaultCenter().addObserver(
            this, "RemoveAllMessages", [this](const platform::Notification& n) { cleared.push_back(n.object.stringValue()); });
    }
    void TearDown() override {
        // The observers capture this, so they go first. The screen is released next, while the
        // base fixture still stands.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        details.reset();
        GroupSettingsTest::TearDown();
    }

    // The requests of one group operation, in the order sent.
    std::vector<FakeHttpRequest> sent(const std::string& operation) {
        std::vector<FakeHttpRequest> out;
        for (const auto& r : city.requests())
            if (r.query == "operate=" + operation) out.push_back(r);
        return out;
    }
    std::vector<SessionModel> memberRows(const std::string& groupId) {
        // A query that returns no value looks the same as a group without rows.
        return ChatDBManager::getChatDBManager().getGroupMembersByGroupId(groupId).value_or(std::vector<SessionModel>{});
    }
    std::vector<std::string> rowAccounts(const std::string& groupId) {
        std::vector<std::string> out;
        // A row without an account shows up as an empty string, so it cannot slip past a
        // comparison of the list.
        for (const auto& row : memberRows(groupId)) out.push_back(row.user_account.value_or(""));
        return out;
    }
    bool hasMemberRow(const std::string& groupId, const std::string& account) {
        auto rows = rowAccounts(groupId);
        return std::find(rows.begin(), rows.end(), account) != rows.end();
    }
    void memberRow(const std::string& groupId, const std::string& account, const std::string& name,
                   const std::string& remark, const std::string& image = "") {
        ChatModel row;
        row.user_account = account;
        row.username = name;
        row.remark = remark;
        row.image = image;
        row.groupid = groupId;
        // Inserts straight into the local store, with no server involved, to set the state a
        // screen will find. An open screen is not told about it.
        ChatDBManager::getChatDBManager().insertWithChatModelData({row});
    }

    std::shared_ptr<KQ_ChatGroupDetailViewController> openDetails(const std::string& groupId) {
        // Set before the screen opens, because the "ExitGroup" observer counts the rows of this
        // group.
        currentGroup = groupId;
        details = KQ_ChatGroupDetailViewController::initWithGroupId(groupId);
        open(details);
        answer();
        answer();
        return details;
    }
    std::vector<std::shared_ptr<ContactView>> tiles() { return details->tiles(); }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const auto& tile : tiles()) out.push_back(tile->remark());
        return out;
    }
    std::vector<bool> badges() {
        std::vector<bool> out;
        // Read from the button itself and not from the tile's editing flag, so it reports what the
        // user would see.
        for (const auto& tile : tiles()) out.push_back(!tile->deleteButton()->isHidden());
        return out;
    }
    std::shared_ptr<ContactView> tileOf(const std::string& account) {
        // Searches the present grid, so after a rebuild it returns the new tile, or null once the
        // account has left.
        for (const auto& tile : tiles())
            if (tile->username() == account) return tile;
        return nullptr;
    }
    // Whether the tile sits in the grid now.
    bool inGrid(const std::shared_ptr<ui::View>& view) { return view && view->superview() == details->scrollView(); }

    // Keyed by operation name. An entry stays in force for later requests until it is replaced or
    // erased.
    std::map<std::string, FakeHttpReply> replies;
    std::shared_ptr<KQ_ChatGroupDetailViewController> details;
    std::string currentGroup;
    // The member rows of the group left when "ExitGroup" came.
    std::vector<size_t> exits;
    std::vector<std::string> cleared;
};
