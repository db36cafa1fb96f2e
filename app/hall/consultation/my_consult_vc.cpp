/*
 * Shows the user's consultations in one table with two modes and deletes single ones on request.
 * One answer fills two lists, data_ with all records and editData_ with the deletable ones, and
 * shown picks between them by the table's own editing flag. Row count and cells both go through
 * shown, so after a change of mode the table must be reloaded. A deletion changes the lists only
 * once the server has confirmed it, and then in both. The height must be set before the view
 * loads, because the table's frame is computed from it.
 */
#include "app/hall/consultation/my_consult_vc.h"

#include <algorithm>

#include "app/hall/consultation/consult_cell.h"
#include "app/hall/consultation/consult_states.h"
#include "app/hall/consultation/my_consult_detail_vc.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

MyConsultVC::MyConsultVC() = default;
MyConsultVC::~MyConsultVC() = default;

void MyConsultVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect screen = ui::Screen::main().bounds();
    // The notice lies at the top of the view and the table, added after it with the same origin,
    // covers it. It comes into sight when editing mode moves the table down.
    noticeLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, screen.width(), kNoticeHeight));
    noticeLabel_->setBackgroundColor(ui::Color::groupTableViewBackground());
    noticeLabel_->setFont(ui::Font::systemFont(14));
    noticeLabel_->setTextAlignment(ui::TextAlignment::Center);
    noticeLabel_->setText(std::string(kNotice));
    view()->addSubview(noticeLabel_);

    auto me = sharedAs<MyConsultVC>();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64 - height_),
                                                 ui::TableViewStyle::Plain);
    // Cells are dequeued under this identifier and cast to ConsultCell unchecked, so the factory
    // must produce that type.
    tableView_->registerCellFactory(ConsultCell::kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<ConsultCell>(ui::TableViewCellStyle::Default, identifier);
    });
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
    requestData();
}

void MyConsultVC::requestData() {
    // loaded appends to both lists, so without emptying them a repeated request would list the
    // consultations twice.
    data_.clear();
    editData_.clear();
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<MyConsultVC>();
    HallExchange::send(HallOperations::kMyConsults, HallFields{{"code", "1"}}, kListAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void MyConsultVC::loaded(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    for (auto& record : HallRecords::records(outcome.reply.data())) {
        // The copy for editData_ has to come before the move, which leaves the record without its
        // content. Both lists keep the server's order.
        if (ConsultStates::deletable(record)) editData_.push_back(record);
        data_.push_back(std::move(record));
    }
    tableView_->reloadData();
}

// False as long as the view has not loaded and there is no table.
bool MyConsultVC::isEditingList() const { return tableView_ && tableView_->isEditing(); }

const std::vector<platform::Value>& MyConsultVC::shown() const { return isEditingList() ? editData_ : data_; }

void MyConsultVC::editTabelView() {
    if (!tableView_) return;
    const bool editing = !tableView_->isEditing();
    // The flag must change before the reload, because shown reads it to choose the list the rows
    // come from.
    tableView_->setEditing(editing, true);
    tableView_->reloadData();
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float full = screen.height() - 64 - height_;
    // The frame of the mode, so repeated toggles never drift.
    const ui::Rect frame = editing ? ui::Rect(0, kNoticeHeight, screen.width(), full - kNoticeHeight)
                                   : ui::Rect(0, 0, screen.width(), full);
    // The animation captures the table itself and so does not depend on this controller.
    auto table = tableView_;
    ui::View::animate(kFrameAnimation, [table, frame] { table->setFrame(frame); });
}

int MyConsultVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(shown().size()); }

ui::Float MyConsultVC::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> MyConsultVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ConsultCell>(
        tableView.dequeueReusableCellWithIdentifier(ConsultCell::kReuseIdentifier));
    const auto& record = shown().at(static_cast<std::size_t>(indexPath.row));
    // A dequeued cell may still carry another row's content, so texts, state colour and widths are
    // set every time.
    cell->titleLabel()->setText(HallRecords::text(record, "F_TITLE"));
    cell->titleLabel()->setTextColor(ui::Color::rgb(100, 100, 100));
    cell->dateLabel()->setText(ConsultStates::day(record));
    cell->departmentLabel()->setText(HallRecords::text(record, "F_ANSWERORG"));
    cell->statusLabel()->setText(ConsultStates::text(record));
    cell->statusLabel()->setTextColor(ConsultStates::color(record));
    cell->setEditingWidths(isEditingList());
    return cell;
}

// Outside editing mode no row can be edited, which keeps deletion to the rows of editData_.
bool MyConsultVC::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return isEditingList(); }

ui::TableViewCellEditingStyle MyConsultVC::tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                  const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

void MyConsultVC::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                              const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete || !isEditingList()) return;
    // The row is an index into editData_, which may have become shorter since the table was drawn.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= editData_.size()) return;
    const std::string guid = HallRecords::text(editData_[static_cast<std::size_t>(indexPath.row)], "F_GUID");
    HallExchange::Options options;
    options.view = view();
    // The guid travels with the request and is read back from the outcome in deleted, since the
    // row number may be out of date by then.
    options.record = guid;
    auto me = sharedAs<MyConsultVC>();
    // The row is added to the action number, so row 3 is sent as 10003, apart from the list
    // request's 0.
    HallExchange::send(HallOperations::kConsultDelete, HallFields{{"guid", guid}}, kDeleteAction + indexPath.row,
                       options, [me](const HallOutcome& outcome) { me->deleted(outcome); });
}

void MyConsultVC::deleted(const HallOutcome& outcome) {
    if (!outcome.succeeded() || !outcome.record) return;
    const std::string& guid = *outcome.record;
    // Example: deletions of A and B are sent from rows 0 and 1. Once A is gone B is at row 0, and
    // the search by guid finds it there.
    auto sameGuid = [&guid](const platform::Value& record) { return HallRecords::text(record, "F_GUID") == guid; };
    // The row the request was sent for may have moved since; gone, it stays gone.
    const auto found = std::find_if(editData_.begin(), editData_.end(), sameGuid);
    if (found == editData_.end()) return;
    // The row is taken before the erase, which invalidates the iterator.
    const int row = static_cast<int>(found - editData_.begin());
    editData_.erase(found);
    data_.erase(std::remove_if(data_.begin(), data_.end(), sameGuid), data_.end());
    // Both lists are already shorter here, so the row count the table asks for matches the
    // removal. The row number belongs to editData_; if the user has left editing mode meanwhile,
    // it means nothing in data_ and the whole table is reloaded.
    if (isEditingList())
        tableView_->deleteRows({ui::IndexPath(0, row)}, ui::TableViewRowAnimation::Fade);
    else
        tableView_->reloadData();
}

void MyConsultVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Deselecting comes first, so the highlight goes away even when no detail opens.
    tableView.deselectRow(indexPath, true);
    if (isEditingList()) return;
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= data_.size()) return;
    auto navigation = navigationController();
    if (!navigation) return;
    auto detail = std::make_shared<MyConsultDetailVC>();
    // The guid has to be set before the push, because the detail page requests its record as soon
    // as its view loads.
    detail->setGuid(HallRecords::text(data_[static_cast<std::size_t>(indexPath.row)], "F_GUID"));
    navigation->pushViewController(detail, true);
}
