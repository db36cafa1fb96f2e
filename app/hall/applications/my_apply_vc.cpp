/*
 * Lists the user's applications, opens one on a tap, and deletes several at once in an editing
 * mode. A reply fills two lists: data_ with every record and editData_ with the deletable ones,
 * and shown() picks the one the table displays. Ticked rows collect in deleteArray_ and
 * deleteIndexArray_, which deleteAction turns into one request. Copies of a record in these lists
 * share an id, and rows are matched by it because the same record can sit at different positions
 * in the two lists. Views must exist before requestData runs, since its answer reloads the table.
 */
#include "app/hall/applications/my_apply_vc.h"

#include <algorithm>

#include "app/hall/applications/application_states.h"
#include "app/hall/applications/apply_detail_cvc.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "app/hall/tracking/my_apply_cell.h"
#include "app/hall/tracking/query_detail_vc.h"
#include "app/hall/tracking/question_detail_vc.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

// Records with the values A and B give "A,B", in the order of the items.
std::string joined(const std::vector<MyApplyVC::Item>& items, std::string_view key) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ',';
        out += HallRecords::text(item.record, key);
    }
    return out;
}

void resize(ui::View& view, ui::Float width) {
    ui::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

}  // namespace

MyApplyVC::MyApplyVC() = default;
MyApplyVC::~MyApplyVC() = default;

void MyApplyVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initViews();
    requestData();
}

void MyApplyVC::initViews() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float W = screen.width();
    // C is the full height of the table outside editing; the buttons are placed from its bottom
    // edge, starting 50 above it.
    const ui::Float C = screen.height() - 64 - height_;
    view()->setBackgroundColor(ui::Color::white());
    auto me = sharedAs<MyApplyVC>();
    std::weak_ptr<MyApplyVC> weak = me;
    // Both buttons differ only in position, title and action, so the action comes in as a member
    // pointer. The handler locks a weak pointer first and does nothing once the page is gone.
    auto button = [&](ui::Float x, const char* title, void (MyApplyVC::*action)()) {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
        b->setFrame(ui::Rect(x, C - 50, 100, 40));
        b->layer().setCornerRadius(5);
        b->setClipsToBounds(true);
        b->setBackgroundColor(kTeal);
        b->setTitle(title, ui::ControlState::Normal);
        b->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
        b->addTarget(me, [weak, action] { if (auto page = weak.lock()) ((*page).*action)(); },
                     ui::ControlEvents::TouchUpInside);
        view()->addSubview(b);
        return b;
    };
    // The pair is centred with a gap of 20: at width 375 the buttons start at 77.5 and 197.5, each
    // 100 wide.
    allSelectButton_ = button(W / 2 - 110, kSelectAll, &MyApplyVC::allSelectAction);
    deleteButton_ = button(W / 2 + 10, kDeleteTitle, &MyApplyVC::deleteAction);

    noteLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, W, kNoteHeight));
    noteLabel_->setBackgroundColor(ui::Color::groupTableViewBackground());
    noteLabel_->setFont(ui::Font::systemFont(14));
    noteLabel_->setTextAlignment(ui::TextAlignment::Center);
    noteLabel_->setText("注意:\"已接收\"与\"受理\"状态的申报无法删除哦~");
    view()->addSubview(noteLabel_);

    // Added after the note and the buttons, the table lies over them until editing moves and
    // shortens it.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, W, C), ui::TableViewStyle::Plain);
    tableView_->registerCellFactory(MyApplyCell::kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<MyApplyCell>(ui::TableViewCellStyle::Default, identifier);
    });
    // Editing is a choice of several rows, never a swipe deletion.
    tableView_->setAllowsMultipleSelectionDuringEditing(true);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

void MyApplyVC::requestData() {
    data_.clear();
    editData_.clear();
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<MyApplyVC>();
    HallExchange::send(HallOperations::kMyItems, {}, kListAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void MyApplyVC::loaded(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    for (auto& record : HallRecords::records(outcome.reply.data())) {
        // nextId_ is not reset by a new request, so an id from an earlier load never matches a row
        // of a later one.
        Item item{nextId_++, std::move(record)};
        // The copy for editData_ has to be taken before the item is moved into data_ on the next
        // line; both then carry the same id.
        if (ApplicationStates::deletable(HallRecords::text(item.record, "F_STATUS"))) editData_.push_back(item);
        data_.push_back(std::move(item));
    }
    tableView_->reloadData();
}

// A row number means something only together with the current mode: row 0 while editing is the
// first deletable record, otherwise the first record of all. Whoever switches the mode must reload
// the table.
const std::vector<MyApplyVC::Item>& MyApplyVC::shown() const { return tableView_->isEditing() ? editData_ : data_; }

// --- Rows ----------------------------------------------------------------------------------

int MyApplyVC::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) {
    return static_cast<int>(shown().size());
}

ui::Float MyApplyVC::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                      const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> MyApplyVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MyApplyCell>(
        tableView.dequeueReusableCellWithIdentifier(MyApplyCell::kReuseIdentifier));
    const auto& rows = shown();
    // Rows outside the current list get the cell back unfilled, or null if none of the right type
    // was dequeued.
    if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return cell;
    const platform::Value& record = rows[static_cast<size_t>(indexPath.row)].record;
    cell->titleLabel()->setText(HallRecords::text(record, "F_SERVICE_OPERATIONNAME"));
    cell->dateLabel()->setText("时间:" + HallRecords::text(record, "F_APPLYDATE"));
    cell->departmentLabel()->setText(HallRecords::text(record, "F_SHORTNAME"));
    const std::string code = HallRecords::text(record, "F_APPLICATIONCODE");
    cell->idLabel()->setText(code.empty() ? std::string() : "编号:" + code);
    const std::string status = HallRecords::text(record, "F_STATUS");
    cell->statusLabel()->setText(HallRecords::text(record, "F_STATUS_STR"));
    // A status without a colour of its own takes a new label's default, so that a reused cell
    // doesn't keep the previous row's colour.
    cell->statusLabel()->setTextColor(MyApplyCell::statusColor(status).value_or(ui::Label().textColor()));
    // Room for the selection mark while editing; a reused cell follows the mode.
    const ui::Float third = (ui::Screen::main().bounds().width() - 32) / 3;
    const ui::Float width = tableView.isEditing() ? third - kEditingNarrower : third;
    resize(*cell->departmentLabel(), width);
    resize(*cell->statusLabel(), width);
    return cell;
}

bool MyApplyVC::tableViewCanEditRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& /*indexPath*/) {
    return true;
}

ui::TableViewCellEditingStyle MyApplyVC::tableViewEditingStyleForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                                const ui::IndexPath& /*indexPath*/) {
    return ui::TableViewCellEditingStyle::Delete | ui::TableViewCellEditingStyle::Insert;
}

void MyApplyVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const auto& rows = shown();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return;
    // While editing, a tap only adds the row to the choice; both lists grow together, one holding
    // the position and the other the record.
    if (tableView.isEditing()) {
        deleteIndexArray_.push_back(indexPath);
        deleteArray_.push_back(rows[static_cast<size_t>(indexPath.row)]);
        return;
    }
    openRecord(rows[static_cast<size_t>(indexPath.row)].record);
}

void MyApplyVC::tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (!tableView.isEditing() || indexPath.row < 0 || indexPath.row >= static_cast<int>(editData_.size())) return;
    const std::uint64_t id = editData_[static_cast<size_t>(indexPath.row)].id;
    std::erase(deleteIndexArray_, indexPath);
    // Removed by id, because deleteArray_ follows the order of tapping and not the order of rows.
    std::erase_if(deleteArray_, [id](const Item& item) { return item.id == id; });
}

// The status decides which screen opens, and a status without an action opens none. Each screen
// receives its settings before it is pushed, since they must be in place when its view loads.
void MyApplyVC::openRecord(const platform::Value& record) {
    std::shared_ptr<ui::ViewController> next;
    switch (ApplicationStates::rowAction(HallRecords::text(record, "F_STATUS"))) {
        case ApplicationStates::RowAction::Materials: {
            auto materials = std::make_shared<ApplyDetailCVC>();
            // 1 opens an application that already exists, so its stored pictures are loaded along
            // with its materials.
            materials->setFrom(1);
            materials->setGuid(HallRecords::text(record, "F_GUID"));
            materials->setPhone(HallRecords::text(record, "F_TEL"));
            materials->setDepId(HallRecords::text(record, "F_UNITNAME"));
            next = materials;
            break;
        }
        case ApplicationStates::RowAction::HandlingRecord: {
            auto handling = std::make_shared<QueryDetailVC>();
            handling->setCode(HallRecords::text(record, "F_APPLICATIONCODE"));
            next = handling;
            break;
        }
        case ApplicationStates::RowAction::ReturnReason: {
            auto reason = std::make_shared<QuestionDetailVC>();
            reason->setTitle(std::string("退回原因"));
            reason->setFrom(1);
            reason->setSxid(HallRecords::text(record, "F_GUID"));
            next = reason;
            break;
        }
        case ApplicationStates::RowAction::None: return;
    }
    if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

// --- Editing -------------------------------------------------------------------------------

void MyApplyVC::clearChoice() {
    deleteArray_.clear();
    deleteIndexArray_.clear();
}

// Switches between browsing and choosing. The table's mode changes before the reload because
// shown() reads it to pick the list. An old choice is dropped on entering, so editing starts with
// nothing ticked and the button offering to select all.
void MyApplyVC::editTabelView() {
    const bool editing = !tableView_->isEditing();
    tableView_->setEditing(editing, true);
    if (editing) {
        clearChoice();
        allSelectButton_->setTitle(kSelectAll, ui::ControlState::Normal);
    }
    tableView_->reloadData();
    ui::Rect frame = tableView_->frame();
    const ui::Float dy = editing ? kNoteHeight : -kNoteHeight;
    const ui::Float dh = editing ? -100 : 100;
    // Entering moves the table down by kNoteHeight, which uncovers the note, and takes 100 off its
    // height to free the buttons. Leaving adds the opposite amounts, so the frame returns to where
    // it was.
    frame.origin.y += dy;
    frame.size.height += dh;
    std::weak_ptr<ui::TableView> table = tableView_;
    ui::View::animate(kFrameAnimation, [table, frame] {
        if (auto t = table.lock()) t->setFrame(frame);
    });
}

void MyApplyVC::allSelectAction() {
    // The button's title is the only record of which way the next press goes; ticking rows by hand
    // doesn't change it.
    if (allSelectButton_->titleForState(ui::ControlState::Normal).value_or("") == kSelectAll) {
        allSelectButton_->setTitle(kUnselectAll, ui::ControlState::Normal);
        // Starting from an empty choice keeps rows ticked by hand from being listed twice.
        clearChoice();
        for (size_t row = 0; row < editData_.size(); ++row) {
            const ui::IndexPath path = ui::IndexPath::forRow(static_cast<int>(row), 0);
            deleteIndexArray_.push_back(path);
            deleteArray_.push_back(editData_[row]);
            tableView_->selectRow(path, true, ui::TableViewScrollPosition::None);
        }
    } else {
        allSelectButton_->setTitle(kSelectAll, ui::ControlState::Normal);
        clearChoice();
        for (size_t row = 0; row < editData_.size(); ++row)
            tableView_->deselectRow(ui::IndexPath::forRow(static_cast<int>(row), 0), true);
    }
}

void MyApplyVC::deleteAction() {
    if (deleteArray_.empty()) return;
    // Both fields are built from deleteArray_ in the same order, so a record's identifier and
    // status come from the same pass position.
    HallFields fields{{"guids", joined(deleteArray_, "F_GUID")}, {"status", joined(deleteArray_, "F_STATUS")}};
    // The ids are fixed at sending time, as the user can still tick and untick rows before the
    // answer arrives.
    std::vector<std::uint64_t> chosen;
    for (const auto& item : deleteArray_) chosen.push_back(item.id);
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<MyApplyVC>();
    HallExchange::send(HallOperations::kItemDelete, fields, kDeleteAction, options,
                       [me, chosen](const HallOutcome& outcome) { me->deleted(outcome, chosen); });
}

void MyApplyVC::deleted(const HallOutcome& outcome, const std::vector<std::uint64_t>& chosen) {
    if (!outcome.succeeded()) return;  // the choice stays for another try
    auto isChosen = [&](const Item& item) { return std::find(chosen.begin(), chosen.end(), item.id) != chosen.end(); };
    std::vector<ui::IndexPath> rows;
    // Positions are collected before anything is erased, from the list on screen when the answer
    // arrives, which may no longer be the editing one. With ids 4, 7 and 9 shown and 4 and 9
    // chosen, rows 0 and 2 are removed.
    const auto& before = shown();
    for (size_t row = 0; row < before.size(); ++row)
        if (isChosen(before[row])) rows.push_back(ui::IndexPath::forRow(static_cast<int>(row), 0));
    // Both lists shrink before the table is told, because its row count must already fit the
    // deletion. If the list was reloaded meanwhile, no id matches and the table is left alone.
    std::erase_if(data_, isChosen);
    std::erase_if(editData_, isChosen);
    if (!rows.empty()) tableView_->deleteRows(rows, ui::TableViewRowAnimation::Fade);
    clearChoice();
}
