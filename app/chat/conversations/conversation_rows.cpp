#include "app/account/city_server.h"
#include "app/chat/conversations/chat_list_cell.h"
#include "app/chat/conversations/conversation_list.h"
#include "app/common/ui_image_ex.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"

namespace im = platform::im;

namespace ConversationList {

namespace {

constexpr const char* kDefaultAvatar = "chatListCellHead.png";
constexpr ui::Color kOddRowColor = ui::Color::rgb(246, 246, 246);

}  // namespace

void fillRow(ChatListCell& cell, im::Client& client, im::Conversation& conversation, int row, RowOptions options) {
    const std::string partner = conversation.chatter();
    cell.setName(partner);
    cell.setRepresentedChatter(partner);
    cell.setImageURL(std::nullopt);
    if (options.zeroInsets) cell.setSeparatorInset(ui::EdgeInsets{});
    const auto latest = conversation.latestMessage();
    if (conversation.isGroup()) {
        cell.atLabel()->setHidden(false);
        const GroupLook look = groupLook(client, conversation, true);
        cell.setName(look.name);
        cell.atLabel()->setHidden(!showsMention(latest.get(), UserUtils::userInfo().useraccount.value_or("")));
        const auto members = options.plainLook ? std::nullopt
                                               : ChatDBManager::getChatDBManager().getGroupMembersByGroupId(partner);
        if (members && !members->empty()) {
            cell.imageView()->setHidden(true);
            cell.setPlaceholderImage(nullptr);
            cell.prepareCellWithData(*members);
        } else {
            cell.membersImageView()->reset();
            cell.setPlaceholderImage(ui::Image::named(look.headerImage));
            cell.imageView()->setHidden(false);
        }
    } else {
        cell.atLabel()->setHidden(true);
        cell.membersImageView()->reset();
        cell.imageView()->setHidden(false);
        const auto record = options.plainLook ? std::nullopt
                                              : ChatDBManager::getChatDBManager().getChatModelByUserAccount(partner);
        if (!record || !record->user_account || record->user_account->empty()) {
            cell.setPlaceholderImage(ui::Image::named(kDefaultAvatar));
        } else {
            if (usableText(record->image)) {
                const std::string address = CityServer::baseAddress() + *record->image;
                if (options.avatarLoadsInView) {
                    cell.setImageURL(address);
                    auto cached = ui::ImageCache::shared().imageForKey(address);
                    cell.setPlaceholderImage(cached ? cached : ui::Image::named(kDefaultAvatar));
                } else {
                    const std::weak_ptr<ui::Responder> weak = cell.weak_from_this();
                    cell.setPlaceholderImage(UIImageEx::imageWithKeyInBackground(
                        address, false, [weak, partner](const ui::ImagePtr& image) {
                            auto shown = std::dynamic_pointer_cast<ChatListCell>(weak.lock());
                            if (!shown || shown->representedChatter() != partner) return;
                            shown->setPlaceholderImage(image);
                            shown->setNeedsLayout();
                        }));
                }
            } else {
                cell.setPlaceholderImage(nullptr);
            }
            std::string name = record->username && !record->username->empty() ? *record->username : partner;
            if (usableText(record->remark)) name = *record->remark;
            cell.setName(name);
        }
    }
    fillSummary(cell, conversation, row);
}

void fillSummary(ChatListCell& cell, const im::Conversation& conversation, int row) {
    cell.setDetailMsg(subTitleMessage(conversation));
    cell.setTime(lastMessageTime(conversation));
    cell.setUnreadCount(unreadMessageCount(conversation));
    cell.contentView()->setBackgroundColor(row % 2 == 1 ? kOddRowColor : ui::Color::white());
    cell.setNeedsLayout();
}

ConversationPtr conversationAt(const std::vector<std::any>& results, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= results.size()) return nullptr;
    const auto* found = std::any_cast<ConversationPtr>(&results[static_cast<std::size_t>(row)]);
    return found ? *found : nullptr;
}

std::optional<std::string> chatterKey(const std::any& element) {
    if (const auto* conversation = std::any_cast<ConversationPtr>(&element))
        if (*conversation) return (*conversation)->chatter();
    return std::nullopt;
}

}  // namespace ConversationList
