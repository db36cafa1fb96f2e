/*
 * Shows a three-row form and lets it through in two stages. The typed texts are first compared on
 * the device with the card given to the constructor, and only a full match is sent to the wallet
 * server. The server's reply comes back to finishLoadData, which either shows the refusal or
 * pushes the first password step. The row table, the text fields, the cells and the comparison
 * list in next() share one index order, so a change to one must be made in all.
 */
#include "app/wallet/forgot/zod_oze_forget_data_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/wallet/password/zod_oze_set_password_step1_vc.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_style.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

namespace {

// The fixed texts of one form row; mismatch is the alert shown when the row's text differs from
// the card.
struct FormRow {
    const char* icon;
    const char* title;
    const char* placeholder;
    const char* mismatch;
};
// Must have an entry for each element of cells_ and fields_, since the loops index this table by
// their sizes.
constexpr FormRow kRows[] = {
    {"1_06", "卡  号", "请输入银行卡号", "银行卡号不正确"},
    {"1_08", "持卡人", "请输入姓名", "持卡人不正确"},
    {"1_10", "身份证", "请输入身份证号", "身份证号不正确"},
};

void alert(const std::string& title) {
    ui::AlertView::create(title, std::nullopt, {}, std::string("确定"))->show();
}

}  // namespace

ZodOze_ForgetDataVC::ZodOze_ForgetDataVC(YPCardModel card) : model_(std::move(card)) {}

void ZodOze_ForgetDataVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("忘记支付密码");
    auto me = sharedAs<ZodOze_ForgetDataVC>();
    std::weak_ptr<ZodOze_ForgetDataVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    const ui::Float width = view()->bounds().width();

    // The cells are built once and kept, not made on request, because each holds its text field: a
    // fresh cell would come up without what the user has typed.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto icon = std::make_shared<ui::ImageView>(ui::Rect(20, 10, 29, 29.5));
        icon->setImage(ui::Image::named(kRows[i].icon));
        cell->contentView()->addSubview(icon);
        auto title = WalletStyle::label(ui::Rect(59, 15, 50, 20), kRows[i].title, 16, WalletStyle::kMainText);
        title->setTextAlignment(ui::TextAlignment::Center);
        cell->contentView()->addSubview(title);
        // With a width of 320 the field is 180 wide and ends at 300, which leaves 20 at the right
        // edge.
        auto field = std::make_shared<ui::TextField>(ui::Rect(120, 10, width - 140, 30));
        field->setFont(ui::Font::systemFont(16));
        field->setPlaceholder(std::string(kRows[i].placeholder));
        cell->contentView()->addSubview(field);
        fields_[i] = field;
        cells_[i] = cell;
    }

    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(WalletStyle::kBackground);
    tableView_->setTableHeaderView(WalletStyle::tableHeader(width, "请输入卡号信息"));
    auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, 70));
    // Half of the space left over goes to each side: with a width of 320 the button starts at
    // 72.25.
    nextButton_ = WalletStyle::button(ui::Rect((width - 175.5) / 2, 30, 175.5, 28.5), "下一步", 16);
    nextButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->next();
    }, ui::ControlEvents::TouchUpInside);
    footer->addSubview(nextButton_);
    tableView_->setTableFooterView(footer);
    // Set after the loop above, since the table takes its rows from cells_, whose elements are
    // null until then.
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

void ZodOze_ForgetDataVC::next() {
    // Pointers to the card's own members, in the order of fields_, so nothing is copied.
    const std::optional<std::string>* onRecord[] = {&model_.cardNo, &model_.custName, &model_.certNo};
    // Exact texts, in the form's order: the first difference is named.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (!*onRecord[i] || fields_[i]->text() != **onRecord[i]) return alert(kRows[i].mismatch);
    clickHideKeyborad();
    WalletStyle::showActivity(view());
    WalletRequest::send(WalletRequest::address(kCheckPath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()},
                                                 {"cardNo", fields_[0]->text()},
                                                 {"custName", fields_[1]->text()},
                                                 {"certNo", fields_[2]->text()}}),
                        sharedAs<ZodOze_ForgetDataVC>(), kCheckAction);
}

void ZodOze_ForgetDataVC::finishLoadData(std::optional<std::string> data, int action) {
    if (action != kCheckAction) return;
    WalletStyle::hideActivity(view());
    const auto reply = WalletReply::read(data);
    // A refusal shows the server's own message, unlike the fixed texts of the local comparison;
    // the form keeps its contents for another try.
    if (reply.refused()) return alert(reply.message);
    if (!reply.succeeded()) return;
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ZodOze_setPasswordStep1VC>(YPPasswordFlowForgotByCard), true);
}

// Must equal the size of cells_: a larger number would make the at() below throw for the extra
// row.
int ZodOze_ForgetDataVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 3; }

std::shared_ptr<ui::TableViewCell> ZodOze_ForgetDataVC::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& indexPath) {
    return cells_.at(static_cast<std::size_t>(indexPath.row));
}

ui::Float ZodOze_ForgetDataVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 50; }
