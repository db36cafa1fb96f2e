/*
 * Shows department phones in a grid and hotline groups in a table, and dials the number behind a
 * tapped button. Both list pages end viewDidLoad with requestData, which goes through
 * requestPhoneList with their own type; a successful reply fills data_ and reloads the view. A
 * tapped hotline group is handed over to a detail screen, which sends no request of its own.
 * Buttons carry their row index as a tag, and tel looks the record up by that index at the time of
 * the tap.
 */
#include "app/hall/phones/phone_pages.h"

#include <algorithm>

#include "app/hall/hall_dial.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Float kBarsHeight = 64;
constexpr ui::Float kRowHeight = 45;
constexpr int kListAction = 0;

std::shared_ptr<ui::ImageView> phoneIcon(ui::Rect frame) {
    auto icon = std::make_shared<ui::ImageView>(frame);
    icon->setImage(ui::Image::named("phone_icon"));
    // The icon is only decoration: with interaction off, a touch on it is left to the button it
    // belongs to.
    icon->setUserInteractionEnabled(false);
    return icon;
}

}  // namespace

// Sends the list request for a page and passes the records on only if it succeeded; on failure the
// callback is not called and the page keeps what it has. The reply handler holds the page
// strongly, so the page outlives its request. The type is "0" for departments and "1" for hotline
// groups.
void requestPhoneList(const std::shared_ptr<ui::ViewController>& page, const char* type,
                      std::function<void(std::vector<platform::Value>)> loaded) {
    HallExchange::Options options;
    options.view = page->view();
    HallExchange::send(HallOperations::kPhoneList, HallFields{{"type", type}}, kListAction, options,
                       [page, loaded = std::move(loaded)](const HallOutcome& outcome) {
                           if (outcome.succeeded()) loaded(HallRecords::records(outcome.reply.data()));
                       });
}

// --- Department phones ---

DepartmentNumCell::DepartmentNumCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
    // The subviews get no frames here; layoutSubviews sets them from the cell's current size.
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    telButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    telButton_->setBackgroundColor(ui::Color::clear());
    telButton_->addSubview(phoneIcon(ui::Rect(12, 9, 25, 25)));
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(telButton_);
}

// Gives the button a fixed 50 points on the right and the label the rest, so a cell 186 wide has a
// label of 136. The icon keeps its place inside the button.
void DepartmentNumCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const ui::Float w = bounds().width();
    const ui::Float h = bounds().height();
    titleLabel_->setFrame(ui::Rect(0, 0, w - 50, h));
    telButton_->setFrame(ui::Rect(w - 50, 0, 50, h));
}

void DepartmentNumCVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    const ui::Rect bounds = ui::Screen::main().bounds();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    // Two cells and the gap between them must fit one row: at a width of 375 that is 186.5 + 1 +
    // 186.5 = 374. The grey background shows through the one-point gaps as grid lines.
    layout->setItemSize(ui::Size(bounds.width() / 2 - 1, 44));
    layout->setMinimumInteritemSpacing(1);
    layout->setMinimumLineSpacing(1);
    // height_ is read once here, so it must be set before the view loads.
    collectionView_ = std::make_shared<ui::CollectionView>(
        ui::Rect(0, 0, bounds.width(), bounds.height() - kBarsHeight - height_), layout);
    collectionView_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    // A tap on the cell itself does nothing; calls go through the button alone.
    collectionView_->setAllowsSelection(false);
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(sharedAs<DepartmentNumCVC>()));
    collectionView_->registerClass<DepartmentNumCell>("DepartmentNumCell");
    view()->addSubview(collectionView_);
    // Comes last because the reply reloads collectionView_, which must exist by then.
    requestData();
}

void DepartmentNumCVC::requestData() {
    // The old records are dropped before the request is sent, so a failed request leaves the list
    // without records.
    data_.clear();
    auto me = sharedAs<DepartmentNumCVC>();
    requestPhoneList(me, "0", [me](std::vector<platform::Value> records) {
        for (auto& record : records) me->data_.push_back(std::move(record));
        me->collectionView_->reloadData();
    });
}

// Takes "dep_phone" and falls back to "win-phone" when that is empty. Only a number that is there
// goes through departmentNumber; an empty result tells tel that there is nothing to dial.
std::string DepartmentNumCVC::numberOf(const platform::Value& record) {
    std::string number = HallRecords::text(record, "dep_phone");
    if (number.empty()) number = HallRecords::text(record, "win-phone");
    return number.empty() ? number : HallDial::departmentNumber(number);
}

void DepartmentNumCVC::tel(int index) {
    // The index comes from a button tag, and data_ may have been cleared or replaced since the tag
    // was set, so it is checked against the current list.
    if (index < 0 || index >= static_cast<int>(data_.size())) return;
    const std::string number = numberOf(data_[index]);
    if (!number.empty()) HallDial::dial(number);
}

int DepartmentNumCVC::collectionViewNumberOfItemsInSection(ui::CollectionView& /*collectionView*/,
                                                           int /*section*/) {
    return static_cast<int>(data_.size());
}

// Fills a cell that may have served another record before, so the text, label, tag and action are
// all set anew each time.
std::shared_ptr<ui::CollectionViewCell> DepartmentNumCVC::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<DepartmentNumCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier("DepartmentNumCell", indexPath));
    cell->setBackgroundColor(ui::Color::white());
    const std::string name = HallRecords::text(data_.at(indexPath.item()), "dep_shortname");
    cell->titleLabel()->setText(name);
    auto button = cell->telButton();
    button->setAccessibilityLabel("拨打" + name);
    button->setTag(indexPath.item());
    std::weak_ptr<DepartmentNumCVC> weak = sharedAs<DepartmentNumCVC>();
    std::weak_ptr<ui::Button> weakButton = button;
    // A reused button still carries the action from its last use. Without this removal a cell
    // shown three times would dial three times on one tap.
    button->removeTarget(this);
    button->addTarget(
        sharedAs<DepartmentNumCVC>(),
        [weak, weakButton] {
            // The page and button are held weakly because the button stores this handler itself; a
            // strong pointer to the button would keep it alive for good. The tag is read at the
            // tap, so it is the latest one.
            auto page = weak.lock();
            auto tapped = weakButton.lock();
            if (page && tapped) page->tel(tapped->tag());
        },
        ui::ControlEvents::TouchUpInside);
    return cell;
}

// --- Hotline groups ---

HotlineCell::HotlineCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    // The label starts at 16 and is 90 points narrower than the screen: at a width of 375 it ends
    // at 301, leaving 74 points free on the right.
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 13, ui::Screen::main().bounds().width() - 90, 22));
    contentView()->addSubview(titleLabel_);
}

void HotlineNumTVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    setAutomaticallyAdjustsScrollViewInsets(false);
    const ui::Rect bounds = ui::Screen::main().bounds();
    // As in the department grid, height_ shortens the list and counts only if set before the view
    // loads.
    tableView_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, bounds.width(), bounds.height() - kBarsHeight - height_), ui::TableViewStyle::Plain);
    auto me = sharedAs<HotlineNumTVC>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    tableView_->registerClass<HotlineCell>("HotlineCell");
    view()->addSubview(tableView_);
    requestData();
}

// Works like the department request but asks for the groups. Each record holds a whole group with
// its numbers, so opening one needs no further request.
void HotlineNumTVC::requestData() {
    data_.clear();
    auto me = sharedAs<HotlineNumTVC>();
    requestPhoneList(me, "1", [me](std::vector<platform::Value> records) {
        for (auto& record : records) me->data_.push_back(std::move(record));
        me->tableView_->reloadData();
    });
}

int HotlineNumTVC::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) {
    return static_cast<int>(data_.size());
}

std::shared_ptr<ui::TableViewCell> HotlineNumTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
    auto cell =
        std::static_pointer_cast<HotlineCell>(tableView.dequeueReusableCellWithIdentifier("HotlineCell", indexPath));
    cell->titleLabel()->setText(HallRecords::text(data_.at(indexPath.row), "NAME"));
    return cell;
}

ui::Float HotlineNumTVC::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                          const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}

void HotlineNumTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& indexPath) {
    // A row beyond the current data is ignored, since data_ is emptied as soon as a new request
    // starts.
    if (indexPath.row >= static_cast<int>(data_.size())) return;
    const platform::Value& group = data_[indexPath.row];
    // The numbers, name and count are set before the push, because the detail screen takes its
    // title in viewDidLoad and its rows from the list and count.
    auto screen = std::make_shared<HotlineDetailCell>();
    screen->setTelList(HallRecords::list(group["telllist"]));
    screen->setTitleName(HallRecords::text(group, "NAME"));
    screen->setCount(HallRecords::text(group, "count"));
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// --- One hotline group ---

HotlineDetail::HotlineDetail(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

// Shows as many rows as the count says, but no more than there are entries. With three entries "2"
// gives 2 and "5" gives 3, while an empty text, "-1" or "3.0" gives 0 because only digits are
// accepted. The upper bound keeps the row lookup inside telList_.
int HotlineDetailCell::rowCount() const {
    if (count_.empty() || !std::all_of(count_.begin(), count_.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const long long count = platform::Value(count_).integerValue();
    return static_cast<int>(std::min<long long>(count, static_cast<long long>(telList_.size())));
}

// No request or reload follows here: the list was handed over before the push and the table asks
// for its rows by itself.
void HotlineDetailCell::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(titleName_);
    const ui::Rect bounds = ui::Screen::main().bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 68),
                                                 ui::TableViewStyle::Plain);
    auto me = sharedAs<HotlineDetailCell>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    tableView_->registerClass<HotlineDetail>("HotlineDetail");
    view()->addSubview(tableView_);
}

void HotlineDetailCell::tel(int index) {
    // Checked against the full list, not rowCount, which can be smaller.
    if (index < 0 || index >= static_cast<int>(telList_.size())) return;
    // Hotline numbers are dialled as sent, dashes included.
    HallDial::dial(HallRecords::text(telList_[index], "TEL"));
}

int HotlineDetailCell::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) {
    return rowCount();
}

std::shared_ptr<ui::TableViewCell> HotlineDetailCell::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
    // Asks for a spare row and makes one when there is none. The subtitle style provides the
    // second text line that holds the number.
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "cell");
    const platform::Value& entry = telList_.at(indexPath.row);
    const ui::Float W = ui::Screen::main().bounds().width();
    cell->textLabel()->setText(HallRecords::text(entry, "NAME"));
    cell->detailTextLabel()->setText("Tel:" + HallRecords::text(entry, "TEL"));
    cell->detailTextLabel()->setFont(ui::Font::systemFont(14));
    // A reused row keeps its own icon and button; only the tag changes.
    std::shared_ptr<ui::Button> button;
    // The button has no field of its own in a plain cell, so it is found by its type among the
    // subviews. Finding one means the row was fitted out before.
    for (const auto& subview : cell->contentView()->subviews())
        if (auto existing = std::dynamic_pointer_cast<ui::Button>(subview)) button = existing;
    if (!button) {
        // The icon is added before the button, so the clear button lies on top and takes the
        // touch. At a width of 375 the icon spans 305 to 335, inside the button that starts at
        // 295.
        cell->contentView()->addSubview(phoneIcon(ui::Rect(W - 70, 7, 30, 33)));
        button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(ui::Rect(W - 80, 0, 100, 40));
        button->setBackgroundColor(ui::Color::clear());
        std::weak_ptr<HotlineDetailCell> weak = sharedAs<HotlineDetailCell>();
        std::weak_ptr<ui::Button> weakButton = button;
        // Added once per row and never removed: the handler reads the tag at the tap, so a reused
        // row dials its new entry without a new action.
        button->addTarget(
            sharedAs<HotlineDetailCell>(),
            [weak, weakButton] {
                auto screen = weak.lock();
                auto tapped = weakButton.lock();
                if (screen && tapped) screen->tel(tapped->tag());
            },
            ui::ControlEvents::TouchUpInside);
        cell->contentView()->addSubview(button);
    }
    // Runs for new and reused rows alike; without it a reused row would dial the entry it showed
    // before.
    button->setTag(indexPath.row);
    button->setAccessibilityLabel("拨打" + HallRecords::text(entry, "NAME"));
    return cell;
}

ui::Float HotlineDetailCell::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                              const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}
