/*
 * Loads one matter's guide, shows it as a sectioned table and, when from_ is 1, drives an
 * application from the bottom bar. requestData sends the request and guideLoaded parses the reply
 * into rows_, which the table methods read; without rows_ the table has no sections. A tap on the
 * bar's middle button runs middleButtonDidClick, matched, the alert, applyMatter and stored,
 * unless matched opens the applicant form instead. Values such as guid_ and from_ must be set
 * before the view loads, because viewDidLoad uses them for the layout, the bar and the request.
 */
#include "app/hall/affairs/guide_detail_vc.h"

#include <cmath>

#include "app/common/navigation_item_ex.h"
#include "app/hall/affairs/guide_detail_cells.h"
#include "app/hall/applicant/complete_user_info.h"
#include "app/hall/hall_dial.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "app/shell/screen_openers.h"
#include "platform/log/log.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/toast.h"

namespace {

constexpr ui::Float kBarsHeight = 64;
constexpr ui::Float kBarHeight = 40;
constexpr ui::Float kFooterHeight = 10;
// Same order as kStepKeys in guide_rows.cpp, since drawSteps matches headings and step values by
// column index alone.
constexpr const char* kStepHeadings[] = {"环节编号", "环节名称", "承办人", "办理期限"};

std::shared_ptr<ui::Label> gridLabel(ui::Rect frame, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(12));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    label->layer().setBorderWidth(1);
    label->layer().setBorderColor(ui::Color::black());
    return label;
}

}  // namespace

GuideDetailVC::GuideDetailVC() = default;
GuideDetailVC::~GuideDetailVC() = default;

// On a screen 320 wide the text wraps at 219, the width of the overview's message label. The cells
// draw at size 14 while this measures at 15, which tends to leave a little spare height; condition
// and material labels are wider (W − 32) and can get more.
ui::Float GuideDetailVC::measuredHeight(const std::string& text) {
    const ui::Float width = ui::Screen::main().bounds().width() - 16 - 85;
    return ui::TextMeasurer::shared()
        .boundingRect(text, ui::Font::systemFont(15), ui::Size(width, 1000))
        .height();
}

void GuideDetailVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string("办事指南"));
    auto me = sharedAs<GuideDetailVC>();
    std::weak_ptr<GuideDetailVC> weak = me;
    // The closure holds the screen weakly, so it does not keep the screen alive and does nothing
    // once the screen is gone.
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    setAutomaticallyAdjustsScrollViewInsets(false);

    const ui::Rect bounds = ui::Screen::main().bounds();
    const bool withBar = from_ == 1;
    // For a screen 568 high the table is 568 − 64 − 20 − 40 = 444 high with the bar and 484
    // without it.
    tableView_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, bounds.width(), bounds.height() - kBarsHeight - 20 - (withBar ? kBarHeight : 0)),
        ui::TableViewStyle::Plain);
    tableView_->registerClass<GuideDetailCell>("GuideDetailCell");
    tableView_->registerClass<GuideDetail2Cell>("GuideDetail2Cell");
    tableView_->registerClass<GuideDetail3Cell>("GuideDetail3Cell");
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);

    if (withBar) {
        bottomView_ = BottomView::initWithFrame(
            ui::Rect(0, view()->frame().height() - kBarsHeight - kBarHeight, bounds.width(), kBarHeight), "开始申报",
            std::weak_ptr<ui::ViewController>(me));
        bottomView_->setDelegate(std::static_pointer_cast<bottomViewDelegate>(me));
        // Opening values from whoever pushed this screen; guideLoaded replaces the name and
        // department if the reply has them, and sets the phone, which is empty until then.
        bottomView_->setDepId(depId_);
        bottomView_->setMark(0);
        bottomView_->setFGuid(guid_);
        bottomView_->setFName(fName_);
        view()->addSubview(bottomView_);
    }
    // Comes last because guideLoaded uses tableView_ and bottomView_, which must be in place by
    // the time a reply is handled.
    requestData();
}

void GuideDetailVC::requestData() {
    rows_.reset();
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<GuideDetailVC>();
    // The callback captures a shared pointer, so the screen cannot be destroyed while the callback
    // is still held.
    HallExchange::send(HallOperations::kMatterInfo, HallFields{{"F_GUID", guid_}}, kGuideAction, options,
                       [me](const HallOutcome& outcome) { me->guideLoaded(outcome); });
}

void GuideDetailVC::guideLoaded(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    rows_ = GuideRows::read(outcome.reply.data());
    // Only values the reply contains overwrite the bar's. The screen's own depId_ and fName_ stay
    // as the opener set them, and stored passes on that depId_.
    if (bottomView_) {
        if (rows_->fName) bottomView_->setFName(*rows_->fName);
        if (rows_->phone) bottomView_->setPhone(*rows_->phone);
        if (rows_->depId) bottomView_->setDepId(*rows_->depId);
    }
    tableView_->reloadData();
}

// Sends the kUserMatch exchange first and lets matched pick the next step from its reply. No store
// request goes out before the alert is accepted.
void GuideDetailVC::middleButtonDidClick() {
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<GuideDetailVC>();
    HallExchange::send(HallOperations::kUserMatch, {}, kMatchAction, options,
                       [me](const HallOutcome& outcome) { me->matched(outcome); });
}

void GuideDetailVC::matched(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    auto me = sharedAs<GuideDetailVC>();
    // A confirmed reply leads to the alert, whose answer arrives in alertViewClickedButtonAtIndex;
    // the return keeps the form from opening as well.
    if (outcome.reply.confirmed()) {
        ui::AlertView::create(std::string("提示"), std::string(kConfirmMessage),
                              std::static_pointer_cast<ui::AlertViewDelegate>(me), std::string("取消"), {"确定"})
            ->show();
        return;
    }
    auto form = std::make_shared<CompleteUserInfo>();
    form->setPhone(bottomView_ ? bottomView_->phone() : std::string());
    form->setGuid(guid_);
    form->setFrom(0);
    form->setViewController(std::weak_ptr<ui::ViewController>(me));
    form->setTitle(std::string("完善办事资料"));
    if (auto navigation = navigationController()) navigation->pushViewController(form, true);
}

void GuideDetailVC::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, int buttonIndex) {
    // Only index 1 goes on to the store request; any other button ends the path here.
    if (buttonIndex == 1) applyMatter();
}

void GuideDetailVC::applyMatter() {
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<GuideDetailVC>();
    HallExchange::send(HallOperations::kMatterStore, HallFields{{"sxid", guid_}}, kStoreAction, options,
                       [me](const HallOutcome& outcome) { me->stored(outcome); });
}

void GuideDetailVC::stored(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;  // the exchange said why
    const std::string newsxid = HallRecords::text(outcome.reply.data(), "newsxid");
    platform::logInfo("application created: newsxid " + newsxid);
    ScreenOpeners::ApplyOpening opening{0, newsxid, mark_, depId_, bottomView_ ? bottomView_->phone() : ""};
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().applyDetail, "ApplyDetailCVC", opening);
    // The store request has already succeeded by now; if the opener returns no screen or there is
    // no navigation controller, the user simply stays here.
    if (auto navigation = navigationController(); screen && navigation) navigation->pushViewController(screen, true);
}

void GuideDetailVC::phoneAction() {
    // Without a bar the dial is skipped by short-circuit evaluation, and the toast appears just as
    // after a failed dial.
    if (bottomView_ && HallDial::dial(bottomView_->phone())) return;
    ui::Toast::show(std::string(HallDial::kNoPhone), view());
}

// --- Table ---

int GuideDetailVC::numberOfSectionsInTableView(ui::TableView& /*tableView*/) {
    // Four once a guide is read, even if its lists are empty, because GuideRows::read fills
    // sections unconditionally.
    return rows_ ? static_cast<int>(rows_->sections.size()) : 0;
}

int GuideDetailVC::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, int section) {
    if (!rows_) return 0;
    switch (section) {
        case 0: return static_cast<int>(rows_->overview.size());
        // The whole process table is one row; its steps count only towards that row's height.
        case 1: return 1;
        case 2: return static_cast<int>(rows_->conditions.size());
        case 3: return static_cast<int>(rows_->materials.size());
        default: return 0;
    }
}

std::optional<std::string> GuideDetailVC::tableViewTitleForHeaderInSection(ui::TableView& /*tableView*/,
                                                                           int section) {
    if (!rows_ || section < 0 || section >= static_cast<int>(rows_->sections.size())) return std::nullopt;
    return rows_->sections[section];
}

ui::Float GuideDetailVC::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                          const ui::IndexPath& indexPath) {
    if (!rows_) return 0;
    switch (indexPath.section) {
        case 0: return measuredHeight(rows_->overview.at(indexPath.row).message);
        // One heading line plus one line per step: 3 steps give 30 × 3 + 30 = 120, matching what
        // drawSteps lays out.
        case 1: return kStepRowHeight * static_cast<ui::Float>(rows_->steps.size()) + kStepRowHeight;
        case 2:
        case 3: {
            const auto& list = indexPath.section == 2 ? rows_->conditions : rows_->materials;
            const std::string& message = list.at(indexPath.row).message;
            // An empty condition or material collapses to height 0 instead of being measured.
            return message.empty() ? 0 : measuredHeight(message);
        }
        default: return 0;
    }
}

std::shared_ptr<ui::TableViewCell> GuideDetailVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        auto cell = std::static_pointer_cast<GuideDetailCell>(
            tableView.dequeueReusableCellWithIdentifier("GuideDetailCell", indexPath));
        const auto& row = rows_->overview.at(indexPath.row);
        cell->titleLabel()->setText(row.title);
        cell->messageLabel()->setText(row.message);
        const ui::Rect frame = cell->messageLabel()->frame();
        // Moves the label from its initial top of 35 to 0, level with the title. This must run on
        // every fill, because a reused cell still has the height of its former text.
        cell->messageLabel()->setFrame(ui::Rect(frame.minX(), 0, frame.width(), measuredHeight(row.message)));
        return cell;
    }
    if (indexPath.section == 1) {
        // A new cell each time: the step table is drawn into it.
        auto cell = std::make_shared<GuideDetail3Cell>(ui::TableViewCellStyle::Default, std::nullopt);
        drawSteps(*cell->contentView());
        return cell;
    }
    auto cell = std::static_pointer_cast<GuideDetail2Cell>(
        tableView.dequeueReusableCellWithIdentifier("GuideDetail2Cell", indexPath));
    const auto& list = indexPath.section == 2 ? rows_->conditions : rows_->materials;
    const std::string& message = list.at(indexPath.row).message;
    cell->messageLabel()->setText(message);
    const ui::Rect frame = cell->messageLabel()->frame();
    cell->messageLabel()->setFrame(ui::Rect(frame.minX(), frame.minY(), frame.width(), measuredHeight(message)));
    return cell;
}

// Only adds labels and never removes old ones, so the content view must be fresh; a reused one
// would stack one table on another. Needs rows_ to be set.
void GuideDetailVC::drawSteps(ui::View& content) const {
    // At width 320, u = floor(304 / 5) = 60, so the columns start at 8, 68, 128 and 248, the third
    // is 120 wide, and the table ends at 308. Rounding down keeps the edges on whole units.
    const ui::Float u = std::floor((ui::Screen::main().bounds().width() - 16) / 5);
    const ui::Float x[] = {8, 8 + u, 8 + 2 * u, 8 + 4 * u};
    const ui::Float width[] = {u, u, 2 * u, u};
    auto row = [&](ui::Float y, const auto& texts) {
        for (size_t column = 0; column < 4; ++column)
            content.addSubview(gridLabel(ui::Rect(x[column], y, width[column], kStepRowHeight), texts[column]));
    };
    row(0, kStepHeadings);
    // Steps start one line down, below the headings: step 0 at y 30, step 2 at y 90.
    for (size_t i = 0; i < rows_->steps.size(); ++i)
        row(kStepRowHeight * static_cast<ui::Float>(i + 1), rows_->steps[i]);
}

ui::Float GuideDetailVC::tableViewHeightForFooterInSection(ui::TableView& /*tableView*/, int /*section*/) {
    return kFooterHeight;
}

std::shared_ptr<ui::View> GuideDetailVC::tableViewViewForFooterInSection(ui::TableView& /*tableView*/,
                                                                         int /*section*/) {
    auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), kFooterHeight));
    footer->setBackgroundColor(kFooterColor);
    return footer;
}
