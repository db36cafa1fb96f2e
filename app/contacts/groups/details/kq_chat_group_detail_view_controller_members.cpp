// The group details' member grid, adding and removing members, the contact
// card and the mirror of the membership on the city server and in the
// local contact store.
#include <algorithm>
#include <utility>

#include "app/account/city_server.h"
#include "app/chat/conversations/kq_conversation_view_controller.h"
#include "app/chat/screen/lost_group_users.h"
#include "app/common/screen_categories.h"
#include "app/common/ui_image_ex.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/choosers/kq_contact_selection_view_controller.h"
#include "app/contacts/groups/contact_view.h"
#include "app/contacts/groups/details/kq_chat_group_detail_view_controller.h"
#include "app/contacts/groups/group_mirror.h"
#include "app/contacts/groups/group_ownership.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/text_utils.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"

namespace im = platform::im;

namespace {

constexpr const char* kDefaultAvatar = "chatListCellHead.png";

// A stored text that stands for a value (not missing, "", "NULL" or "null").
bool usable(const std::optional<std::string>& text) {
    return text && !text->empty() && *text != "NULL" && *text != "null";
}

// Weaker than usable: only a missing or empty text fails here, so a stored "NULL" still counts as
// having length.
bool hasLength(const std::optional<std::string>& text) { return text && !text->empty(); }

// The avatar of a stored path, the default until a download lands.
void loadAvatar(const std::shared_ptr<ContactView>& tile, const std::string& path) {
    // A path that gives no address leaves the tile's current image alone.
    const auto address = CityServer::fileAddress(path);
    if (!address) return;
    // The download callback holds the tile weakly, because a rebuild of the grid may drop the tile
    // before the image lands. The callback then does nothing.
    std::weak_ptr<ContactView> weak = tile;
    tile->setImage(UIImageEx::imageWithKeyInBackground(*address, false, [weak](const ui::ImagePtr& image) {
        if (auto shown = weak.lock()) shown->setImage(image);
    }));
}

}  // namespace

// Two slots beyond the members are counted for the add and remove tiles, whether or not they are
// shown, and the division rounds up. If a row held four tiles, 6 accounts would give 8 slots and 2
// rows, and 7 accounts would give 9 slots and 3 rows.
int KQ_ChatGroupDetailViewController::rowsFor(int accounts) {
    const int slots = accounts + 2;
    return slots / kTilesPerRow + (slots % kTilesPerRow != 0 ? 1 : 0);
}

// Built on first use from the width of view(). This frame is only a start: refreshScrollView sets
// the real one once the number of rows is known.
const std::shared_ptr<ui::ScrollView>& KQ_ChatGroupDetailViewController::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(10, 10, view()->bounds().width() - 20, kTileSide));
        scrollView_->setTag(0);
        scrollView_->setBackgroundColor(ui::Color::clear());
    }
    return scrollView_;
}

// Created once and put back into the grid by each rebuild that shows it, so its hidden flag
// outlives the tiles. refreshScrollView and setScrollViewEditing both read that flag.
const std::shared_ptr<ui::Button>& KQ_ChatGroupDetailViewController::addButton() {
    if (!addButton_) {
        addButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, 50, 50));
        addButton_->setImage(ui::Image::named("AddGroupMemberBtn"), ui::ControlState::Normal);
        addButton_->setImage(ui::Image::named("AddGroupMemberBtnHL"), ui::ControlState::Highlighted);
        addButton_->setAccessibilityLabel(kAddTileLabel);
        // The screen owns the button and the button keeps this handler, so a strong capture would
        // form a cycle and neither would be freed.
        std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
        addButton_->addTarget(me(), [weak] {
            if (auto screen = weak.lock()) screen->addContact();
        }, ui::ControlEvents::TouchUpInside);
    }
    return addButton_;
}

// A tap here removes nobody. It switches delete mode through delContact, and the badge on a tile
// then does the removing.
const std::shared_ptr<ui::Button>& KQ_ChatGroupDetailViewController::deleteButton() {
    if (!deleteButton_) {
        deleteButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, 50, 50));
        deleteButton_->setImage(ui::Image::named("RemoveGroupMemberBtn"), ui::ControlState::Normal);
        deleteButton_->setImage(ui::Image::named("RemoveGroupMemberBtnHL"), ui::ControlState::Highlighted);
        deleteButton_->setAccessibilityLabel(kRemoveTileLabel);
        std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
        deleteButton_->addTarget(me(), [weak] {
            if (auto screen = weak.lock()) screen->delContact();
        }, ui::ControlEvents::TouchUpInside);
    }
    return deleteButton_;
}

// The grid also holds the add and remove buttons, so the cast is what keeps the result to member
// tiles.
std::vector<std::shared_ptr<ContactView>> KQ_ChatGroupDetailViewController::tiles() {
    std::vector<std::shared_ptr<ContactView>> out;
    for (const auto& view : scrollView()->subviews())
        if (auto tile = std::dynamic_pointer_cast<ContactView>(view)) out.push_back(tile);
    return out;
}

// --- The member list and the grid ---

void KQ_ChatGroupDetailViewController::reloadLocalData() {
    // The list and the role are set at once, while the redraw is posted to the main run loop. A
    // caller therefore sees the new dataSource_ on return but still the old tiles.
    dataSource_.clear();
    // 0 marks the owner and 1 everyone else. refreshScrollView relies on this to choose the tiles
    // it offers.
    occupantType_ = 1;
    if (ownsGroup(chatGroup_)) occupantType_ = 0;
    // This is a copy of the occupants, so later changes to chatGroup_ do not reach the grid until
    // the list is set again or edited by hand, as removeOccupant does.
    dataSource_ = chatGroup_.occupants;
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    platform::RunLoop::main().post([weak] {
        auto screen = weak.lock();
        if (!screen) return;
        screen->refreshScrollView();
        screen->refreshFooterView();
        HUDCategory::hideHud(*screen);
    });
}

// Slots count from 0, left to right and then down. The inset narrows the tile on both sides and
// moves it down by twice the inset, so its bottom edge still meets the bottom of its cell. With
// inset 5 the tile is 10 smaller than the cell, starts 5 from the left and 10 from the top.
void KQ_ChatGroupDetailViewController::placeTile(const std::shared_ptr<ui::View>& tile, int slot, ui::Float inset) {
    const int row = slot / kTilesPerRow;
    const int column = slot % kTilesPerRow;
    const ui::Float side = kTileSide - 2 * inset;
    tile->setFrame(ui::Rect(column * kTileSide + inset, row * kTileSide + 2 * inset, side, side));
    scrollView()->addSubview(tile);
}

// Refines a tile that refreshScrollView has already given the account as caption and the default
// avatar. Each early return or missing value leaves those in place, and the tag must be set before
// the call because selfTag_ is taken from it.
void KQ_ChatGroupDetailViewController::fillTile(const std::shared_ptr<ContactView>& shared, const std::string& account) {
    ContactView& tile = *shared;
    auto& store = ChatDBManager::getChatDBManager();
    const std::string& groupId = chatGroup_.groupId;
    const UserInfo user = UserUtils::userInfo();
    // The user's own tile takes its name and avatar from the signed-in profile. Only a remark
    // stored for this group goes before the profile name.
    if (account == user.useraccount.value_or("")) {
        selfTag_ = tile.tag();
        const auto row = store.getChatModelByUserAccount(account, groupId);
        tile.setRemark(row && hasLength(row->remark) ? *row->remark : user.username.value_or(""));
        if (hasLength(user.extend3)) loadAvatar(shared, *user.extend3);
        return;
    }
    const auto row = store.getChatModelByUserAccount(account, groupId);
    // A row with neither name is passed over whole, so its image is not loaded either.
    if (!row || (!hasLength(row->username) && !hasLength(row->remark))) return;  // the account and the default
    if (usable(row->image)) loadAvatar(shared, *row->image);
    // The remark wins over the username, but a stored "null" must not be shown. With remark "null"
    // and username "Ann" the first test fails and the tile reads "Ann".
    if (usable(row->remark))
        tile.setRemark(*row->remark);
    else if (hasLength(row->username))
        tile.setRemark(*row->username);
}

// Rebuilds the grid from dataSource_: old views out, frame sized to the rows, one tile for each
// member in list order, then the buttons in the slots after them. A tile's tag is its list
// position plus kTileTagBase, which delContact uses to find it again.
void KQ_ChatGroupDetailViewController::refreshScrollView() {
    auto& grid = scrollView();
    // The loop runs over a copy of the subviews, since removing a view changes the grid's own
    // list.
    for (const auto& view : std::vector(grid->subviews())) view->removeFromSuperview();
    addButton()->removeFromSuperview();
    deleteButton()->removeFromSuperview();

    // The owner may add in any style of group, and other members only where the style lets members
    // invite. Removing is left to the owner.
    const bool showAdd =
        occupantType_ == 0 || chatGroup_.setting.style == im::GroupStyle::PrivateMemberCanInvite;
    const bool showRemove = occupantType_ == 0;
    const int n = static_cast<int>(dataSource_.size());
    const int rows = rowsFor(n);
    const ui::Float width = tableview()->bounds().width();
    grid->setTag(rows);
    grid->setFrame(ui::Rect(10, 20, width - 20, rows * kTileSide));
    // The content is exactly as large as the frame, so the grid itself has nothing to scroll.
    grid->setContentSize(ui::Size(grid->bounds().width(), rows * kTileSide));

    const std::string login = signedInMessagingAccount();
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    // Cleared before the loop because fillTile sets it only on meeting the user's own account. If
    // the user is not in the list it stays 0, which refreshCaptions reads as no such tile.
    selfTag_ = 0;
    for (int k = 0; k < n; ++k) {
        const std::string account = dataSource_[static_cast<size_t>(k)];
        auto tile = std::make_shared<ContactView>(ui::Rect(0, 0, kTileSide, kTileSide));
        tile->setIndex(k);
        tile->setImage(ui::Image::named(kDefaultAvatar));
        tile->setRemark(account);
        tile->setUsername(account);
        tile->setTag(k + kTileTagBase);
        tile->deleteButton()->setAccessibilityLabel(std::string(kRemoveTileLabel) + " " + account);
        // The recognizer is held by the tile, so its handler must not hold the tile strongly in
        // return.
        std::weak_ptr<ContactView> weakTile = tile;
        auto tap = std::make_shared<ui::TapGestureRecognizer>([weak, weakTile](ui::GestureRecognizer& recognizer) {
            if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
            auto screen = weak.lock();
            auto tapped = weakTile.lock();
            if (screen && tapped) screen->clickedImageView(tapped);
        });
        // Touches go on to the views inside the tile, so the recognizer does not swallow a press
        // on the delete badge.
        tap->setCancelsTouchesInView(false);
        tile->addGestureRecognizer(tap);
        // Keyed by tag, so a rebuild overwrites the entry of the previous tile in the same
        // position. delContact takes recognizers off and puts them back through this table.
        tapppDic_[std::to_string(tile->tag())] = tap;
        fillTile(tile, account);
        // The signed-in account's own tile never enters editing here. The others follow the hidden
        // flag of the add button.
        if (account != login) tile->setEditing(addButton()->isHidden());
        // The account is the tile's, taken now: a later rebuild cannot make
        // a badge act on another member.
        tile->setDeleteContact([weak, account](int) {
            if (auto screen = weak.lock()) screen->removeOccupant(account);
        });
        placeTile(tile, k, 0);
    }
    if (showAdd) {
        // The buttons take slots n and n + 1, the two that rowsFor reserved. Whenever showRemove
        // holds, showAdd holds too, so the nesting hides no remove button.
        placeTile(addButton(), n, 5);
        if (showRemove) placeTile(deleteButton(), n + 1, 5);
    }
    // The table reloads last, when the grid already has its new frame and tiles.
    tableview()->reloadData();
}

// --- The card and delete mode ---

void KQ_ChatGroupDetailViewController::clickedImageView(const std::shared_ptr<ContactView>& tile) {
    // The user's own tile opens no card. It is recognised by its tag and, in the next line, by its
    // account.
    if (!tile || tile->tag() == selfTag_) return;
    if (tile->username() == UserUtils::userInfo().useraccount.value_or("")) return;
    auto card = std::make_shared<KQ_ChatInfoViewController>();
    card->setUsername(tile->username());
    card->setDelegate(std::weak_ptr<KQ_ChatInfoViewControllerDelegate>(me()));
    // Remembers which tile's card was opened, so refreshCaptions can reread that one remark
    // afterwards.
    noselfTag_ = tile->tag();
    if (auto navigation = navigationController()) navigation->pushViewController(card, true);
}

// Switches delete mode for all tiles but the user's own. Going in, with isDelete_ false, a tile
// starts editing and loses its tap recognizer, so touching it no longer opens the card. Going out
// reverses both.
void KQ_ChatGroupDetailViewController::delContact() {
    const std::string login = signedInMessagingAccount();
    const int n = static_cast<int>(dataSource_.size());
    for (int k = 0; k < n; ++k) {
        if (dataSource_[static_cast<size_t>(k)] == login) continue;
        auto tile = std::dynamic_pointer_cast<ContactView>(scrollView()->viewWithTag(k + kTileTagBase));
        if (!tile) continue;
        tile->setEditing(!isDelete_);
        // The table keeps the recognizer alive while it is off the tile, which lets the second
        // pass attach the same one again.
        auto found = tapppDic_.find(std::to_string(k + kTileTagBase));
        if (found == tapppDic_.end()) continue;
        if (!isDelete_)
            tile->removeGestureRecognizer(found->second);
        else
            tile->addGestureRecognizer(found->second);
    }
    // Flipped only after the loop, because each tile in it must see the same old value.
    isDelete_ = !isDelete_;
}

void KQ_ChatGroupDetailViewController::setScrollViewEditing() {
    if (!addButton()->isHidden()) return;
    const std::string login = signedInMessagingAccount();
    for (const auto& tile : tiles())
        if (tile->remark() != login) tile->setEditing(false);
    addButton()->setHidden(false);
}

// Updates captions in place, without rebuilding the grid. The user's own tile is reread on each
// call, the tile of the last opened card just once. Rows are found by the tile's own username, so
// if a rebuild gave the tag to another member, that member still gets their own remark.
void KQ_ChatGroupDetailViewController::refreshCaptions() {
    auto& store = ChatDBManager::getChatDBManager();
    if (selfTag_ != 0)
        if (auto tile = std::dynamic_pointer_cast<ContactView>(scrollView()->viewWithTag(selfTag_))) {
            const auto row = store.getChatModelByUserAccount(tile->username(), chatGroup_.groupId);
            if (row && hasLength(row->remark)) tile->setRemark(*row->remark);
        }
    if (noselfTag_ != 0) {
        if (auto tile = std::dynamic_pointer_cast<ContactView>(scrollView()->viewWithTag(noselfTag_))) {
            const auto row = store.getChatModelByUserAccount(tile->username(), chatGroup_.groupId);
            if (row && hasLength(row->remark)) tile->setRemark(*row->remark);
        }
        // Cleared even when no tile or remark was found, so the next call does not repeat the
        // lookup.
        noselfTag_ = 0;
    }
}

// --- Adding ---

void KQ_ChatGroupDetailViewController::addContact() {
    // The current occupants go to the chooser, and the choice comes back through
    // viewControllerDidFinishSelectedSources.
    auto chooser = std::make_shared<KQ_ContactSelectionViewController>(chatGroup_.occupants);
    chooser->setDelegate(std::weak_ptr<KQ_ChooseViewDelegate>(me()));
    if (auto navigation = navigationController()) navigation->pushViewController(chooser, true);
}

bool KQ_ChatGroupDetailViewController::viewControllerDidFinishSelectedSources(
    KQ_ChooseViewController&, const std::optional<std::vector<im::Buddy>>& sources) {
    std::vector<std::string> accounts;
    // A missing selection is treated as an empty one.
    for (const auto& buddy : sources.value_or(std::vector<im::Buddy>{})) accounts.push_back(buddy.username);
    addMembers(accounts);
    return true;
}

// Takes over the service's copy of the group only if there is one and it is for this group.
// Otherwise chatGroup_ stays as it was.
void KQ_ChatGroupDetailViewController::takeGroup(const std::optional<im::Group>& group) {
    if (group && group->groupId == chatGroup_.groupId) chatGroup_ = *group;
}

// The messaging service is asked first, and the city server and the local rows follow only once it
// reports no error. A refused addition thus leaves no trace in either of them.
void KQ_ChatGroupDetailViewController::addMembers(const std::vector<std::string>& accounts) {
    auto client = im::Client::shared();
    if (!client) return;
    HUDCategory::showHudInView(*this, view(), platform::localizedString("group.addingOccupant"));
    const std::string welcome = platform::formatWithObjects(platform::localizedString("group.somebodyInvite"),
                                                            {signedInMessagingAccount(), chatGroup_.subject});
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    // The id is copied because the callback may run after the screen is gone and still needs it
    // for the mirror.
    const std::string groupId = chatGroup_.groupId;
    client->groups().addOccupants(groupId, accounts, welcome,
                                  [weak, accounts, groupId](const std::optional<im::Group>& group,
                                                            const im::OptionalError& error) {
                                      auto screen = weak.lock();
                                      if (screen) screen->takeGroup(group);
                                      if (error) {
                                          if (!screen) return;
                                          HUDCategory::hideHud(*screen);
                                          HUDCategory::showHint(*screen, "添加群成员失败");
                                          return;
                                      }
                                      // The mirror follows the service even when the screen went.
                                      GroupMirror::send(GroupMirror::addUsersRequest(groupId, accounts));
                                      // memberRowsFor reads the store before storeMemberRows
                                      // changes it. The rows are in place before the reload below,
                                      // so a lookup made from then on finds them.
                                      GroupMirror::storeMemberRows(groupId, GroupMirror::memberRowsFor(accounts, groupId));
                                      if (!screen) return;
                                      HUDCategory::hideHud(*screen);
                                      screen->reloadDataSource();
                                  });
}

// Tells only the city server. Neither the messaging service nor the local store is changed.
void KQ_ChatGroupDetailViewController::addOccupats(const std::vector<std::string>& accounts) {
    GroupMirror::send(GroupMirror::addUsersRequest(chatGroup_.groupId, accounts));
}

// --- Removing ---

void KQ_ChatGroupDetailViewController::removeOccupant(const std::string& account) {
    auto client = im::Client::shared();
    // An account no longer in the list is ignored, so a second press on a badge after the removal
    // has finished sends nothing.
    if (!client || std::find(dataSource_.begin(), dataSource_.end(), account) == dataSource_.end()) return;
    HUDCategory::showHudInView(*this, view(), platform::localizedString("group.removingOccupant"));
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    const std::string groupId = chatGroup_.groupId;
    // The account is captured by value, because the rebuild at the end drops the tile whose
    // handler supplied the argument.
    client->groups().removeOccupants(groupId, {account},
                                     [weak, account, groupId](const std::optional<im::Group>& group,
                                                              const im::OptionalError& error) {
                                         auto screen = weak.lock();
                                         if (screen) HUDCategory::hideHud(*screen);
                                         if (error) {
                                             if (screen) HUDCategory::showHint(*screen, error->description);
                                             return;
                                         }
                                         // Reached only when the service reported no error. The
                                         // local row and the city server are updated before the
                                         // screen is checked, so leaving the screen does not stop
                                         // them.
                                         ChatDBManager::getChatDBManager().deleteWithGroupId(groupId, account);
                                         GroupMirror::send(GroupMirror::deleteUserRequest(groupId, account));
                                         if (!screen) return;
                                         screen->takeGroup(group);
                                         auto& list = screen->dataSource_;
                                         // dataSource_ is separate from chatGroup_.occupants, so
                                         // taking the new group does not remove the member from
                                         // the grid's list. Without this erase the rebuild would
                                         // draw the tile again.
                                         list.erase(std::remove(list.begin(), list.end(), account), list.end());
                                         screen->refreshScrollView();
                                     });
}

// Tells only the city server. The full removal, with service, local row and grid, goes through
// removeOccupant.
void KQ_ChatGroupDetailViewController::deleteGroupMeb(const std::string& groupId, const std::string& username) {
    GroupMirror::send(GroupMirror::deleteUserRequest(groupId, username));
}

void KQ_ChatGroupDetailViewController::deleteContactBegin(const std::shared_ptr<ContactView>& tile) {
    if (!tile || tile->remark() == signedInMessagingAccount()) return;
    selectedContact_ = tile;
    auto sheet = ui::ActionSheet::create(std::nullopt, {}, platform::localizedString("cancel"),
                                         platform::localizedString("delete"), {platform::localizedString("friend.block")});
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    // Taken when the sheet opens, so the choice applies to this member even if the grid is rebuilt
    // meanwhile.
    const std::string account = tile->username();
    sheet->setClickHandler([weak, account](ui::ActionSheet& shown, int index) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->selectedContact_.reset();
        // The sheet has three outcomes: cancel ends here, the destructive button removes the
        // member, and what remains is the block button.
        if (index == shown.cancelButtonIndex()) return;
        if (index == shown.destructiveButtonIndex()) {
            screen->removeOccupant(account);
            return;
        }
        auto client = im::Client::shared();
        if (!client) return;
        HUDCategory::showHudInView(*screen, screen->view(), "Adding to black list");
        client->groups().blockOccupants(
            screen->chatGroup_.groupId, {account},
            [weak, account](const std::optional<im::Group>& group, const im::OptionalError& error) {
                auto me = weak.lock();
                if (!me) return;
                HUDCategory::hideHud(*me);
                if (error) {
                    HUDCategory::showHint(*me, error->description);
                    return;
                }
                me->takeGroup(group);
                // As after a removal, the grid's own list is edited by hand before the rebuild. On
                // an error the list and the tiles stay unchanged.
                auto& list = me->dataSource_;
                list.erase(std::remove(list.begin(), list.end(), account), list.end());
                me->refreshScrollView();
            });
    });
    sheet->showInView(view());
}

void KQ_ChatGroupDetailViewController::pushChat(const std::string& account) {
    if (auto navigation = navigationController())
        KQ_ConversationViewController::popToListAndPushChat(*navigation, account, "group details: no screen opens the chat; the stack:");
}

// --- The mirror ---

void KQ_ChatGroupDetailViewController::getGroupInfo() {
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    requestGroupInfo(chatGroup_.groupId, [weak](std::optional<GroupModel> model) {
        auto screen = weak.lock();
        // A failed or unreadable reply leaves the earlier gModel_ in place.
        if (screen && model) screen->gModel_ = std::move(model);
    });
}

// Compares the occupants of the given group with the local rows and asks the city server about
// those without one. If the store returns no list, the comparison runs against an empty one.
void KQ_ChatGroupDetailViewController::reportMissing(const im::Group& reference) {
    std::vector<std::string> local;
    if (auto rows = ChatDBManager::getChatDBManager().getGroupMembersByGroupId(chatGroup_.groupId))
        for (const auto& row : *rows) local.push_back(row.user_account.value_or(""));
    const std::string missing = LostGroupUsers::missingAccounts(reference.occupants, local);
    platform::logInfo("group details: members without a row: " + missing);
    // With nobody missing no request goes out.
    if (!missing.empty()) upLoadGroupInfo(missing);
}

// Works in two passes. The first uses what is at hand, so the grid is filled without waiting, and
// the second repeats the check with the group fetched from the service.
void KQ_ChatGroupDetailViewController::fetchGroupInfo() {
    reloadLocalData();
    auto client = im::Client::shared();
    // Without a client the screen's own copy serves as the reference, and the method ends after
    // the local pass.
    const im::Group reference = client ? client->groups().groupWithId(chatGroup_.groupId) : chatGroup_;
    reportMissing(reference);
    reloadLocalData();
    if (!client) return;
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    client->groups().fetchGroupInfo(chatGroup_.groupId, true,
                                    [weak, reference](const std::optional<im::Group>& group,
                                                      const im::OptionalError& error) {
                                        auto screen = weak.lock();
                                        if (!screen) return;
                                        // If the fetch fails, the check falls back on the
                                        // reference taken before it.
                                        screen->reportMissing(!error && group ? *group : reference);
                                        screen->reloadLocalData();
                                    });
}

// Despite the name, it asks for the details of the given accounts, a comma-separated text, and
// stores the rows that come back.
void KQ_ChatGroupDetailViewController::upLoadGroupInfo(const std::string& accounts) {
    const std::string groupId = chatGroup_.groupId;
    std::weak_ptr<KQ_ChatGroupDetailViewController> weak = me();
    CityServer::post(LostGroupUsers::request(groupId, accounts, UserUtils::userInfo().userid.value_or("")),
                     [weak](std::optional<std::string> body) {
                         // Rows of the group are stored whether or not the screen is still there.
                         for (const auto& row : LostGroupUsers::rows(body, CityItemReading::ItemObject))
                             ChatDBManager::getChatDBManager().updateGroupChatModelByInfo(row);
                         if (!GroupMirror::succeeded(body)) platform::logInfo("group details: lostgroupusers failed");
                         // The reload happens after a failed reply too. It does not look for
                         // missing members again, so accounts the server cannot supply do not
                         // start a loop of requests.
                         if (auto screen = weak.lock()) screen->reloadLocalData();
                     });
}
