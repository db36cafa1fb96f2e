/*
 * Shows the activities as a plain table and opens the page of the tapped one. viewDidLoad builds
 * the table and then starts the request; the answer replaces dataArray_, which the table's
 * callbacks read by row number, and reloads the table. A tap combines the row's record with the
 * user's token into an address and hands it to the web-module opener.
 */
#include "app/life/discover/kq_found_activity_controller.h"

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "app/life/discover/kq_found_activity_cell.h"
#include "app/life/school/school_replies.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

// Cuts trailing slashes, since the path added in loadData begins with one. The empty test comes
// first because back() on an empty string is undefined.
std::string webServerBase() {
    std::string base = platform::Settings::shared().string("webServerBase");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

void KQ_FoundActivityController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string("发现"));
    auto me = sharedAs<KQ_FoundActivityController>();
    // A strong pointer in the back action could keep the page alive through its own button, so the
    // action holds a weak one and locks it at each tap.
    std::weak_ptr<KQ_FoundActivityController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        auto page = weak.lock();
        if (!page) return;
        if (auto navigation = page->navigationController()) navigation->popViewController(true);
    });
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect screen = ui::Screen::main().bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64),
                                                 ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    // Must come before any row is asked for: the cell method uses the dequeued cell without a null
    // check and casts it to this class.
    tableView_->registerClass<KQ_FoundActivityCell>(KQ_FoundActivityCell::kReuseIdentifier);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
    // Comes last because the answer reloads tableView_, which has to exist by then.
    loadData();
}

void KQ_FoundActivityController::loadData() {
    CityForm form;
    form.addSecret("userToken", UserUtils::userInfo().token.value_or(""));
    std::weak_ptr<KQ_FoundActivityController> weak = sharedAs<KQ_FoundActivityController>();
    CityServer::post(webServerBase() + "/web/servlet/salespromotion/getSalesList", form,
                     [weak](std::optional<std::string> body) {
                         // The answer may come after the page is gone. In that case, or without a
                         // body, nothing is touched.
                         auto me = weak.lock();
                         if (!me || !body) return;
                         platform::logInfo("ActivityResponseString=" + *body);
                         // A body that is no JSON object leaves the present records in place,
                         // while an object without a "data" array replaces them with an empty
                         // list.
                         if (auto list = ActivityReplies::readList(*body)) me->dataArray_ = std::move(*list);
                         me->tableView_->reloadData();
                     });
}

int KQ_FoundActivityController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataArray_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_FoundActivityController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<KQ_FoundActivityCell>(
        tableView.dequeueReusableCellWithIdentifier(KQ_FoundActivityCell::kReuseIdentifier));
    const auto& activity = dataArray_.at(static_cast<std::size_t>(indexPath.row));
    cell->KQTimeLabel()->setText("活动时间:" + activity.stime);
    // Cells are reused, so both branches set a picture; otherwise a row without a loadable address
    // would keep the picture of the row shown in that cell before.
    const auto placeholder = ui::Image::named("discover_pic1");
    if (auto picture = loadableAddress(activity.logourl))
        cell->KQHeadImageV()->setImageWithURL(*picture, placeholder);
    else
        cell->KQHeadImageV()->setImage(placeholder);
    cell->KQTitleLabel()->setText(activity.name);
    return cell;
}

ui::Float KQ_FoundActivityController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 100;
}

ui::Float KQ_FoundActivityController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 20; }

// The view's height of 20 repeats the value of tableViewHeightForHeaderInSection; change the two
// together.
std::shared_ptr<ui::View> KQ_FoundActivityController::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.frame().width(), 20));
    header->setBackgroundColor(ui::Color::clear());
    return header;
}

void KQ_FoundActivityController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    // The negative test is needed before the cast, which would turn -1 into a huge index, and
    // operator[] below checks nothing itself.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataArray_.size()) return;
    const auto address = ActivityReplies::pageAddress(dataArray_[static_cast<std::size_t>(indexPath.row)],
                                                      UserUtils::userInfo().token.value_or(""), webServerBase());
    if (!address) return;
    auto page = ScreenOpeners::make(ScreenOpeners::shared().webModule, "WebModlesVC",
                                    ScreenOpeners::WebModule{*address, std::string("发现")});
    auto navigation = navigationController();
    // Without a made page or a navigation controller the tap only clears the selection.
    if (page && navigation) navigation->pushViewController(page, true);
}
