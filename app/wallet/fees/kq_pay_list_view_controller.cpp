/*
 * Shows a house's open fees in three folding sections and takes a fee through payment. Each
 * section has its own entry in lists_, loaded_, open_ and generation_, filled page by page by
 * requestList. A tap on a pay button goes through payClicked to payOrder, which places the order,
 * and then to payVC, which opens the cashier. The outcome comes back through the cashier's
 * callback, wxpayFinish or finishLoadData, and they all end in payResult, which reloads a list and
 * reports the status for the reference kept in pendingRptUuid_.
 */
#include "app/wallet/fees/kq_pay_list_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/whole_number.h"
#include "app/wallet/fees/kq_consumption_records_view_controller.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/wallet_style.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/toast.h"
#include "platform/text/text_utils.h"

namespace {

using CommunityFeeRequests::FeeList;

constexpr const char* kPaymentVersion = "1.0.0.20150627_alpha";
constexpr const char* kProductName = "社区支付";

void showOutcome(bool paid) {
    if (paid)
        ui::ProgressHUD::showSuccess("支付成功");
    else
        ui::ProgressHUD::showError("支付失败");
}

// Ends the progress notice ("加载中"), never an outcome shown meanwhile.
void dismissProgress() {
    // payResult starts a list load right after an outcome is shown, so a reply can well arrive
    // while that message is still up. Only an indeterminate notice without an icon is taken down.
    if (!ui::ProgressHUD::isVisible()) return;
    const auto hud = ui::ProgressHUD::shared();
    if (hud && hud->mode() == ui::ProgressHUDMode::Indeterminate && hud->icon() == ui::ProgressHUDIcon::None)
        ui::ProgressHUD::dismiss();
}

// The section number doubles as the enum value. The cast checks nothing, so the section has to be
// within kSections before the call, as payClicked makes sure.
FeeList listOf(int section) { return static_cast<FeeList>(section); }

// A missing image counts as width 0, which leaves the fee text starting at 20.
ui::Float imageWidth(const char* name) {
    auto image = ui::Image::named(name);
    return image ? image->size().width : 0;
}

}  // namespace

void KQ_PayListViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_PayListViewController>();
    // The stored blocks below hold the screen weakly and do nothing once it is gone.
    std::weak_ptr<KQ_PayListViewController> weak = self;
    setTitle("缴费");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->conrecordClicked();
    }, std::string("缴费记录"));
    tableview_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, view()->bounds().width(), ui::Screen::main().bounds().height() - 64), ui::TableViewStyle::Grouped);
    tableview_->setBackgroundColor(WalletStyle::kBackground);
    tableview_->setTableFooterView(std::make_shared<ui::View>());
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);
    // The first section starts unfolded. payResult also reads these flags to choose the list it
    // reloads.
    open_ = {true, false, false};
    // The three loads run side by side and may finish in any order; each list has its own
    // generation, so they do not cancel one another.
    requestProperty(1, CommunityFeeRequests::kFeePageSize);
    requestWaterAEle(1, CommunityFeeRequests::kFeePageSize);
    requestCustom(1, CommunityFeeRequests::kFeePageSize);
    weChatReturns_.observe(self, [weak](const platform::Notification& notification) {
        if (auto screen = weak.lock()) screen->wxpayFinish(notification);
    });
}

void KQ_PayListViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Done at each appearance, not just on loading, so that the bar comes back after a screen that
    // hid it.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

// Loads one list from the given page and keeps asking for the next page until the list is
// complete, a page comes back empty or pagesAsked reaches the limit. The block holds the screen
// strongly until its reply is handled.
void KQ_PayListViewController::requestList(FeeList which, int page, int number, int pagesAsked) {
    const std::size_t i = index(which);
    // Only page 1 opens a new generation; later pages carry on with the current one. If page 2 of
    // generation 4 is under way when a reload makes it 5, the reply tagged 4 is dropped and cannot
    // add its rows to the new list.
    if (page == 1) ++generation_[i];
    const std::uint64_t generation = generation_[i];
    // Touches stay off for the whole chain of pages. A path that ends the load has to turn them on
    // again; the outdated reply below leaves that to the newer load.
    tableview_->setUserInteractionEnabled(false);
    auto self = sharedAs<KQ_PayListViewController>();
    const std::string community = cmodel_ ? cmodel_->community_id : std::string();
    const std::string house = cmodel_ ? cmodel_->community_house_id : std::string();
    CityServer::post(CommunityFeeRequests::feeList(which, community, house, page, number),
                     [self, which, i, page, number, pagesAsked, generation](std::optional<std::string> body) {
                         // Without a reply the rows already held stay, and so does the section's
                         // loaded_ flag.
                         if (!body) {
                             self->tableview_->setUserInteractionEnabled(true);
                             return;
                         }
                         dismissProgress();
                         if (generation != self->generation_[i]) return;  // a later load of page 1 holds the list
                         const auto reply = CommunityFeeRequests::readFeePage(body);
                         if (!reply) {
                             self->tableview_->setUserInteractionEnabled(true);
                             return;
                         }
                         // Cleared only after a readable page 1, so a failed reload keeps the old
                         // rows. If the new page is empty the list stays empty and the load ends
                         // at once.
                         if (page == 1) self->lists_[i].clear();
                         if (!reply->fees.empty()) {
                             self->addRows(which, reply->fees);
                             const bool more = static_cast<long long>(self->lists_[i].size()) < reply->totalPage;
                             // The cap bounds the number of requests in one load, whatever total
                             // the server names.
                             if (more && pagesAsked < kMaxPagesPerLoad) {
                                 // The next page returns here without going through endLoad, so
                                 // the table is not redrawn between pages.
                                 self->requestList(which, page + 1, number, pagesAsked + 1);
                                 return;
                             }
                         }
                         self->endLoad(which);
                     });
}

void KQ_PayListViewController::endLoad(FeeList which) {
    // Set only when a chain of pages has run to its end, not after a failure; payClicked relies on
    // this for the property list.
    loaded_[index(which)] = true;
    tableview_->setUserInteractionEnabled(true);
    tableview_->reloadData();
}

void KQ_PayListViewController::addRows(FeeList which, const std::vector<PayTodoModel>& rows) {
    auto& list = lists_[index(which)];
    list.insert(list.end(), rows.begin(), rows.end());
}

// Finds the fee from the button's place in the table at the moment of the tap: it climbs the
// superviews to the enclosing cell and asks the table for that cell's path. A button outside a
// cell, or a cell without a path, does nothing.
void KQ_PayListViewController::payClicked(ui::Button& button) {
    std::shared_ptr<ui::View> view = button.superview();
    while (view && !std::dynamic_pointer_cast<ui::TableViewCell>(view)) view = view->superview();
    auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(view);
    if (!cell) return;
    const auto path = tableview_->indexPathForCell(*cell);
    // Row 0 is the section's header, so fees start at row 1 and row 3 stands for list entry 2. The
    // list is checked again below because it may be shorter than the rows on show.
    if (!path || path->section < 0 || path->section >= kSections || path->row < 1) return;
    const auto& list = lists_[static_cast<std::size_t>(path->section)];
    if (static_cast<std::size_t>(path->row - 1) >= list.size()) return;
    const PayTodoModel fee = list[static_cast<std::size_t>(path->row - 1)];
    // Water and electricity cannot be paid while property fees are listed. The loaded_ test
    // matters as well: until the property list has once loaded to its end, its rows do not block
    // the payment.
    if (listOf(path->section) == FeeList::WaterAndElectricity && !lists_[0].empty() && loaded_[0]) {
        ui::ProgressHUD::showError(kWaterBlockedText);
        return;
    }
    // Shown before the request leaves; payOrder's reply handler takes it down.
    ui::ProgressHUD::show(std::string("加载中"));
    payOrder(fee);
}

void KQ_PayListViewController::payOrder(const PayTodoModel& fee) {
    auto self = sharedAs<KQ_PayListViewController>();
    // The form is built from the fee before this call returns, so the block needs only the screen.
    // The progress notice is ended first, which clears the way for a refusal message; no reply
    // ends silently.
    CityServer::post(CommunityFeeRequests::pay(fee), [self](std::optional<std::string> body) {
        dismissProgress();
        const auto order = CommunityFeeRequests::readPayOrder(body);
        switch (order.kind) {
        case CommunityFeeRequests::PayOrder::Kind::NoReply: return;
        case CommunityFeeRequests::PayOrder::Kind::Refused: ui::ProgressHUD::showError(order.message); return;
        case CommunityFeeRequests::PayOrder::Kind::Placed:
            self->payVC(order.rptUuid, order.reqJrnNo, order.acceptBizNo);
            return;
        }
    });
}

// Only the three references differ from one payment to the next; the rest is fixed text. No amount
// is among the parameters: prdPrice stays empty.
platform::Value KQ_PayListViewController::cashierParameters(const std::string& rptUuid, const std::string& reqJrnNo,
                                                            const std::string& acceptBizNo) {
    return platform::Value::object({
        {"rptUuid", rptUuid},
        {"userTokenNo", ""},
        {"acceptBizNo", acceptBizNo},
        {"reqJrnNo", reqJrnNo},
        {"userInfos", ""},
        {"version", kPaymentVersion},
        {"custId", "ios_test_custId"},
        {"custName", "ios_test_custName"},
        {"ccy", "CNY"},
        {"prdCode", ""},
        {"prdName", kProductName},
        {"prdDesc", "缴费"},
        {"prdPrice", ""},
        {"prdCount", ""},
        {"remark", ""},
        {"display", kProductName},
    });
}

void KQ_PayListViewController::payVC(const std::string& rptUuid, const std::string& reqJrnNo,
                                     const std::string& acceptBizNo) {
    // Without a payment reference the cashier is not opened, and a reference still waiting to be
    // reported is left in place.
    if (rptUuid.empty()) return;
    // Kept before the cashier opens, because payResult reads it whichever way the outcome comes
    // back.
    pendingRptUuid_ = rptUuid;
    const platform::Value parameters = cashierParameters(rptUuid, reqJrnNo, acceptBizNo);
    std::weak_ptr<KQ_PayListViewController> weak = sharedAs<KQ_PayListViewController>();
    // The cashier opens in a later turn of the main loop, with the parameters copied into the
    // block. The weak reference means that it does not open if the screen has gone by then.
    platform::RunLoop::main().post([weak, parameters] {
        auto screen = weak.lock();
        if (!screen) return;
        // Code 1 alone counts as paid; any other code is shown and reported as not paid. If the
        // screen is gone when the callback runs, nothing is shown or reported from here.
        RuvoPayment::doPayment(screen, WalletPaymentReturn::weChatAppId(), parameters,
                               [weak](const std::string& /*message*/, int code) {
                                   auto page = weak.lock();
                                   if (!page) return;
                                   // The cashier's word is only reported: the server asks the gateway.
                                   const bool paid = code == 1;
                                   showOutcome(paid);
                                   page->payResult(paid ? CommunityFeeRequests::kPaidStatus
                                                        : CommunityFeeRequests::kNotPaidStatus);
                               });
    });
}

// Reloads the first unfolded section and then reports the status. With only the second and third
// open it is the water and electricity list; with none open it is the custom list.
void KQ_PayListViewController::payResult(const std::string& status) {
    const FeeList reload = open_[0] ? FeeList::Property : open_[1] ? FeeList::WaterAndElectricity : FeeList::Custom;
    requestList(reload, 1, CommunityFeeRequests::kFeePageSize);
    // The reload above happens in any case; the report needs a reference. After an answered report
    // the reference is empty, so a further call only reloads.
    if (pendingRptUuid_.empty()) return;
    auto self = sharedAs<KQ_PayListViewController>();
    CityServer::post(CommunityFeeRequests::payCallBack(pendingRptUuid_, status), [self](std::optional<std::string> body) {
        // Unanswered, the reference stays and goes with the next report.
        if (body) self->pendingRptUuid_.clear();
    });
}

void KQ_PayListViewController::wxpayFinish(const platform::Notification& notification) {
    // Popping the shown screen may release the last other owner of this one, so it is held here
    // until the outcome has been shown and reported.
    auto keep = sharedAs<KQ_PayListViewController>();
    WalletPaymentReturn::popShownScreen();
    const bool paid = WalletPaymentReturn::paid(notification);
    showOutcome(paid);
    payResult(paid ? CommunityFeeRequests::kPaidStatus : CommunityFeeRequests::kNotPaidStatus);
}

void KQ_PayListViewController::conrecordClicked() {
    auto history = std::make_shared<KQ_ConsumptionRecordsViewController>();
    // The house has to be set before the push, since the history screen reads it for its first
    // load.
    history->setCmodel(cmodel_);
    if (auto navigation = navigationController()) navigation->pushViewController(history, true);
}

void KQ_PayListViewController::finishLoadData(std::optional<std::string> data, int /*action*/) {
    // The activity view comes down before any branch, so each outcome ends the waiting state.
    WalletStyle::hideActivity(view());
    if (!data) {
        payResult(CommunityFeeRequests::kNotPaidStatus);
        ui::Toast::show(kNoReplyToast, view());
        return;
    }
    // A body that is not JSON becomes an empty value, so the two lookups below run on it without a
    // branch of their own.
    const auto reply = platform::Value::parseJSON(*data).value_or(platform::Value());
    const std::string message = reply["data"].stringValue();
    if (wholeNumber(reply["flag"]) != 1) {
        payResult(CommunityFeeRequests::kNotPaidStatus);
        ui::Toast::show(message, view());
        return;
    }
    payResult(CommunityFeeRequests::kPaidStatus);
    auto navigation = navigationController();
    if (navigation) {
        navigation->setNavigationBarHidden(false, false);
        // Goes back to the first screen of this class found from the bottom of the stack, dropping
        // whatever lies above it.
        for (const auto& screen : navigation->viewControllers())
            if (std::dynamic_pointer_cast<KQ_PayListViewController>(screen)) {
                navigation->popToViewController(screen, true);
                return;
            }
    }
    ui::AlertView::create(std::string("提示"), message, {}, std::string("OK"))->show();
    payResult(CommunityFeeRequests::kNotPaidStatus);
}

// --- Table ---

int KQ_PayListViewController::numberOfSectionsInTableView(ui::TableView&) { return kSections; }

// A folded section is its header alone. An unfolded one has at least one more row, for the empty
// text: no fees give 2 rows, five fees give 6.
int KQ_PayListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= kSections) return 0;
    const auto i = static_cast<std::size_t>(section);
    if (!open_[i]) return 1;
    return 1 + std::max<int>(1, static_cast<int>(lists_[i].size()));
}

// Has to match the row counts above: row 0 is the header, an empty list has the single row with
// its text, and row n is fee n - 1.
std::shared_ptr<ui::TableViewCell> KQ_PayListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
    if (path.row == 0) return headerCell(table, path.section);
    const auto& list = lists_[static_cast<std::size_t>(path.section)];
    if (list.empty()) return emptyCell(table, path.section);
    return feeCell(table, list[static_cast<std::size_t>(path.row - 1)]);
}

std::shared_ptr<ui::TableViewCell> KQ_PayListViewController::headerCell(ui::TableView& table, int section) {
    const Section& s = kSectionTable[static_cast<std::size_t>(section)];
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "header");
    const ui::Float width = table.bounds().width();
    auto image = ui::Image::named(s.image);
    // Without an image the size is zero, so the picture takes no room and the label starts at x
    // 20. With an image 24 wide it starts at 44, and the picture is centred in the row's height.
    const ui::Size size = image ? image->size() : ui::Size(0, 0);
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(10, (kHeaderRowHeight - size.height) / 2, size.width, size.height));
    picture->setImage(image);
    cell->contentView()->addSubview(picture);
    const ui::Float x = 10 + size.width + 10;
    auto label = WalletStyle::label(ui::Rect(x, 0, width - 10 - x, kHeaderRowHeight), s.header, 16, ui::Color::black());
    cell->contentView()->addSubview(label);
    return cell;
}

std::shared_ptr<ui::TableViewCell> KQ_PayListViewController::feeCell(ui::TableView&, const PayTodoModel& fee) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "fee");
    const ui::Float screen = ui::Screen::main().bounds().width();
    // The same sum as the header's label position, 10 + width + 10, so fee texts line up with the
    // first section's title. That section's image sets the indent for the fees of all three.
    const ui::Float x = imageWidth(kSectionTable[0].image) + 20;
    auto text = WalletStyle::label(ui::Rect(x, 5, screen - 60 - x, 40),
                                   platform::formatWithObjects("%@的%@为%@", {fee.payment_title, fee.payment_type_name,
                                                                              fee.payment_tx_amt}),
                                   16, ui::Color::black());
    text->setNumberOfLines(2);
    cell->contentView()->addSubview(text);
    cell->contentView()->addSubview(
        WalletStyle::label(ui::Rect(x, 45, screen - 60 - x, 20), fee.payment_create_time, 14, ui::Color::gray()));
    // The button takes the last 60 points, 10 of them as margin. With a screen 375 wide and x at
    // 44 the text is 271 wide and ends at 315, where the button begins.
    auto button = std::make_shared<ui::Button>(ui::Rect(screen - 60, 18, 50, 25));
    button->setTitle("缴费", ui::ControlState::Normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFont(13));
    button->setBackgroundColor(WalletStyle::kAccent);
    button->layer().setCornerRadius(3);
    // The screen owns the table and, through its cells, this button, so a strong reference in the
    // block would form a cycle.
    std::weak_ptr<KQ_PayListViewController> weak = sharedAs<KQ_PayListViewController>();
    button->addTarget(sharedAs<KQ_PayListViewController>(), [weak](ui::Control& control) {
        // The cast holds because the block is registered on this button alone; payClicked needs
        // the button itself to find its row.
        if (auto screen = weak.lock()) screen->payClicked(static_cast<ui::Button&>(control));
    }, ui::ControlEvents::TouchUpInside);
    cell->contentView()->addSubview(button);
    return cell;
}

// Chosen by the list being empty, not by loaded_, so an unfolded section also shows this text
// before its first page arrives.
std::shared_ptr<ui::TableViewCell> KQ_PayListViewController::emptyCell(ui::TableView& table, int section) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "empty");
    auto label = WalletStyle::label(ui::Rect(10, 0, table.bounds().width() - 20, 60),
                                    kSectionTable[static_cast<std::size_t>(section)].emptyText, 16, ui::Color::black());
    label->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView()->addSubview(label);
    return cell;
}

// The empty text's row is as high as a fee row.
ui::Float KQ_PayListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    return path.row == 0 ? kHeaderRowHeight : kFeeRowHeight;
}
ui::Float KQ_PayListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0.1; }
ui::Float KQ_PayListViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 10; }

// Only a header row folds or unfolds its section; a tap on a fee row just loses its highlight. The
// other flags are left alone, so several sections can be open together.
void KQ_PayListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (path.row != 0 || path.section < 0 || path.section >= kSections) return;
    auto& open = open_[static_cast<std::size_t>(path.section)];
    open = !open;
    // The row count depends on the flag just changed, so the table has to ask for it again.
    table.reloadData();
}
