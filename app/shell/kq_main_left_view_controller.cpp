/*
 * Builds the hub page's table and turns the page's fields into cells. Loading fills the section
 * models before the table can ask for rows, then sets the counters to zero and subscribes to the
 * child notifications. On each reload a section model gives the fold state and the row heights,
 * row 0 becomes the card or a head, and later rows go to the detail builder, which passes the
 * query rows on. The cells read the fields at that moment, so a reply only has to change its field
 * and reload the table. Button and notification callbacks hold the page weakly and lock it on each
 * call.
 */
#include "app/shell/kq_main_left_view_controller.h"

#include <cinttypes>
#include <cmath>
#include <numbers>

#include "app/account/city_server.h"
#include "app/common/model_text.h"
#include "app/common/navigation_item_ex.h"
#include "app/shell/screen_openers.h"
#include "app/common/kq_e_code_view_controller.h"
#include "app/common/user_utils.h"
#include "app/notices/community_model.h"
#include "app/notices/notice_model.h"
#include "app/shell/hub/my_life_cells.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Color kTableBackground = ui::Color::rgb(240, 240, 240);

ui::Float screenWidth() { return ui::Screen::main().bounds().size.width; }

// The arguments must match the pattern's conversions, which the compiler can't check through a
// plain pointer. The result is cut at 63 bytes, since the buffer's last byte holds the terminator.
std::string format(const char* pattern, auto... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

}  // namespace

KQ_MainLeftViewController::KQ_MainLeftViewController() = default;

// The notification centre, the violation object and the picker may outlive the page, so each is
// cut loose here. Either object may never have been created, hence the null checks.
KQ_MainLeftViewController::~KQ_MainLeftViewController() {
    auto& centre = platform::NotificationCenter::defaultCenter();
    for (auto id : observers_) centre.removeObserver(id);
    if (ZKObject_) ZKObject_->setDelegate({});
    if (carPicker_) carPicker_->setDelegate({});
}

// --- Lifecycle ---

void KQ_MainLeftViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<KQ_MainLeftViewController>();
    UINavigationItemEx::setBackButtonOn(*this, me, [this] { back(); });
    const ui::Float statusBar = ui::Application::shared().statusBarFrame().size.height;
    // The strip is exactly as tall as the status bar; the table starts right below it.
    auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, screenWidth(), statusBar));
    strip->setBackgroundColor(kStripColor);
    view()->addSubview(strip);
    setTitle(std::string(kTitle));
    // The models must exist before buildTable makes this page the data source, because section and
    // row counts come from tmpArray_.
    buildSections();
    buildTable();
    userInfo_ = UserUtils::userInfo();
    notiUnreadCount_ = notiReplyCount_ = hotNewsPublishedCount_ = hotNewsCommentCount_ = "0";
    observeNotifications();
    requestChildren();
}

void KQ_MainLeftViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    refresh();
}

// Goes through viewIfLoaded, so that setting a title before the page is shown doesn't force the
// view to load.
void KQ_MainLeftViewController::setTitle(std::optional<std::string> title) {
    if (auto page = viewIfLoaded()) page->setBackgroundColor(ui::Color::white());
    KQ_BaseViewController::setTitle(std::move(title));
    UINavigationItemEx::setBackButtonOn(*this, sharedAs<KQ_MainLeftViewController>(), [this] { back(); });
}

void KQ_MainLeftViewController::buildSections() {
    // `unfold` counts the rows of an open section, its head included, so 1 means there is nothing
    // to open. `head` is the height of row 0 and `child` that of every later row. Notices, for
    // example, takes 45 points closed and 45 + 55 = 100 open.
    struct Row {
        const char* title;
        const char* image;
        const char* description;
        long unfold;
        ui::Float child;
        ui::Float head;
    };
    // The order must follow the Section enum, because the table's section number indexes the
    // models directly. The unfold numbers of Queries and Family are only starting values: the row
    // count method overwrites them.
    static constexpr Row kRows[kSectionCount] = {
        {nullptr, nullptr, nullptr, 1, 0, 65},
        {"我的通知", "tongzhi", nullptr, 2, 55, 45},
        {"我的爆料", "baoliao", nullptr, 2, 55, 45},
        {"我的小区", "my xiaoqu", nullptr, 3, 45, 45},
        {"我的钱包", "myqianbao", nullptr, 2, 85, 45},
        {"我的查询", "mychaxun", nullptr, 3, 45, 45},
        {"我的家人", "zinv", nullptr, 1, 65, 45},
        {"我的健康", "myhealth", "身体是革命的本钱", 1, 85, 45},
        {"我的出行", "mychuxing", nullptr, 1, 0, 45},
        {"我的办事", "banshi", "办事早知道", 1, 0, 45},
        {"设置", "shezhi", nullptr, 1, 0, 45},
    };
    // Emptied first, so that a second call replaces the sections and doesn't append eleven more.
    tmpArray_.clear();
    for (const Row& r : kRows) {
        // Turns a null pointer into an empty optional; building a std::string from null would be
        // undefined behaviour.
        auto text = [](const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; };
        tmpArray_.push_back(std::make_shared<MyLifeFrameModel>(text(r.title), text(r.description), r.unfold, r.child,
                                                               r.image ? ui::Image::named(r.image) : nullptr, r.head));
    }
}

void KQ_MainLeftViewController::buildTable() {
    const ui::Float statusBar = ui::Application::shared().statusBarFrame().size.height;
    const ui::Rect screen = ui::Screen::main().bounds();
    // Leaves out the status bar above and the 50-point tool bar below: on a 568-point screen with
    // a 20-point status bar the table is 568 - 50 - 20 = 498 points tall.
    tabView_ = std::make_shared<ui::TableView>(
        ui::Rect(0, statusBar, screen.size.width, screen.size.height - kToolBarHeight - statusBar),
        ui::TableViewStyle::Plain);
    auto background = std::make_shared<ui::View>(tabView_->bounds());
    background->setBackgroundColor(kTableBackground);
    tabView_->setBackgroundView(background);
    tabView_->setTableFooterView(std::make_shared<ui::View>());
    auto me = sharedAs<KQ_MainLeftViewController>();
    tabView_->setDataSource(me);
    tabView_->setDelegate(me);
    view()->addSubview(tabView_);
    // Created once and kept, unlike the other cells: queryCell hands out this same object on each
    // reload, so what has been written into it stays.
    CXIllegalCell_ = std::make_shared<MFSearchResultCell>();
}

// The observer ids are kept because the destructor needs them to unsubscribe. The blocks capture a
// weak pointer, so a subscription doesn't keep the page alive.
void KQ_MainLeftViewController::observeNotifications() {
    auto& centre = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<KQ_MainLeftViewController> weak = sharedAs<KQ_MainLeftViewController>();
    // The notification's content is not read; the list is simply requested again.
    observers_.push_back(centre.addObserver(this, kChildAddedNotification, [weak](const platform::Notification&) {
        if (auto me = weak.lock()) me->requestChildren();
    }));
    // This notification carries the children to show in its object. They replace the whole list
    // without a new request, and an empty list leaves the family section with just its head row.
    observers_.push_back(centre.addObserver(this, kChildDeletedNotification, [weak](const platform::Notification& n) {
        auto me = weak.lock();
        if (!me) return;
        me->childArray_.clear();
        for (const auto& item : n.object.items()) me->childArray_.push_back(ChildDataModel::initWithDictionary(item));
        me->reloadTable();
    }));
}

// Does nothing before the view is loaded, when there is no table yet.
void KQ_MainLeftViewController::reloadTable() {
    if (tabView_) tabView_->reloadData();
}

// --- Helpers other screens share ---

std::optional<std::string> KQ_MainLeftViewController::childIconName(const ChildDataModel& child) {
    // A rejected child's row has no icon (the children page shows one).
    if (platform::Value(child.approve_state).integerValue() == 2) return std::nullopt;
    // State 2 has already returned; for the other states the model decides whether there is a
    // picture.
    return child.statePictureName();
}

// --- Table ---

int KQ_MainLeftViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(tmpArray_.size());
}

// Also updates the model: the row numbers of Queries and Family follow the current data, so they
// are worked out again on each call. Queries has a head, the fund row and the violation row, plus
// a result row once there is a car. Two children give Family 2 + 1 = 3 rows. A folded section
// shows its head alone, whatever the number.
int KQ_MainLeftViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(tmpArray_.size())) return 0;
    auto& model = *tmpArray_[section];
    if (section == Queries) model.MLUnFoldNum = hasCars() ? 4 : 3;
    if (section == Family) model.MLUnFoldNum = static_cast<long>(childArray_.size()) + 1;
    return model.MLIsUnFold ? static_cast<int>(model.MLUnFoldNum) : 1;
}

// Unlike the row count, this does not tolerate an unknown section: at() throws std::out_of_range.
ui::Float KQ_MainLeftViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto& model = *tmpArray_.at(indexPath.section);
    return indexPath.row == 0 ? model.MLTitleHeight : model.MLChildHeight;
}

ui::Float KQ_MainLeftViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 10; }
ui::Float KQ_MainLeftViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0; }

// The view is clear, so the table's grey background shows through as a 10-point gap between
// sections.
std::shared_ptr<ui::View> KQ_MainLeftViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    auto gap = std::make_shared<ui::View>(ui::Rect(0, 0, screenWidth(), 10));
    gap->setBackgroundColor(ui::Color::clear());
    return gap;
}

std::shared_ptr<ui::TableViewCell> KQ_MainLeftViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.section == Card && indexPath.row == 0) {
        auto cell = std::make_shared<userIntroduceCell>();
        cell->MLNameLabel->setText(userInfo_.username.value_or(""));
        cell->MLMercustnoLabel->setText("Vimbo号：" + userInfo_.useraccount.value_or(""));
        const std::string path = userInfo_.extend3.value_or("");
        const auto placeholder = ui::Image::named("icon_default.png");
        // The server is asked for an address only when the record has a picture path. Without a
        // path, or when no address comes back, the placeholder is set directly; otherwise it is
        // handed over along with the address.
        if (auto address = path.empty() ? std::nullopt : CityServer::fileAddress(path))
            cell->MLHeadImageV->setImageWithURL(*address, placeholder);
        else
            cell->MLHeadImageV->setImage(placeholder);
        std::weak_ptr<KQ_MainLeftViewController> weak = sharedAs<KQ_MainLeftViewController>();
        cell->MLQRCodeImageV->addAction(
            [weak] {
                if (auto me = weak.lock()) me->push(std::make_shared<KQ_ECodeViewController>());
            },
            ui::ControlEvents::TouchUpInside);
        return cell;
    }
    if (indexPath.row == 0) return headCell(indexPath);
    return detailCell(tableView, indexPath);
}

// Builds a new cell on each call, so actions, hidden parts and the arrow's rotation can't carry
// over from another section or an earlier state.
std::shared_ptr<ui::TableViewCell> KQ_MainLeftViewController::headCell(const ui::IndexPath& indexPath) {
    const int section = indexPath.section;
    const auto& model = *tmpArray_.at(section);
    auto cell = std::make_shared<MyLifeHeadCell>();
    cell->MLTitleLabel->setText(model.MLTitle.value_or(""));
    cell->MLHeadImageV->setImage(model.MLTitleImage);
    cell->MLTipLabel->setText(model.MLDescription.value_or(""));
    std::weak_ptr<KQ_MainLeftViewController> weak = sharedAs<KQ_MainLeftViewController>();
    // Sets all four optional parts together, so each case has to decide on every one of them. The
    // order is tip text, fold arrow, add button, then the travel buttons.
    auto shown = [&](bool tip, bool arrow, bool add, bool go) {
        cell->MLTipLabel->setHidden(!tip);
        cell->MLARRowImage->setHidden(!arrow);
        cell->MLRightBtn->setHidden(!add);
        cell->setGoHidden(!go);
    };
    switch (section) {
    case Notices:
    case Posts:
    case Wallet:
    case Queries:
        shown(true, true, false, false);
        break;
    case Community:
        shown(true, true, false, false);
        setUpCommunityHead(*cell);
        break;
    case Family:
        // The arrow appears only when there are children to unfold, while the add button stays
        // available with an empty list.
        shown(false, !childArray_.empty(), true, false);
        cell->updateViewFrameWith(childArray_);
        cell->MLRightBtn->addAction(
            [weak] {
                if (auto me = weak.lock()) me->openAddChild();
            },
            ui::ControlEvents::TouchUpInside);
        break;
    case Travel:
        shown(true, false, false, true);
        cell->MLCarBtn->addAction(
            [weak] {
                if (auto me = weak.lock()) me->openCarCommute();
            },
            ui::ControlEvents::TouchUpInside);
        cell->MLBikeBtn->addAction(
            [weak] {
                if (auto me = weak.lock()) me->openBicycleMap();
            },
            ui::ControlEvents::TouchUpInside);
        break;
    default:  // health, affairs, settings
        shown(true, false, false, false);
        break;
    }
    // A quarter turn marks an open section. The new cell starts unrotated, so a folded one needs
    // no reset.
    if (model.MLIsUnFold) cell->MLARRowImage->setTransform(ui::AffineTransform::makeRotation(std::numbers::pi / 2));
    return cell;
}

// Lays two invisible controls over the community head, so that its title side folds the section
// and its tip side opens the community list. Without a named community the tip keeps the text
// headCell gave it and only turns grey.
void KQ_MainLeftViewController::setUpCommunityHead(MyLifeHeadCell& cell) {
    const bool named = commuModel_ && !commuModel_->community_name.empty();
    if (named) {
        cell.MLTipLabel->setText(commuModel_->community_name);
        cell.MLTipLabel->setTextColor(kCommunityNameColor);
    } else {
        cell.MLTipLabel->setTextColor(ui::Color::gray());
    }
    std::weak_ptr<KQ_MainLeftViewController> weak = sharedAs<KQ_MainLeftViewController>();
    auto content = cell.contentView();
    // Labelled for those who find controls by name (the console, readers).
    auto area = [&](int tag, const char* label, const ui::Rect& frame,
                    std::function<void(KQ_MainLeftViewController&)> action) {
        // The tag identifies a control already in place, so calling this twice for one cell
        // doesn't stack a second one on top.
        if (content->viewWithTag(tag)) return;
        auto control = std::make_shared<ui::Control>(frame);
        control->setBackgroundColor(ui::Color::clear());
        control->setTag(tag);
        control->setAccessibilityLabel(std::string(label));
        // The action is captured by value because the control outlives this call, while `area` and
        // its parameter do not.
        control->addAction(
            [weak, action] {
                if (auto me = weak.lock()) action(*me);
            },
            ui::ControlEvents::TouchUpInside);
        content->addSubview(control);
    };
    // Reaches from the left edge to the end of the title. Until a default community is known there
    // is nothing to unfold, and the tap is ignored.
    area(kCommunityFoldTag, "展开小区", ui::Rect(0, 0, cell.MLTitleLabel->frame().maxX(), 45), [](KQ_MainLeftViewController& me) {
        if (me.commuModel_) me.toggleSection(Community);
    });
    const ui::Rect tip = cell.MLTipLabel->frame();
    area(kCommunityListTag, "选择小区", ui::Rect(tip.minX(), 0, tip.maxX(), 45),
         [](KQ_MainLeftViewController& me) { me.openCommunityList(); });
}

std::shared_ptr<ui::TableViewCell> KQ_MainLeftViewController::detailCell(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    std::weak_ptr<KQ_MainLeftViewController> weak = sharedAs<KQ_MainLeftViewController>();
    // Adds an action to the button each time it is called. For reused cells it may therefore run
    // only when the cell is created, or one tap would run the action several times.
    auto on = [weak](const std::shared_ptr<ui::Button>& button, std::function<void(KQ_MainLeftViewController&)> action) {
        button->addAction(
            [weak, action] {
                if (auto me = weak.lock()) action(*me);
            },
            ui::ControlEvents::TouchUpInside);
    };
    const int section = indexPath.section, row = indexPath.row;
    if (section == Notices && row == 1) {
        auto cell = std::dynamic_pointer_cast<MyNotificationCountCell>(
            tableView.dequeueReusableCellWithIdentifier(MyNotificationCountCell::kIdentifier));
        if (!cell) {
            cell = std::make_shared<MyNotificationCountCell>();
            on(cell->replyCount(), [](KQ_MainLeftViewController& me) { me.openNotices(true); });
        }
        // Set on new and reused cells alike, since a reused one still shows the counts of an
        // earlier reload.
        cell->setUnreadNum(notiUnreadCount_);
        cell->setReplyNum(notiReplyCount_);
        return cell;
    }
    if (section == Posts && row == 1) {
        auto cell = std::dynamic_pointer_cast<MyHotNewsCountCell>(
            tableView.dequeueReusableCellWithIdentifier(MyHotNewsCountCell::kIdentifier));
        if (!cell) {
            cell = std::make_shared<MyHotNewsCountCell>();
            on(cell->commentCount(), [](KQ_MainLeftViewController& me) {
                auto& openers = ScreenOpeners::shared();
                me.push(ScreenOpeners::make(openers.hotNewsUnreadComments, "KQ_HotNewsUnreadCommentViewController"));
            });
        }
        cell->setPublishedNum(hotNewsPublishedCount_);
        cell->setCommentNum(hotNewsCommentCount_);
        return cell;
    }
    if (section == Community && row == 1) {
        auto cell = std::dynamic_pointer_cast<MyCommunityNotCell>(
            tableView.dequeueReusableCellWithIdentifier(MyCommunityNotCell::kIdentifier));
        if (!cell) cell = std::make_shared<MyCommunityNotCell>();
        cell->titleLabel->setText(notiModel_ ? notiModel_->subject : std::string("暂无公告"));
        return cell;
    }
    if (section == Community && row == 2) {
        auto cell = std::dynamic_pointer_cast<MyCommunityCell>(
            tableView.dequeueReusableCellWithIdentifier(MyCommunityCell::kIdentifier));
        if (!cell) {
            cell = std::make_shared<MyCommunityCell>();
            on(cell->jfBtn, [](KQ_MainLeftViewController& me) { me.communityShortcut(0); });
            on(cell->bmzxBtn, [](KQ_MainLeftViewController& me) { me.communityShortcut(1); });
            on(cell->wdljBtn, [](KQ_MainLeftViewController& me) { me.communityShortcut(2); });
        }
        return cell;
    }
    if (section == Wallet && row == 1) {
        // Made new each time and not dequeued, so the two button actions below can be added
        // without a check.
        auto cell = std::make_shared<MyWalletCell>();
        auto wallet = YPUserInfo::sharedYPUser();
        const auto balance = wallet->spendableBalance();
        // A balance that is not known yet is shown as zero.
        cell->MWAccountLabel->setText(WalletMoney::fixedText(balance.value_or(0)) + "元");
        cell->MWCardLabel->setText(format("%lu张", static_cast<unsigned long>(wallet->cardListArr().size())));
        on(cell->MWLeftBtn, [](KQ_MainLeftViewController& me) {
            me.push(ScreenOpeners::make(ScreenOpeners::shared().walletBalance, "ZodOze_BalanceVC"));
        });
        on(cell->MWRightBtn, [](KQ_MainLeftViewController& me) {
            me.push(ScreenOpeners::make(ScreenOpeners::shared().walletCards, "ZodOze_CardListVC"));
        });
        return cell;
    }
    if (section == Queries) return queryCell(indexPath);
    // Row 0 is the head, so row n shows child n - 1: with two children, row 2 reads
    // childArray_[1]. The upper bound keeps a row number from an older, longer list from reading
    // past the end.
    if (section == Family && row >= 1 && row <= static_cast<int>(childArray_.size())) {
        const auto& child = childArray_[row - 1];
        auto cell = std::make_shared<MyChildCell>();
        cell->name->setText(child.stu_name);
        cell->schoolName->setText(child.school_name);
        if (auto iconName = childIconName(child)) cell->headerImage->setImage(ui::Image::named(*iconName));
        return cell;
    }
    // The table needs a cell for any row it asks about, so a row that matches no case gets a blank
    // one.
    return std::make_shared<ui::TableViewCell>();
}

std::shared_ptr<ui::TableViewCell> KQ_MainLeftViewController::queryCell(const ui::IndexPath& indexPath) {
    if (indexPath.row == 1) {
        auto cell = std::make_shared<MyFundSearchCell>();
        cell->LeftImageView->setImage(ui::Image::named("gongjijin"));
        cell->TipLable->setText("公积金查询");
        // The latest balance received (see requestFund).
        cell->FundLable->setText(fundArray_.empty() ? std::string("添加")
                                                    : modelText(fundArray_.back(), "spmend") + "元");
        return cell;
    }
    if (indexPath.row == 2) {
        auto cell = std::make_shared<MyFundSearchCell>();
        cell->LeftImageView->setImage(ui::Image::named("weizhang"));
        cell->TipLable->setText("违章查询");
        cell->FundLable->setText("添加车辆");
        // Both conditions are needed: the list may hold cars while no current car is set, and the
        // plate is read from that object. If either is missing, the row keeps its "添加车辆" label.
        if (hasCars() && ZKCarObject_) {
            // Remembers the cell on screen that shows the plate. Each reload builds a new cell, so
            // the pointer has to be replaced here as well.
            CXIllegalSearchCell_ = cell;
            cell->FundLable->setHidden(true);
            cell->FundCarBtn->setHidden(false);
            cell->FundCarBtn->setTitle(ZKCarObject_->fullPlate(), ui::ControlState::Normal);
            std::weak_ptr<KQ_MainLeftViewController> weak = sharedAs<KQ_MainLeftViewController>();
            cell->FundCarBtn->addAction(
                [weak] {
                    if (auto me = weak.lock()) me->openCarPicker();
                },
                ui::ControlEvents::TouchUpInside);
            auto arrow = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 20, 13));
            arrow->setImage(ui::Image::named("mylife_jiantou"));
            // Placed by its centre, 30 points from the right edge: on a 320-point screen the
            // 20-point-wide arrow covers x 280 to 300. A centre of 23 is about the middle of the
            // 45-point row.
            arrow->setCenter({screenWidth() - 30, 23});
            cell->contentView()->addSubview(arrow);
        }
        return cell;
    }
    // Tests the same condition that makes the row count 4, so the shared result cell is handed out
    // only while its row exists.
    if (indexPath.row == 3 && hasCars()) return CXIllegalCell_;
    return std::make_shared<ui::TableViewCell>();
}
