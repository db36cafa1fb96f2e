/*
 * Shows the common questions page by page and opens the chosen one in a web page. viewDidLoad
 * requests the first page, and each pull-up asks for the next until paging_ reports the end.
 * loaded appends the records to data_, which the table reads directly, and tells paging_ what
 * arrived. The height must be set before the view loads, as the table's frame depends on it.
 */
#include "app/hall/consultation/questions_vc.h"

#include "app/hall/consultation/question_cell.h"
#include "app/hall/consultation/web_vc.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_page_address.h"
#include "app/hall/hall_records.h"
#include "app/hall/hall_server.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

QuestionsVC::QuestionsVC() = default;

QuestionsVC::~QuestionsVC() {
    // The control exists only once the view has loaded, hence the check.
    if (footer_) footer_->removeFromSuperview();
}

void QuestionsVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect screen = ui::Screen::main().bounds();
    auto me = sharedAs<QuestionsVC>();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64 - height_),
                                                 ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->registerCellFactory(QuestionCell::kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<QuestionCell>(ui::TableViewCellStyle::Default, identifier);
    });
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    // Leaves a white strip 20 points high after the last row.
    auto footerView = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width(), 20));
    footerView->setBackgroundColor(ui::Color::white());
    tableView_->setTableFooterView(footerView);
    view()->addSubview(tableView_);

    footer_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Bottom);
    std::weak_ptr<QuestionsVC> weak = me;
    // The page owns the control and the control keeps this handler, so the page is captured weakly
    // to avoid a cycle.
    footer_->addTarget(me, [weak](ui::Control&) { if (auto page = weak.lock()) page->pullUp(); },
                       ui::ControlEvents::ValueChanged);
    tableView_->addSubview(footer_);
    requestData();
}

void QuestionsVC::pullUp() {
    if (paging_.isNull()) {
        // No request goes out here, so loaded will not run to stop the spinner; it has to be
        // stopped on the spot.
        if (footer_) footer_->endRefreshing();
        ui::Toast::show(HallPaging::kEndMessage, view());
        return;
    }
    requestData();
}

void QuestionsVC::requestData() {
    // The number is captured with the callback, so loaded can tell paging_ which page the answer
    // belongs to.
    const int page = paging_.next();
    HallFields fields;
    fields.set("page", page).set("row", kPageSize);
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<QuestionsVC>();
    HallExchange::send(HallOperations::kQuestionList, fields, kListAction, options,
                       [me, page](const HallOutcome& outcome) { me->loaded(page, outcome); });
}

void QuestionsVC::loaded(int page, const HallOutcome& outcome) {
    // Stopping the spinner comes before the checks, so it also ends after a failed request.
    if (footer_) footer_->endRefreshing();
    // A page that is no list did not arrive: the next pull-up asks for it again.
    if (!outcome.succeeded() || !outcome.reply.data().isArray()) return;
    auto records = HallRecords::records(outcome.reply.data());
    // An empty list is still a page that arrived and is reported with 0 records; a failure is not
    // reported at all, so the paging state stays as it was.
    paging_.arrived(page, records.size());
    for (auto& record : records) data_.push_back(std::move(record));
    tableView_->reloadData();
}

int QuestionsVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(data_.size()); }

ui::Float QuestionsVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return QuestionCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> QuestionsVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
    // The unchecked cast relies on the factory registered in viewDidLoad, which makes QuestionCell
    // objects under this identifier.
    auto cell = std::static_pointer_cast<QuestionCell>(
        tableView.dequeueReusableCellWithIdentifier(QuestionCell::kReuseIdentifier));
    const auto& record = data_.at(static_cast<std::size_t>(indexPath.row));
    cell->titleLabel()->setText(HallRecords::text(record, "F_TITLE"));
    cell->date()->setText(HallRecords::text(record, "F_TIME"));
    return cell;
}

void QuestionsVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    // A row outside the loaded records opens nothing.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= data_.size()) return;
    const auto& record = data_[static_cast<std::size_t>(indexPath.row)];
    auto navigation = navigationController();
    if (!navigation) return;
    auto page = std::make_shared<WebVC>();
    // The address is built from the record's own url, the current session's pos and the question's
    // guid, and is set before the push so that the page has it when it loads.
    page->setUrlStr(HallPageAddress::withRegion(HallRecords::text(record, "url"), HallSession::current().pos,
                                                HallRecords::text(record, "F_GUID")));
    page->setTitle(std::string(kPageTitle));
    navigation->pushViewController(page, true);
}
