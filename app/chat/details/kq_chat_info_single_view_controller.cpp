#include "app/chat/details/kq_chat_info_single_view_controller.h"

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/shell/screen_openers.h"
#include "platform/messaging/client.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view_cell.h"

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
constexpr ui::Color kGrey = ui::Color::rgb(153, 153, 153);

bool isBlank(const std::optional<std::string>& text) {
    return !text || text->empty() || *text == "NULL" || *text == "null";
}

}  // namespace

KQ_ChatInfoSingleViewController::~KQ_ChatInfoSingleViewController() {
    if (tableview_) {
        tableview_->setDelegate({});
        tableview_->setDataSource({});
    }
}

void KQ_ChatInfoSingleViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initView();
}

void KQ_ChatInfoSingleViewController::initView() {
    auto self = std::static_pointer_cast<KQ_ChatInfoSingleViewController>(this->self());
    std::weak_ptr<KQ_ChatInfoSingleViewController> weak = self;
    setTitle("聊天详情");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    if (!tableview_) {
        const ui::Float height = ui::Screen::main().bounds().size.height - 44 - 20;
        tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, view()->bounds().size.width, height),
                                                     ui::TableViewStyle::Plain);
        tableview_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
        tableview_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
        tableview_->setSectionHeaderHeight(0);
        tableview_->setBackgroundColor(kBackground);
    }
    view()->addSubview(tableview_);
    auto client = platform::im::Client::shared();
    if (client->buddies().buddyList().empty()) client->buddies().fetchBuddyList({});
}

int KQ_ChatInfoSingleViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }
int KQ_ChatInfoSingleViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

ui::Float KQ_ChatInfoSingleViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                           const ui::IndexPath& indexPath) {
    return indexPath.section == 0 ? 90 : 44;
}
ui::Float KQ_ChatInfoSingleViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_ChatInfoSingleViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }

std::shared_ptr<ui::View> KQ_ChatInfoSingleViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::main().bounds().size.width, 15));
    header->setBackgroundColor(kBackground);
    return header;
}

std::shared_ptr<ui::TableViewCell> KQ_ChatInfoSingleViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    return indexPath.section == 0 ? partnerCell(tableView) : clearCell(tableView);
}

std::shared_ptr<ui::TableViewCell> KQ_ChatInfoSingleViewController::partnerCell(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell0");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell0");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto previous = cell->contentView()->subviews();
    for (const auto& view : previous) view->removeFromSuperview();

    avatar_ = std::make_shared<ui::ImageView>(ui::Rect(10, 15, 50, 50));
    avatar_->layer().setBorderWidth(1);
    avatar_->layer().setBorderColor(kGrey);
    auto placeholder = ui::Image::named(kDefaultAvatar);
    const auto address = chatmodel_ && !isBlank(chatmodel_->image) ? CityServer::fileAddress(*chatmodel_->image)
                                                                    : std::nullopt;
    if (address)
        avatar_->setImageWithURL(*address, placeholder);
    else
        avatar_->setImage(placeholder);
    cell->contentView()->addSubview(avatar_);

    auto control = ui::Button::buttonWithType(ui::ButtonType::Custom);
    control->setFrame(avatar_->frame());
    control->setAccessibilityLabel("avatar");
    std::weak_ptr<KQ_ChatInfoSingleViewController> weak =
        std::static_pointer_cast<KQ_ChatInfoSingleViewController>(self());
    control->addAction(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->showInfo();
        },
        ui::ControlEvents::TouchUpInside);
    cell->contentView()->addSubview(control);

    name_ = std::make_shared<ui::Label>(ui::Rect(10, avatar_->frame().maxY(), 50, 15));
    name_->setFont(ui::Font::systemFont(12));
    name_->setTextColor(kGrey);
    name_->setTextAlignment(ui::TextAlignment::Center);
    std::string name;
    if (chatmodel_)
        name = chatmodel_->remark && !chatmodel_->remark->empty() ? *chatmodel_->remark
                                                                   : chatmodel_->username.value_or("");
    name_->setText(name);
    cell->contentView()->addSubview(name_);
    return cell;
}

std::shared_ptr<ui::TableViewCell> KQ_ChatInfoSingleViewController::clearCell(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell1");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
        auto label = std::make_shared<ui::Label>(ui::Rect(10, 12, 120, 20));
        label->setTag(kLabelTag);
        label->setNumberOfLines(1);
        label->setFont(ui::Font::systemFont(14));
        label->setBackgroundColor(ui::Color::clear());
        label->setTextColor(ui::Color::rgb(73, 73, 73));
        label->setTextAlignment(ui::TextAlignment::Left);
        cell->contentView()->addSubview(label);
        auto toggle = std::make_shared<ui::Switch>(ui::Rect(view()->bounds().size.width - 70, 7, 60, 30));
        toggle->setTag(kSwitchTag);
        std::weak_ptr<KQ_ChatInfoSingleViewController> weak =
            std::static_pointer_cast<KQ_ChatInfoSingleViewController>(self());
        toggle->addAction(
            [weak](ui::Control&) {
                if (auto screen = weak.lock()) screen->switchChanged();
            },
            ui::ControlEvents::ValueChanged);
        cell->contentView()->addSubview(toggle);
    }
    if (auto toggle = cell->contentView()->viewWithTag(kSwitchTag)) toggle->setHidden(true);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kLabelTag)))
        label->setText("清空聊天消息");
    return cell;
}

void KQ_ChatInfoSingleViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    if (indexPath.section == 1 && indexPath.row == 0)
        if (auto delegate = delegate_.lock()) delegate->clearMessages();
}

void KQ_ChatInfoSingleViewController::showInfo() {
    const std::string account = chatmodel_ && chatmodel_->user_account && !chatmodel_->user_account->empty()
                                    ? *chatmodel_->user_account
                                    : useraccount_;
    auto card = ScreenOpeners::make(ScreenOpeners::shared().contactCard, "KQ_ChatInfoViewController", account, false);
    if (!card) return;
    if (auto info = std::dynamic_pointer_cast<KQ_ChatInfoViewController>(card))
        info->setDelegate(std::weak_ptr<KQ_ChatInfoViewControllerDelegate>(
            std::static_pointer_cast<KQ_ChatInfoSingleViewController>(self())));
    if (auto navigation = navigationController()) navigation->pushViewController(card, true);
}

void KQ_ChatInfoSingleViewController::pushChat(const std::string&) {
    auto navigation = navigationController();
    if (!navigation) return;
    for (const auto& screen : navigation->viewControllers())
        if (screen->className() == "KQ_ChatViewController") {
            navigation->popToViewController(screen, true);
            return;
        }
}
