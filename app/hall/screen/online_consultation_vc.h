#pragma once

#include <memory>
#include <string>

#include "app/chat/screen/kq_chat_view_controller.h"

// "在线咨询", the first tab of a department's page: the chat screen with the
// hall's settings (HallChatOptions) for a one-to-one chat with the
// department's messaging account, raised by 112 points for the page area
// that holds it; a pull keeps the earlier first row in view. Its own bar
// holds only the back button, which a child page never shows. Main thread
// only.
class OnlineConsultationVC : public KQ_ChatViewController {
public:
    // The host's tab strip and bar take this much of the view's bottom.
    static constexpr ui::Float kLayoutRaise = 112;

    // initWithChatter:isGroup: (the department page passes NO).
    static std::shared_ptr<OnlineConsultationVC> initWithChatter(const std::string& chatter, bool isGroup = false);
    OnlineConsultationVC(std::string chatter, bool isGroup);

    void setupBarButtonItem() override;
};
