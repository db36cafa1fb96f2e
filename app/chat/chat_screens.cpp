/*
 * Turns a chat id and a few options into a chat screen. install() puts a factory into the opener
 * table, and openChat() later reaches that factory through the shared table, so a chat opens from
 * there only once a factory has been installed. openChat() takes its title from titleForChatter(),
 * which reads the messaging client for groups and the contact database for people.
 */
#include "app/chat/chat_screens.h"

#include "app/chat/screen/kq_chat_view_controller.h"
#include "app/contacts/chat_db_manager.h"
#include "app/shell/screen_openers.h"
#include "platform/messaging/client.h"
#include "platform/ui/console/console.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/navigation_controller.h"

namespace ChatScreens {

void install(ScreenOpeners& openers) {
    openers.chatScreen = [](const ScreenOpeners::ChatOpening& opening) -> ScreenOpeners::Screen {
        // A null screen is the refusal; openChat() reports it as an error and pushes nothing.
        if (opening.chatter.empty()) return nullptr;
        auto chat = KQ_ChatViewController::initWithChatter(opening.chatter, opening.isGroup);
        chat->setIsHideenInfo(opening.isHideenInfo);
        chat->setIsFromCSGJ(opening.isFromCSGJ);
        chat->setIsPingjia(opening.isPingjia);
        chat->setFGuid(opening.fGuid);
        chat->setFName(opening.fName);
        // Without a title, setTitle is not called and the controller keeps the one it has.
        if (opening.title) chat->setTitle(*opening.title);
        if (opening.isPrivacy) {
            chat->setIsPrivacy(true);
            chat->setMosaicTitle();
        }
        chat->setHidesBottomBarWhenPushed(true);
        return chat;
    };
}

std::optional<std::string> titleForChatter(const std::string& chatter, bool isGroup) {
    if (isGroup) {
        for (const auto& group : platform::im::Client::shared()->groups().groupList())
            if (group.groupId == chatter && !group.subject.empty()) return group.subject;
        return chatter;
    }
    auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(chatter);
    if (!row) return std::nullopt;
    std::string title = row->username && !row->username->empty() ? *row->username : chatter;
    // The words "NULL" and "null" count as no remark: a row with username "Li" and remark "NULL"
    // gives "Li", while remark "Boss" gives "Boss".
    if (row->remark && !row->remark->empty() && *row->remark != "NULL" && *row->remark != "null") title = *row->remark;
    return title;
}

bool openChat(ui::Console& console, const std::string& chatter, bool isGroup) {
    // Checked first, so no screen is built when there is nowhere to push it.
    auto navigation = ui::Driver::visibleNavigationController();
    if (!navigation) {
        console.error("no navigation controller on screen");
        return false;
    }
    ScreenOpeners::ChatOpening opening;
    opening.chatter = chatter;
    opening.isGroup = isGroup;
    opening.title = titleForChatter(chatter, isGroup);
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening);
    if (!screen) {
        console.error("nothing opens for chat " + chatter);
        return false;
    }
    navigation->pushViewController(screen, true);
    return true;
}

}  // namespace ChatScreens
