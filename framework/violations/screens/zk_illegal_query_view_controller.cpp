/*
 * Loads the current account's cars, gets a violation result for each plate and shows them as table
 * rows. viewWillAppear builds or re-attaches the views and starts a load; a detached thread fills
 * a fresh vector of rows and posts it to the main run loop, where loaded() puts it into rows_. The
 * table callbacks, the detail button and row deletion all read rows_, which the thread never
 * touches. The generation counter ties posted rows to the load that asked for them. viewDidLoad
 * must run first, since the later layout uses its sizes.
 */
#include "framework/violations/screens/zk_illegal_query_view_controller.h"

#include <algorithm>
#include <thread>

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/violations/screens/screen_style.h"
#include "framework/violations/screens/violation_card.h"
#include "framework/violations/screens/zk_edit_car_view_controller.h"
#include "framework/violations/screens/zk_illegal_detail_view_controller.h"
#include "framework/violations/zk_illegal_server_object.h"
#include "framework/violations/zk_violation_stores.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

// Gives text on a clear background, so the bar, card or circle it is added to shows through.
std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const std::string& text, const char* colour, double size,
                                     ui::TextAlignment alignment = ui::TextAlignment::Left) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(hex(colour));
    label->setFont(ui::Font::systemFont(size));
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}

}  // namespace

ZKIllegalQueryViewController::~ZKIllegalQueryViewController() = default;

void ZKIllegalQueryViewController::viewDidLoad() {
    view()->setBackgroundColor(hex(zk::violations::kBackground));
    sW_ = ZKSharedLocalObject::getScaleForViewWidth();
    sH_ = ZKSharedLocalObject::getScaleForViewHeight();
    const double width = view()->bounds().width();
    margin_ = 16 * sW_;
    pictureSize_ = 100 * sW_;
    buttonHeight_ = 36 * sH_;
    // Three margins are taken off: left, right and between the two buttons. At width 320 and scale
    // 1 this is (320 - 48) / 2 = 136, so the buttons start at 16 and 168 and the second one ends
    // at 304, one margin from the edge.
    halfButton_ = (width - 3 * margin_) / 2;
    gap_ = 20 * sH_;
    inset_ = 12 * sW_;
    // The width left for three circles once the screen margins, the card's insets and two gaps of
    // 12 are gone. At width 320 and scale 1 it is (320 - 32 - 24 - 24) / 3 = 80.
    circle_ = (width - 2 * margin_ - 2 * inset_ - 24 * sW_) / 3;
    // The circles start 70 below the card's top, so at scale 1 the 88 covers that offset and 18
    // below them. A circle of 80 gives a card of 168.
    cardHeight_ = (circle_ + 88) * sH_;
}

void ZKIllegalQueryViewController::viewWillAppear(bool animated) {
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, animated);
        navigation->setToolbarHidden(true, animated);
    }
    // The bar and table are set up before any load starts, because both the logged-out branch and
    // getIllegalInfoThread use tableView_ straight away. The two calls also put back a table that
    // the empty state had removed.
    createNaviBar();
    createIllegalTableView();
    const double height = view()->bounds().height();
    const double y = height - buttonHeight_ - gap_;
    // Both buttons are made together, so testing the first covers the pair. They are added to the
    // view again below on every appearance, since viewWillDisappear takes them off.
    if (!addButton_) {
        addButton_ = createButton("添加车辆", ui::Rect(margin_, y, halfButton_, buttonHeight_));
        addButton_->addTarget(sharedAs<ZKIllegalQueryViewController>(), [this] { addCarBtnAction(); },
                              ui::ControlEvents::TouchUpInside);
        deleteButton_ = createButton("删除车辆", ui::Rect(2 * margin_ + halfButton_, y, halfButton_, buttonHeight_));
        deleteButton_->addTarget(sharedAs<ZKIllegalQueryViewController>(), [this] { delCarBtnAction(); },
                                 ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(addButton_);
    view()->addSubview(deleteButton_);
    if (ZKUserLocalObject::getUserLoginState()) {
        // The wait views go up before the load starts. An account with no cars is finished inside
        // getIllegalInfoThread, which takes them down again; in the opposite order they would stay
        // on screen.
        StartWaitAction();
        getIllegalInfoThread();
    } else {
        rows_.clear();
        tableView_->reloadData();
        updateDefaultView(0);
    }
}

// Hands the navigation bar back to the next screen and ends delete mode. Taking off all three
// buttons, the finish button included, lets the next appearance start with just the add and delete
// buttons.
void ZKIllegalQueryViewController::viewWillDisappear(bool animated) {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->setToolbarHidden(true, animated);
    }
    if (tableView_) tableView_->setEditing(false, false);
    for (const auto& button : {addButton_, deleteButton_, finishButton_})
        if (button) button->removeFromSuperview();
}

void ZKIllegalQueryViewController::createNaviBar() {
    if (!bar_) {
        const double width = view()->bounds().width();
        // The bar is 64 high, and its title and back button start at 20, leaving the top strip to
        // the status bar. The table and the wait view start at the same 64.
        bar_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 64));
        bar_->setBackgroundColor(hex(ZKSharedLocalObject::getNaviBackGroundHexColor().c_str()));
        bar_->addSubview(makeLabel(ui::Rect(0, 20, width, 44), kTitle, "ffffff", 18, ui::TextAlignment::Center));
        auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
        back->setFrame(ui::Rect(0, 20, 48, 44));
        back->setImage(zk::violations::frameworkImage("ZKBtn_backIcon"), ui::ControlState::Normal);
        back->addTarget(sharedAs<ZKIllegalQueryViewController>(), [this] { backBtnAction(); },
                        ui::ControlEvents::TouchUpInside);
        bar_->addSubview(back);
    }
    view()->addSubview(bar_);
}

void ZKIllegalQueryViewController::backBtnAction() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void ZKIllegalQueryViewController::createIllegalTableView() {
    if (!tableView_) {
        const ui::Rect bounds = view()->bounds();
        // The table ends one gap above the buttons. At height 568 and scale 1 it is 568 - 36 - 40
        // - 64 = 428 high and ends at 492, while the buttons start at 512.
        tableView_ = std::make_shared<ui::TableView>(
            ui::Rect(0, 64, bounds.width(), bounds.height() - buttonHeight_ - 2 * gap_ - 64), ui::TableViewStyle::Grouped);
        tableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
        tableView_->setBackgroundColor(hex(zk::violations::kBackground));
        tableView_->setSeparatorColor(ui::Color::clear());
        tableView_->registerCellFactory(kReuseIdentifier, [](const std::string& identifier) {
            return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
        });
        auto me = sharedAs<ZKIllegalQueryViewController>();
        tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    }
    // Index 0 keeps the table beneath the bar, the buttons and the wait views, also when it comes
    // back after the empty state.
    view()->insertSubview(tableView_, 0);
}

std::shared_ptr<ui::Button> ZKIllegalQueryViewController::createButton(const char* title, const ui::Rect& frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(hex("ffffff"));
    button->setTitle(std::string(title), ui::ControlState::Normal);
    button->setTitleColor(hex("595959"), ui::ControlState::Normal);
    button->setTitleColor(hex("313131"), ui::ControlState::Highlighted);
    button->titleLabel()->setFont(ui::Font::systemFont(22 * sH_));
    return button;
}

// The edit screen is kept for later use and reports nothing back. A car added there shows up
// because returning runs viewWillAppear, which reads the account's list again.
void ZKIllegalQueryViewController::addCarBtnAction() {
    if (!editCar_) editCar_ = std::make_shared<ZKEditCarViewController>();
    zk::violations::open(*this, editCar_);
}

// Puts the table into delete mode and replaces the two half-width buttons with one full-width
// finish button. finishBtnAction undoes exactly this, and viewWillDisappear covers leaving the
// screen without pressing it.
void ZKIllegalQueryViewController::delCarBtnAction() {
    tableView_->setEditing(true, true);
    addButton_->removeFromSuperview();
    deleteButton_->removeFromSuperview();
    if (!finishButton_) {
        finishButton_ = createButton("完成", ui::Rect(margin_, view()->bounds().height() - buttonHeight_ - gap_,
                                                     view()->bounds().width() - 2 * margin_, buttonHeight_));
        finishButton_->addTarget(sharedAs<ZKIllegalQueryViewController>(), [this] { finishBtnAction(); },
                                 ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(finishButton_);
}

void ZKIllegalQueryViewController::finishBtnAction() {
    tableView_->setEditing(false, true);
    finishButton_->removeFromSuperview();
    view()->addSubview(addButton_);
    view()->addSubview(deleteButton_);
}

void ZKIllegalQueryViewController::StartWaitAction() {
    const ui::Rect bounds = view()->bounds();
    if (!waitView_) {
        // Starting at 64 leaves the bar uncovered, so the back button still works during a load.
        waitView_ = std::make_shared<ui::View>(ui::Rect(0, 64, bounds.width(), bounds.height()));
        waitView_->setBackgroundColor(ui::Color::gray().withAlpha(0.5));
        // The recogniser belongs to waitView_, which this screen owns, so a shared pointer in the
        // handler would form a cycle and keep the screen alive. A tap only hides the wait views:
        // the load goes on and its rows are still applied.
        std::weak_ptr<ZKIllegalQueryViewController> weak = sharedAs<ZKIllegalQueryViewController>();
        waitView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto me = weak.lock()) me->stopWaitAction();
        }));
        indicator_ = std::make_shared<ui::ActivityIndicatorView>(
            ui::Rect((bounds.width() - 44) / 2, (bounds.height() - 44) / 2, 44, 44));
        waitLabel_ = makeLabel(ui::Rect(0, (bounds.height() - 44) / 2 + 44, bounds.width(), 21), "", "ffffff", 20,
                               ui::TextAlignment::Center);
    }
    waitLabel_->setText(kWaitText);
    view()->addSubview(waitView_);
    // The spinner and the text are siblings of the wait view, not its children, so stopWaitAction
    // has to remove each of the three.
    view()->addSubview(indicator_);
    view()->addSubview(waitLabel_);
    indicator_->startAnimating();
    waiting_ = true;
}

// May be called again after a tap has already hidden the views, as loaded() does when the results
// arrive; with no wait view made yet it just clears the flag.
void ZKIllegalQueryViewController::stopWaitAction() {
    waiting_ = false;
    if (!waitView_) return;
    indicator_->stopAnimating();
    waitView_->removeFromSuperview();
    indicator_->removeFromSuperview();
    waitLabel_->removeFromSuperview();
}

// Reads the cars on the calling thread and queries them on a new one. An account without cars
// needs no thread and goes straight to the empty state.
void ZKIllegalQueryViewController::getIllegalInfoThread() {
    const auto cars = ZKUserCarLocalObject::getUserCarListByUserAccount(ZKUserLocalObject::getCurrentUserAccount());
    // Counted up before the empty check, so that an older load still running is outdated even when
    // the account now has no cars and no new thread starts.
    const std::uint64_t generation = ++generation_;
    loading_ = !cars.empty();
    if (cars.empty()) {
        stopWaitAction();
        rows_.clear();
        tableView_->reloadData();
        updateDefaultView(0);
        return;
    }
    std::weak_ptr<ZKIllegalQueryViewController> weak = sharedAs<ZKIllegalQueryViewController>();
    // The thread is detached and may outlive the screen. It therefore takes copies of the car list
    // and the number, and only a weak pointer to the screen.
    std::thread([weak, cars, generation] {
        std::vector<Row> rows;
        const std::string today = ZKIllegalServerObject::today();
        for (const auto& car : cars) {
            const std::string plate = car->fullPlate();
            if (zk::isNullText(plate)) continue;
            auto cached = ZKIllegalLocalObject::getIllegalInfoByPlate(plate);
            // A stored result is used only if it has a plate and carries today's date. One from
            // yesterday, or one without a plate, leads to a new query, so several visits on one
            // day need not ask again for the same car.
            if (cached.plate.empty() || cached.date != today)
                cached = ZKIllegalServerObject::getIllegalInfo(plate, ZKIllegalServerObject::kPlateType, car->engine,
                                                               car->cjh);
            // The row takes its plate from the car, not from the result, so a failed query still
            // yields a row that can be shown and deleted.
            rows.push_back({plate, std::make_shared<const ZKIllegalAttrListObject>(std::move(cached))});
        }
        // Rows and views are changed on the main run loop only. The screen may be gone by the time
        // this runs, and then the rows are dropped.
        platform::RunLoop::main().post([weak, generation, rows = std::move(rows)]() mutable {
            if (auto me = weak.lock()) me->loaded(generation, std::move(rows));
        });
    }).detach();
}

void ZKIllegalQueryViewController::loaded(std::uint64_t generation, std::vector<Row> rows) {
    // If the screen appears twice quickly, load 1 may finish while generation_ is already 2. Its
    // rows are dropped here before any state changes, so loading_ and the wait views stay as load
    // 2 set them.
    if (generation != generation_) return;
    loading_ = false;
    // A car deleted while the load ran stays deleted.
    const auto cars = ZKUserCarLocalObject::getUserCarListByUserAccount(ZKUserLocalObject::getCurrentUserAccount());
    // Compares by full plate with the list as stored now. If the account has changed during the
    // load, plates the new account doesn't have go as well.
    std::erase_if(rows, [&cars](const Row& row) {
        return std::none_of(cars.begin(), cars.end(), [&row](const auto& car) { return car->fullPlate() == row.plate; });
    });
    rows_ = std::move(rows);
    stopWaitAction();
    updateDefaultView(rows_.empty() ? 0 : -1);
    tableView_->reloadData();
}

int ZKIllegalQueryViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(rows_.size());
}

ui::Float ZKIllegalQueryViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // The card sits one gap below the top of its cell, so this height ends exactly at the card's
    // bottom edge and the gap separates it from the card above.
    return cardHeight_ + gap_;
}

std::shared_ptr<ui::TableViewCell> ZKIllegalQueryViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // A dequeued cell may still hold another car's card, so its content is emptied before the new
    // one goes in.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier, indexPath);
    auto& content = cell->contentView();
    while (!content->subviews().empty()) content->subviews().back()->removeFromSuperview();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(hex(zk::violations::kBackground));
    content->setBackgroundColor(hex(zk::violations::kBackground));
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < rows_.size()) content->addSubview(createCarIllegalView(rows_[row], indexPath.row));
    return cell;
}

std::shared_ptr<ui::View> ZKIllegalQueryViewController::createCarIllegalView(const Row& row, int tag) {
    const double width = view()->bounds().width() - 2 * margin_;
    auto card = std::make_shared<ui::View>(ui::Rect(margin_, gap_, width, cardHeight_));
    card->setBackgroundColor(hex("ffffff"));
    card->setTag(tag);
    card->addSubview(makeLabel(ui::Rect(inset_, 18 * sH_, width / 2, 18 * sH_), row.plate, "595959", 18 * sH_));
    // A failed row gets only the plate and the failure text. Returning here also guards the
    // *row.result below, since failed() is true for a null result.
    if (row.failed()) {
        card->addSubview(makeLabel(ui::Rect(width - inset_ - 96, 18 * sH_, 96, 18 * sH_), kFailedRowText, "999999",
                                   14 * sH_, ui::TextAlignment::Right));
        return card;
    }
    auto look = ui::Button::buttonWithType(ui::ButtonType::Custom);
    look->setFrame(ui::Rect(width - inset_ - 96, 18 * sH_, 96, 18 * sH_));
    look->setBackgroundColor(ui::Color::clear());
    look->setTitle(std::string("查看详情"), ui::ControlState::Normal);
    look->setTitleColor(hex("ff4500"), ui::ControlState::Normal);
    look->setTitleColor(hex("313131"), ui::ControlState::Highlighted);
    // The plate is captured instead of the row number, because deleting a row above shifts the
    // later ones. With rows A, B, C, removing A moves C from 2 to 1, and the search still finds
    // it. If no row has the plate, the press does nothing.
    look->addTarget(sharedAs<ZKIllegalQueryViewController>(), [this, plate = row.plate] {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].plate == plate) return lookDetailInfoBtnAction(static_cast<int>(i));
    }, ui::ControlEvents::TouchUpInside);
    card->addSubview(look);
    auto line = std::make_shared<ui::View>(ui::Rect(inset_, 52 * sH_ - 1, width - 2 * inset_, 1));
    line->setBackgroundColor(hex("cbcccc"));
    card->addSubview(line);
    const auto& result = *row.result;
    // The three circles stand at the left inset, the middle and the right inset. In a card 288
    // wide with circles of 80 they start at 12, 104 and 196, which leaves 12 between neighbours.
    card->addSubview(createCircleimageView(std::to_string(result.illegallist.size()), "ZKIllegalQuery_illegalNumber",
                                           inset_));
    card->addSubview(createCircleimageView(std::to_string(result.totalmoney), "ZKIllegalQuery_money",
                                           (width - circle_) / 2));
    card->addSubview(createCircleimageView(std::to_string(result.totalgrade), "ZKIllegalQuery_grade",
                                           width - inset_ - circle_));
    return card;
}

std::shared_ptr<ui::View> ZKIllegalQueryViewController::createCircleimageView(const std::string& title,
                                                                              const char* image, double x) {
    auto circle = std::make_shared<ui::ImageView>(ui::Rect(x, 70 * sH_, circle_, circle_));
    circle->setImage(zk::violations::frameworkImage(image));
    circle->addSubview(makeLabel(ui::Rect(0, circle_ / 4, circle_, 30 * sH_), title, "595959", 30 * sH_,
                                 ui::TextAlignment::Center));
    return circle;
}

void ZKIllegalQueryViewController::lookDetailInfoBtnAction(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    if (!detail_) detail_ = std::make_shared<ZKIllegalDetailViewController>();
    // The list is set before the screen opens, because the detail screen reads it in
    // viewWillAppear. The same detail screen serves every row.
    detail_->setIllegalAttrListObj(rows_[static_cast<std::size_t>(row)].result);
    zk::violations::open(*this, detail_);
}

void ZKIllegalQueryViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
}

void ZKIllegalQueryViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                               const ui::IndexPath& indexPath) {
    if (style == ui::TableViewCellEditingStyle::Delete) deleteRow(indexPath.row);
}

// Removes the car behind a row from storage and then the row from the table. An index outside
// rows_ is ignored.
void ZKIllegalQueryViewController::deleteRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    // Copied, not referenced, because the row it comes from is erased further down.
    const std::string plate = rows_[static_cast<std::size_t>(row)].plate;
    ZKIllegalLocalObject::setIllegalInfoByPlate(plate, std::nullopt);
    const auto account = ZKUserLocalObject::getCurrentUserAccount();
    auto cars = ZKUserCarLocalObject::getUserCarListByUserAccount(account);
    const auto found =
        std::find_if(cars.begin(), cars.end(), [&plate](const auto& car) { return car->fullPlate() == plate; });
    // The car is looked up by plate in a freshly read list, since row numbers need not match it:
    // cars without a plate get no row. If the plate is no longer there, the list is written back
    // unchanged.
    if (found != cars.end()) cars.erase(found);
    ZKUserCarLocalObject::setUserCarListByUserAccount(account, cars);
    // rows_ shrinks before the table is told, so the count given by tableViewNumberOfRowsInSection
    // already leaves the deleted row out when the table animates.
    rows_.erase(rows_.begin() + row);
    tableView_->deleteRows({ui::IndexPath(0, row)}, ui::TableViewRowAnimation::Fade);
    if (rows_.empty()) updateDefaultView(0);
}

// State 0 shows the empty picture and text in place of the table, and -1 takes them away; other
// values do nothing. State -1 doesn't put the table back: createIllegalTableView does that at each
// appearance, before a load starts.
void ZKIllegalQueryViewController::updateDefaultView(int state) {
    if (state == 0) {
        if (!emptyPicture_) {
            // The extra 64 moves the picture below the bar this screen draws for itself.
            auto made = zk::violations::makeEmptyState(zk::violations::frameworkImage("ZKIllegalQuery_notCar"),
                                                       kEmptyText, view()->bounds().width(), 110 * sH_ + 64,
                                                       pictureSize_, sH_);
            emptyPicture_ = made.picture;
            emptyLabel_ = made.label;
        }
        tableView_->removeFromSuperview();
        view()->addSubview(emptyPicture_);
        view()->addSubview(emptyLabel_);
    } else if (state == -1 && emptyPicture_) {
        emptyPicture_->removeFromSuperview();
        emptyLabel_->removeFromSuperview();
    }
}
