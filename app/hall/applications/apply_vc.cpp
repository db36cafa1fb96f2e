/*
 * Builds a table with one section per record of the reply and a bar under it, then fills the table
 * from the server. Loading runs initBaseView and then requestData, because the reply handler
 * reloads the table created there. The handler appends records to data_, which the section count
 * and the cell builder then read. The value of from_ picks the cell kind and row height, so it has
 * to be set before the view loads.
 */
#include "app/hall/applications/apply_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "app/hall/materials/apply_cell.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {
constexpr const char* kPlainCell = "ApplyCell";
constexpr const char* kStatusCell = "ApplyCellWithStatus";
}  // namespace

ApplyVC::ApplyVC() = default;
ApplyVC::~ApplyVC() = default;

void ApplyVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initBaseView();
    requestData();
}

void ApplyVC::initBaseView() {
    setTitle(std::string("申报"));
    auto me = sharedAs<ApplyVC>();
    // The back handler holds a weak pointer, so the handler itself does not keep the screen alive;
    // once the screen is gone it does nothing.
    std::weak_ptr<ApplyVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect screen = ui::Screen::main().bounds();
    // On a screen 667 high the table runs from 20 to 563, which is also the bar's top (667 - 104)
    // when the view is as tall as the screen.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 20, screen.width(), screen.height() - 124),
                                                 ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setRowHeight(from_ == 1 ? 120 : 100);
    tableView_->registerCellFactory(kPlainCell, [](const std::string& identifier) {
        return std::make_shared<ApplyCell>(ui::TableViewCellStyle::Default, identifier);
    });
    tableView_->registerCellFactory(kStatusCell, [](const std::string& identifier) {
        return std::make_shared<ApplyCellWithStatus>(ui::TableViewCellStyle::Default, identifier);
    });
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);

    bottomView_ = BottomView::initWithFrame(
        ui::Rect(0, view()->bounds().height() - kBarBottom, screen.width(), kBarHeight), "提交", me);
    bottomView_->setPhone(phone_);
    bottomView_->setDelegate(std::static_pointer_cast<bottomViewDelegate>(me));
    view()->addSubview(bottomView_);
}

void ApplyVC::requestData() {
    data_.clear();
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<ApplyVC>();
    // The callback owns a shared pointer to the screen, so loaded still has a valid object if the
    // user has left before the answer comes.
    HallExchange::send(HallOperations::kAppMaterials, HallFields{{"F_GUID", guid_}}, kMaterialsAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void ApplyVC::loaded(const HallOutcome& outcome) {
    // After a failure data_ stays empty, since requestData cleared it, and the table is not
    // reloaded.
    if (!outcome.succeeded()) return;
    for (auto& record : HallRecords::records(outcome.reply.data())) data_.push_back(std::move(record));
    tableView_->reloadData();
}

void ApplyVC::middleButtonDidClick() { platform::logInfo("提交"); }

int ApplyVC::numberOfSectionsInTableView(ui::TableView& /*tableView*/) { return static_cast<int>(data_.size()); }

int ApplyVC::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) { return 1; }

ui::Float ApplyVC::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& /*indexPath*/) {
    // Must match the row height set in initBaseView.
    return from_ == 1 ? 120 : 100;
}

std::shared_ptr<ui::TableViewCell> ApplyVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AttachmentCell>(
        tableView.dequeueReusableCellWithIdentifier(from_ == 1 ? kStatusCell : kPlainCell));
    // Each material is a section with a single row, so the section, not the row, indexes data_.
    if (!cell || indexPath.section < 0 || indexPath.section >= static_cast<int>(data_.size())) return cell;
    cell->setSuperVC(sharedAs<ApplyVC>());
    cell->titleLabel()->setText(HallRecords::text(data_[static_cast<size_t>(indexPath.section)], "F_MATERIALNAME"));
    if (from_ == 1) {
        // The sample pictures, whatever the row held before.
        auto sample = ui::Image::named(kSampleImage);
        cell->setImageArray({{sample, "0"}, {sample, "1"}, {sample, "未通过"}});
    }
    return cell;
}
