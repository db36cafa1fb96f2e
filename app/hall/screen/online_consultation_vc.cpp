/*
 * Runs a department's consultation chat on the shared chat screen, adding its own options and a
 * plain back button. The options are complete before the base constructor runs, so later code
 * finds the raise and the back step already set.
 */
#include "app/hall/screen/online_consultation_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/screen/hall_chat_options.h"
#include "platform/ui/navigation_controller.h"

namespace {

ChatScreenOptions consultationOptions() {
    ChatScreenOptions options = HallChatOptions::make();
    options.layoutRaise = OnlineConsultationVC::kLayoutRaise;
    // The screen arrives as an argument because no object exists yet to capture. Without a
    // navigation controller the step does nothing.
    options.back = [](KQ_ChatViewController& screen) {
        if (auto navigation = screen.navigationController()) navigation->popViewController(true);
    };
    return options;
}

}  // namespace

std::shared_ptr<OnlineConsultationVC> OnlineConsultationVC::initWithChatter(const std::string& chatter, bool isGroup) {
    return std::make_shared<OnlineConsultationVC>(chatter, isGroup);
}

OnlineConsultationVC::OnlineConsultationVC(std::string chatter, bool isGroup)
    : KQ_ChatViewController(std::move(chatter), isGroup, consultationOptions()) {}

void OnlineConsultationVC::setupBarButtonItem() {
    // Weak, so the button's handler does not keep the page alive.
    std::weak_ptr<OnlineConsultationVC> weak = sharedAs<OnlineConsultationVC>();
    UINavigationItemEx::setBackButtonOn(*this, sharedAs<OnlineConsultationVC>(), [weak] {
        if (auto page = weak.lock()) page->back();
    });
}
