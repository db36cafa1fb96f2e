/*
 * Keeps a local copy of the wallet user's cards and draws one row per card plus a closing row for
 * adding one. The user is a shared object: other screens clear its userInfoOK flag, and this one
 * reads it on each appearance to decide on a reload, whose result comes back through the delegate
 * methods. Verification runs from a tapped row through the prompt and the order to the validation
 * screen, with model_ and YPOrder_ carrying the card and the order between those steps. Unbinding
 * by swipe ends in the same reload.
 */
#include "app/wallet/cards/zod_oze_card_list_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/cards/bank_logo.h"
#include "app/wallet/cards/card_unbinding.h"
#include "app/wallet/cards/yp_card_add_step1.h"
#include "app/wallet/cards/yp_card_validate_vc.h"
#include "app/wallet/cards/zod_oze_card_detail.h"
#include "app/wallet/overlays/zod_oze_alert_view.h"
#include "app/wallet/verification_order.h"
#include "app/wallet/wallet_style.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

void ZodOze_CardListVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("银行卡");
    auto me = sharedAs<ZodOze_CardListVC>();
    std::weak_ptr<ZodOze_CardListVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    // The cards already known fill the table at once; a reload, if one is due, replaces them
    // later.
    dataArray_ = YPUserInfo::sharedYPUser()->cardListArr();

    const auto bounds = ui::Screen::main().bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 64),
                                                 ui::TableViewStyle::Plain);
    tableView_->setScrollEnabled(false);
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect()));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

void ZodOze_CardListVC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Runs on the first appearance and on each return, so a screen above only has to clear the
    // flag to have the list refreshed.
    if (!YPUserInfo::sharedYPUser()->userInfoOK()) load();
}

void ZodOze_CardListVC::load() {
    WalletStyle::showActivity(view());
    auto user = YPUserInfo::sharedYPUser();
    // The wallet user is shared, so the screen registers itself right before each load to be the
    // one that hears the answer.
    user->setDelegate(std::static_pointer_cast<YPUserInfoDelegate>(sharedAs<ZodOze_CardListVC>()));
    user->YPLoadUserInfo();
}

void ZodOze_CardListVC::YPUserInfoFinishRequestUserInfo() {
    WalletStyle::hideActivity(view());
    // The copy is replaced before reloadData, because the row count and the cells are both
    // computed from it.
    dataArray_ = YPUserInfo::sharedYPUser()->cardListArr();
    tableView_->reloadData();
}

// The old rows stay, and the flag is not touched here: if the user is still stale, the next
// appearance tries again.
void ZodOze_CardListVC::YPUserInfoFailedRequestUserInfo() { WalletStyle::hideActivity(view()); }

void ZodOze_CardListVC::YPUserInfoFailedRequestUserInfoWithStr(const std::string& message) {
    WalletStyle::hideActivity(view());
    // Matches the token-expired phrase anywhere in the message, so surrounding text does not
    // matter; only then is a new login offered.
    if (message.find("令牌失效") != std::string::npos) YPUserInfo::sharedYPUser()->reLoginAlert()->show();
}

// Tells card rows from the closing row and guards the indexing of dataArray_. With three cards,
// rows 0 to 2 are cards and row 3 is the add row; with none, row 0 is the add row.
bool ZodOze_CardListVC::isCardRow(const ui::IndexPath& indexPath) const {
    return indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < dataArray_.size();
}

int ZodOze_CardListVC::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataArray_.size()) + 1;
}

std::shared_ptr<ui::TableViewCell> ZodOze_CardListVC::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& indexPath) {
    // A new cell is built for each request, without a reuse identifier, so no logo or state label
    // from another row has to be cleared.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto logo = std::make_shared<ui::ImageView>(ui::Rect(20, 10, 29, 29.5));
    auto name = WalletStyle::label(ui::Rect(59, 15, 200, 20), "", 16, WalletStyle::kMainText);
    name->setTextAlignment(ui::TextAlignment::Left);
    name->setNumberOfLines(1);
    cell->contentView()->addSubview(logo);
    cell->contentView()->addSubview(name);
    // Returns before the state label is created, so the add row has none and dataArray_ is not
    // indexed past its end.
    if (!isCardRow(indexPath)) {
        logo->setImage(ui::Image::named("Zodoze_add"));
        name->setText("添加银行卡");
        return cell;
    }
    const auto& card = dataArray_[static_cast<std::size_t>(indexPath.row)];
    BankLogo::show(*logo, card.bankLogo);
    name->setText(card.realName());
    const ui::Float width = ui::Screen::main().bounds().width();
    // The right-aligned text ends at width - 180 + 130 = width - 50, which keeps it clear of the
    // disclosure arrow; on a width of 375 that is x = 325.
    auto state = WalletStyle::label(ui::Rect(width - 180, 10, 130, 29.5), card.authText(), 14,
                                    WalletStyle::kSecondaryText);
    state->setTextAlignment(ui::TextAlignment::Right);
    cell->contentView()->addSubview(state);
    return cell;
}

ui::Float ZodOze_CardListVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void ZodOze_CardListVC::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    auto navigation = navigationController();
    if (!isCardRow(indexPath)) {
        if (navigation) navigation->pushViewController(std::make_shared<YPCardAddStep1>(), true);
        return;
    }
    const auto& card = dataArray_[static_cast<std::size_t>(indexPath.row)];
    const auto flag = card.authFlag.value_or("");
    // Only "0" and "1" lead anywhere; a card with no flag or another value does not react to the
    // tap.
    if (flag == "0") {
        renzhengClick();
        // Remembers the card by copy, for YPOrderCreateByBindingFinish. The prompt's button needs
        // a later tap, so the card is in place before the order starts, and a reload of dataArray_
        // in the meantime does not change it.
        model_ = card;
    } else if (flag == "1") {
        auto detail = std::make_shared<ZodOze_CardDetail>();
        detail->setYPModel(card);
        if (navigation) navigation->pushViewController(detail, true);
    }
}

void ZodOze_CardListVC::renzhengClick() {
    auto tip = YPAddTipView::initWithString(kPromptText);
    std::weak_ptr<ZodOze_CardListVC> weak = sharedAs<ZodOze_CardListVC>();
    tip->YPNextBtn()->addTarget(sharedAs<ZodOze_CardListVC>(), [weak] {
        if (auto screen = weak.lock()) screen->enterAdd();
    }, ui::ControlEvents::TouchUpInside);
    tip->show();
    // Kept so that enterAdd can take the prompt off the screen.
    tipV_ = tip;
}

void ZodOze_CardListVC::enterAdd() {
    if (tipV_) tipV_->removeFromSuperview();
    // The order is stored because the finish callback carries no argument; the validation screen
    // receives it from this field.
    YPOrder_ = VerificationOrder::start(
        view(), std::static_pointer_cast<YPOrderDelegate>(sharedAs<ZodOze_CardListVC>()), kVerificationAmount);
}

void ZodOze_CardListVC::YPOrderCreateByBindingFinish() {
    WalletStyle::hideActivity(view());
    auto navigation = navigationController();
    // The indicator is already hidden by this point, so leaving early does not strand it. Without
    // a remembered card there is nothing to verify.
    if (!navigation || !model_) return;
    auto validate = std::make_shared<YPCardValidateVC>();
    validate->setYPCard(*model_);
    validate->setYPOrder(YPOrder_);
    navigation->pushViewController(validate, true);
}

void ZodOze_CardListVC::YPOrderCreateByBindingFailed() { VerificationOrder::failed(view()); }

bool ZodOze_CardListVC::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return isCardRow(indexPath);
}

std::optional<std::string> ZodOze_CardListVC::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // The title follows the card's state, but both titles lead to the same unbinding request. An
    // absent flag does not equal "1" and gets the delete title.
    if (isCardRow(indexPath) && dataArray_[static_cast<std::size_t>(indexPath.row)].authFlag == "1")
        return std::string("解绑");
    return std::string("删除");
}

void ZodOze_CardListVC::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                    const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete || !isCardRow(indexPath)) return;
    // The row is not removed here; it stays until the reload after the answer brings the new list.
    WalletStyle::showActivity(view());
    CardUnbinding::send(dataArray_[static_cast<std::size_t>(indexPath.row)].cardNo.value_or(""),
                        sharedAs<ZodOze_CardListVC>());
}

void ZodOze_CardListVC::finishLoadData(std::optional<std::string>, int action) {
    if (action != CardUnbinding::kAction) return;
    // Refused or unanswered alike: the server's list is shown again.
    WalletStyle::hideActivity(view());
    // Cleared before load(), so if that load fails the user can still count as stale and the next
    // appearance retries. load() shows the indicator again, which is why it is hidden first.
    YPUserInfo::sharedYPUser()->setUserInfoOK(false);
    load();
}
