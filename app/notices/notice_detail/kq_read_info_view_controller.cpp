#include "app/notices/notice_detail/kq_read_info_view_controller.h"

#include "app/chat/conversations/kq_conversation_view_controller.h"
#include "app/common/navigation_item_ex.h"
#include "app/contacts/chat_db_manager.h"
#include "app/notices/notice_detail/notice_detail_requests.h"
#include "app/notices/notice_detail/notice_detail_rows.h"
#include "app/shell/screen_openers.h"
#include "platform/messaging/client.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

namespace {

// The name a receiver shows: the local remark when there is one.
std::string shownName(const NotificationUser& user) {
    if (auto contact = ChatDBManager::getChatDBManager().getChatModelByUserAccount(user.user_account))
        if (!contact->remark.value_or("").empty()) return *contact->remark;
    return user.name;
}

std::string signedInMessagingUser() {
    auto client = platform::im::Client::shared();
    return client ? client->account().loginInfo()["username"].stringValue() : std::string();
}

}  // namespace

KQ_ReadInfoViewController::KQ_ReadInfoViewController() = default;

void KQ_ReadInfoViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("消息已读详情");
    std::weak_ptr<KQ_ReadInfoViewController> weak = sharedAs<KQ_ReadInfoViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    requestRead();
    noreadArray_.clear();
    noreadArray_.reserve(10);
    readArray_.clear();
    readArray_.reserve(10);
}

void KQ_ReadInfoViewController::requestRead() {
    std::weak_ptr<KQ_ReadInfoViewController> weak = sharedAs<KQ_ReadInfoViewController>();
    CityServer::post(NoticeDetailRequests::receivers(pkId_), [weak](std::optional<std::string> body) {
        auto screen = weak.lock();
        if (!screen) return;
        auto users = NoticeDetailRequests::readReceivers(body);
        if (!users) return;  // the page stays empty
        for (auto& user : *users) (user.hasRead() ? screen->readArray_ : screen->noreadArray_).push_back(std::move(user));
        screen->initScorllLayout();
    });
}

std::shared_ptr<ui::View> KQ_ReadInfoViewController::block(const std::string& header,
                                                          const std::vector<NotificationUser>& users, bool read) {
    const ui::Float W = view()->bounds().width();
    auto made = std::make_shared<ui::View>(ui::Rect(0, 0, W, 50));
    auto title = std::make_shared<ui::Label>(ui::Rect(10, 10, W - 20, 20));
    title->setFont(ui::Font::systemFont(14));
    title->setTextColor(ui::Color::withWhite(0.2));
    title->setText(header);
    made->addSubview(title);

    const ui::Float gap = (W - 220) / 3;
    ui::Float x = 10;
    ui::Float y = title->frame().maxY() + 10;
    ui::Float bottom = 0;
    const auto placeholder = ui::Image::named("chatListCellHead");
    std::weak_ptr<KQ_ReadInfoViewController> weak = sharedAs<KQ_ReadInfoViewController>();
    for (std::size_t i = 0; i < users.size(); ++i) {
        const ui::Rect cell(x, y, kCell, kCell);
        auto avatar = std::make_shared<ui::ImageView>(cell);
        avatar->layer().setCornerRadius(25);
        avatar->layer().setMasksToBounds(true);
        const std::string address = noticeFileAddress(users[i].image);
        if (address.empty())
            avatar->setImage(placeholder);
        else
            avatar->setImageWithURL(address, placeholder);
        made->addSubview(avatar);
        auto control = std::make_shared<ui::Control>(cell);
        control->setTag(static_cast<int>(i));
        const int index = static_cast<int>(i);
        control->addTarget(self(), [weak, index, read] {
            if (auto screen = weak.lock()) read ? screen->clickRead(index) : screen->clickNoRead(index);
        }, ui::ControlEvents::TouchUpInside);
        made->addSubview(control);
        auto name = std::make_shared<ui::Label>(ui::Rect(x, cell.maxY() + 10, kCell, 20));
        name->setFont(ui::Font::systemFont(14));
        name->setTextColor(ui::Color::withWhite(0.6));
        name->setTextAlignment(ui::TextAlignment::Center);
        name->setText(shownName(users[i]));
        control->setAccessibilityLabel(name->text() + "的头像");
        made->addSubview(name);
        bottom = name->frame().maxY();
        if ((i + 1) % kColumns == 0) {
            x = 10;
            y = bottom + 10;
        } else {
            x = cell.maxX() + gap;
        }
    }
    ui::Rect frame = made->frame();
    frame.size.height = users.empty() ? 50 : bottom + 30;
    made->setFrame(frame);
    return made;
}

void KQ_ReadInfoViewController::initScorllLayout() {
    const ui::Float W = view()->bounds().width();
    if (scrollView_) scrollView_->removeFromSuperview();
    noReadBlock_ = block("未读(" + std::to_string(noreadArray_.size()) + ")", noreadArray_, false);
    readBlock_ = block("已读(" + std::to_string(readArray_.size()) + ")", readArray_, true);
    readBlock_->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    ui::Rect below = readBlock_->frame();
    below.origin.y = noReadBlock_->frame().maxY();
    readBlock_->setFrame(below);
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, W, ui::Screen::main().bounds().height() - 64));
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->setDirectionalLockEnabled(true);
    scrollView_->addSubview(noReadBlock_);
    scrollView_->addSubview(readBlock_);
    scrollView_->setContentSize(ui::Size{W, noReadBlock_->frame().height() + readBlock_->frame().height()});
    view()->addSubview(scrollView_);
    scrollView_->flashScrollIndicators();
}

void KQ_ReadInfoViewController::clickNoRead(int index) {
    if (index >= 0 && index < static_cast<int>(noreadArray_.size())) showChatInfo(noreadArray_[index]);
}

void KQ_ReadInfoViewController::clickRead(int index) {
    if (index >= 0 && index < static_cast<int>(readArray_.size())) showChatInfo(readArray_[index]);
}

void KQ_ReadInfoViewController::showChatInfo(const NotificationUser& user) {
    if (user.user_account == signedInMessagingUser()) return;
    auto card = ScreenOpeners::make(ScreenOpeners::shared().contactCard, "KQ_ChatInfoViewController", user.user_account, false);
    if (!card) return;
    if (auto info = std::dynamic_pointer_cast<KQ_ChatInfoViewController>(card))
        info->setDelegate(std::static_pointer_cast<KQ_ChatInfoViewControllerDelegate>(sharedAs<KQ_ReadInfoViewController>()));
    if (auto navigation = navigationController()) navigation->pushViewController(card, true);
}

void KQ_ReadInfoViewController::pushChat(const std::string& account) {
    if (auto navigation = navigationController())
        KQ_ConversationViewController::popToListAndPushChat(*navigation, account, "receivers page: no conversation list on the stack:");
}
