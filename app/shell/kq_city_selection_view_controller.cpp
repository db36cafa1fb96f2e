/*
 * Lists the regions to choose from, writes the choice to the user defaults and sends it to the web
 * server. initView loads both lists, and the table callbacks read them by section and row. A tap
 * on a served row and the back button both go through storeRegion and then postRegion, whose
 * answer arrives in finishLoadData under kRegionAction. A tap waits for that answer behind an
 * activity indicator, while the back button leaves at once, so the reply code has to cope with a
 * screen that has already gone.
 */
#include "app/shell/kq_city_selection_view_controller.h"

#include "app/common/data_access.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "platform/bundle/localization.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"
#include "platform/value/value.h"

namespace {

constexpr ui::Float kBarsHeight = 44 + 20;  // navigation bar and status bar
constexpr ui::Rect kNameFrame{15, 0, 90, 44};
constexpr ui::Float kNameFontSize = 14;
constexpr ui::Float kCheckRightMargin = 20;

}  // namespace

KQ_CitySelectionViewController::KQ_CitySelectionViewController() = default;
KQ_CitySelectionViewController::~KQ_CitySelectionViewController() = default;

// --- The region post ---

std::string KQ_CitySelectionViewController::regionInfoURL() {
    return platform::Settings::shared().string(kWebServerSetting) + std::string(kRegionInfoPath);
}

std::string KQ_CitySelectionViewController::regionInfoBody(const std::string& userAccount, const std::string& code) {
    // Each value is escaped on its own before joining, so an & or = inside it cannot be read as a
    // separator: the account a&b goes out as a%26b and Region stays a separate field.
    return "userAccount=" + platform::escapeFormValue(userAccount) + "&Region=" + platform::escapeFormValue(code);
}

void KQ_CitySelectionViewController::storeRegion(const areaModel& region) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(kCodeKey, region.areaNumber);
    defaults.setString(kNameKey, region.area);
}

void KQ_CitySelectionViewController::postRegion(const areaModel& region) {
    const std::string url = regionInfoURL();
    const std::string account = UserUtils::userInfo().useraccount.value_or(std::string());
    const std::string body = regionInfoBody(account, region.areaNumber);
    platform::logInfo("url=" + url + "    areaparam=" + body);
    auto me = sharedAs<KQ_CitySelectionViewController>();
    DataAccess::instance().getDataWithURL(url, body, me, kRegionAction);
}

// --- Lifecycle ---

void KQ_CitySelectionViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initView();
}

void KQ_CitySelectionViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void KQ_CitySelectionViewController::initView() {
    setTitle("切换地区");
    auto me = sharedAs<KQ_CitySelectionViewController>();
    // The handler holds the screen weakly: the button belongs to this screen's own navigation
    // item, and a strong pointer in it would make the screen keep itself alive.
    std::weak_ptr<KQ_CitySelectionViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->didTapNaviBack();
    });

    // A second call reuses the table made by the first and goes on to reload the two lists. The
    // height is the screen's minus both bars, so a 667-point screen gives a table of 603.
    if (!tableview_) {
        const ui::Float width = view()->bounds().width();
        tableview_ = std::make_shared<ui::TableView>(
            ui::Rect(0, 0, width, ui::Screen::main().bounds().height() - kBarsHeight), ui::TableViewStyle::Grouped);
        tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
        tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        tableview_->setSectionFooterHeight(0);
        tableview_->setBackgroundColor(kTableBackground);
    }
    view()->addSubview(tableview_);

    distributionArray_ = areaModel::areaLoadDistributionArea();
    developerArray_ = areaModel::areaLoadDeveloperArea();
}

// --- Table ---

int KQ_CitySelectionViewController::numberOfSectionsInTableView(ui::TableView& /*tableView*/) { return 2; }

int KQ_CitySelectionViewController::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, int section) {
    if (section == 0) return static_cast<int>(distributionArray_.size());
    if (section == 1) return static_cast<int>(developerArray_.size());
    return 0;
}

std::shared_ptr<ui::TableViewCell> KQ_CitySelectionViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Every row has its own identifier, so a reused cell already carries the right name and is
    // returned untouched. The section is the single last digit, which keeps the strings distinct:
    // row 1 of section 1 gives 11, while row 11 of section 0 gives 110.
    const std::string identifier = std::to_string(indexPath.row) + std::to_string(indexPath.section);
    if (auto cell = tableView.dequeueReusableCellWithIdentifier(identifier)) return cell;

    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);

    const auto& list = indexPath.section == 0 ? distributionArray_ : developerArray_;
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= list.size()) return cell;
    const areaModel& region = list[static_cast<std::size_t>(indexPath.row)];

    auto name = std::make_shared<ui::Label>(kNameFrame);
    name->setTextAlignment(ui::TextAlignment::Left);
    name->setFont(ui::Font::systemFont(kNameFontSize));
    name->setTextColor(ui::Color::black());
    name->setBackgroundColor(ui::Color::clear());
    name->setText(region.area);
    cell->contentView()->addSubview(name);

    if (indexPath.section == 0) {
        // Only served regions can carry the check mark. It goes to the row whose name equals the
        // stored one, so with nothing stored no row shows it.
        auto stored = platform::UserDefaults::standard().stringForKey(kNameKey);
        if (stored && *stored == region.area) {
            auto check = std::make_shared<ui::ImageView>(ui::Image::named(kCheckImage));
            const ui::Size size = check->frame().size;
            // Right-aligned and centred in the row: for a 20 by 20 image on a page 375 wide, x is
            // 375 - 20 - 20 = 335 and y is (44 - 20) / 2 = 12.
            check->setFrame(ui::Rect(view()->bounds().width() - size.width - kCheckRightMargin,
                                     (kRowHeight - size.height) / 2, size.width, size.height));
            cell->contentView()->addSubview(check);
        }
    }
    return cell;
}

ui::Float KQ_CitySelectionViewController::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                           const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}

ui::Float KQ_CitySelectionViewController::tableViewHeightForHeaderInSection(ui::TableView& /*tableView*/,
                                                                            int /*section*/) {
    return kHeaderHeight;
}

void KQ_CitySelectionViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.section == 0) {
        if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= distributionArray_.size()) return;
        const areaModel region = distributionArray_[static_cast<std::size_t>(indexPath.row)];
        // The indicator goes up before the post so that finishLoadData has it to take down. The
        // choice is stored before the server answers, and a refusal leaves it stored.
        showActivityToast();
        storeRegion(region);
        postRegion(region);
    } else if (indexPath.section == 1) {
        ui::AlertView::create("Vimbo", platform::localizedString("该城市正在建设中，敬请期待！"), {},
                              platform::localizedString("朕知道了"))
            ->show();
    }
}

// --- Leaving ---

void KQ_CitySelectionViewController::didTapNaviBack() {
    // The first served entry stands for the whole city, so the order of the list matters. With an
    // empty list nothing is stored or posted, but the screen still goes back.
    if (!distributionArray_.empty()) {
        const areaModel city = distributionArray_.front();
        storeRegion(city);
        postRegion(city);
    }
    // Popping may drop the last owner of this screen while the back button is
    // still delivering its touch: keep the screen until the event is done.
    auto keep = sharedAs<KQ_CitySelectionViewController>();
    if (auto navigation = navigationController()) navigation->popViewController(true);
    if (keep) platform::RunLoop::main().post([keep] {});
}

// --- The reply ---

void KQ_CitySelectionViewController::finishLoadData(std::optional<std::string> data, int action) {
    if (action != kRegionAction) return;
    // Comes before the check below, so the indicator is taken down for a late or failed reply as
    // well.
    hideActivityToast();
    platform::logInfo("region reply: " + (data ? *data : std::string("(null)")));
    // A late reply (after the back button, or after an earlier reply already
    // took the screen away) shows nothing.
    if (!isShownOnTop()) return;

    std::optional<platform::Value> reply = data ? platform::Value::parseJSON(*data) : std::nullopt;
    // Only the text 1 counts as acceptance. A missing body, text that is not JSON or a numeric
    // flag such as {"flag":1} ends in the failure toast, and the page stays open for another try.
    const bool accepted = reply && (*reply)["flag"].isString() && (*reply)["flag"].text() == "1";
    if (accepted) {
        // Used without a null check because isShownOnTop has just found the controller.
        navigationController()->popViewController(true);
    } else {
        ui::Toast::show(platform::localizedString("选择地区失败"), view());
    }
}

// --- Helpers ---

void KQ_CitySelectionViewController::showActivityToast() {
    // One indicator at a time: replacing the pointer while the first is still up would leave that
    // one with nobody to hide it.
    if (activityToast_ && activityToast_->isShown()) return;
    // An activity indicator over the page; it takes the page's touches, so
    // no second choice starts while one is on its way.
    activityToast_ = ui::ProgressHUD::showHUDAddedTo(view(), true);
    activityToast_->setRemoveFromSuperViewOnHide(true);
}

void KQ_CitySelectionViewController::hideActivityToast() {
    if (!activityToast_) return;
    activityToast_->hideAnimated(true);
    activityToast_.reset();
}

bool KQ_CitySelectionViewController::isShownOnTop() const {
    auto navigation = navigationController();
    // viewIfLoaded answers without loading the view as a side effect. Being top of the stack is
    // not enough, since the stack itself may be off screen; the page must also be in a window.
    auto page = viewIfLoaded();
    return navigation && navigation->topViewController().get() == this && page && page->window();
}
