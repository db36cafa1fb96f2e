#include "app/chat/conversations/conversation_screens.h"

#include "app/chat/conversations/kq_conversation_view_controller.h"
#include "app/chat/conversations/kq_v_message_view_controller.h"
#include "app/contacts/groups/kq_group_list_view_controller.h"
#include "app/shell/screen_openers.h"

void installConversationScreens(ScreenOpeners& openers) {
    openers.messageHome = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_VMessageViewController>(); };
    openers.conversationList = []() -> ScreenOpeners::Screen {
        return std::make_shared<KQ_ConversationViewController>();
    };
    openers.groupList = []() -> ScreenOpeners::Screen {
        auto list = std::make_shared<KQ_GroupListViewController>(ui::TableViewStyle::Plain);
        list->setHidesBottomBarWhenPushed(true);
        list->reloadDataSource();
        return list;
    };
}
