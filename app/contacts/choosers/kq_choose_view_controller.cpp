/*
 * Shows buddies in a table divided by index letter and hands the ticked ones to a delegate.
 * Records pass through sortRecords, which sets the section titles and returns one list per title,
 * and the table callbacks then read both by the same section number. Ticks are kept as index paths
 * and turned back into records only when the user finishes. A subclass or the screen's owner must
 * set the filing functions before viewDidLoad, because that is where the rows are first loaded.
 */
#include "app/contacts/choosers/kq_choose_view_controller.h"

#include <algorithm>

#include "app/common/screen_categories.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/lists/section_band.h"
#include "app/contacts/pinyin/chinese_to_pinyin.h"
#include "platform/bundle/localization.h"
#include "platform/text/text_utils.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/bar_types.h"
#include "platform/ui/button.h"
#include "platform/ui/indexed_collation.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"

namespace im = platform::im;

namespace {

// The words NULL and null count as empty because stored rows may carry them as text.
bool isEmptyText(const std::optional<std::string>& text) {
    return !text || text->empty() || *text == "NULL" || *text == "null";
}

}  // namespace

// With no extended edges the view begins below the navigation bar, so frames that start at y = 0
// are not hidden under it.
KQ_ChooseViewController::KQ_ChooseViewController() { setEdgesForExtendedLayout(ui::RectEdge::None); }

KQ_ChooseViewController::~KQ_ChooseViewController() = default;

// Takes the first that is present: the remark, then the nickname, then the account. A row with the
// remark "NULL" and the nickname "Amy" gives "Amy", and with no row at all the account is
// returned.
std::string KQ_ChooseViewController::displayName(const std::optional<ChatModel>& row, const std::string& account) {
    if (row) {
        if (!isEmptyText(row->remark)) return *row->remark;
        if (row->username && !row->username->empty()) return *row->username;
    }
    return account;
}

// Files and sorts by different keys: the display name picks the section, while rows inside a
// section are ordered by account, ignoring ASCII case. Accounts "bob" and "Anna" in one section
// therefore come out as "Anna", "bob", whatever names are shown for them.
void KQ_ChooseViewController::useDisplayNameFiling() {
    objectComparisonStringBlock_ = [](const ChatModel& row) { return ChineseToPinyin::sortSectionTitle(row.username); };
    comparisonObjectSelector_ = [](const im::Buddy& first, const im::Buddy& second) {
        return platform::toUpperAscii(first.username) < platform::toUpperAscii(second.username);
    };
}

// Builds the table on first use, so it can be called before viewDidLoad as well as from it. Data
// source and delegate are passed as weak pointers because this controller owns the table.
std::shared_ptr<ui::TableView> KQ_ChooseViewController::tableView() {
    if (!tableView_) {
        tableView_ = std::make_shared<ui::TableView>(ui::Rect::zero(), ui::TableViewStyle::Plain);
        tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        tableView_->setBackgroundColor(ui::Color::white());
        tableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight);
        tableView_->setTableFooterView(std::make_shared<ui::View>());
        tableView_->setAllowsMultipleSelectionDuringEditing(true);
        tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(sharedAs<KQ_ChooseViewController>()));
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<KQ_ChooseViewController>()));
    }
    return tableView_;
}

// Also replaces sectionTitles_, so the result must go into dataSource_ for titles and rows to stay
// in step. There is one section per title, including empty ones.
std::vector<KQ_ChooseViewController::Section> KQ_ChooseViewController::sortRecords(
    const std::vector<im::Buddy>& records) {
    const auto& collation = ui::IndexedCollation::currentCollation();
    sectionTitles_ = collation.sectionTitles();
    std::vector<Section> sections(sectionTitles_.size());
    // Without this function no record is filed and all sections stay empty.
    if (objectComparisonStringBlock_) {
        for (const auto& buddy : records) {
            auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(buddy.username);
            ChatModel filed = row.value_or(ChatModel{});
            // The display name is put into the copy's username before filing, since that is the
            // field the filing function reads. A buddy with the nickname "Amy" and the remark
            // "Zed" is thus filed by "Zed". The database row itself is not changed.
            filed.username = displayName(row, buddy.username);
            const int section = collation.sectionForString(platform::toUpperAscii(objectComparisonStringBlock_(filed)));
            if (section >= 0 && static_cast<std::size_t>(section) < sections.size())
                sections[static_cast<std::size_t>(section)].push_back(buddy);
        }
    }
    // The stable sort keeps the incoming order for records that compare equal, such as accounts
    // differing only in case.
    if (comparisonObjectSelector_)
        for (auto& section : sections) std::stable_sort(section.begin(), section.end(), comparisonObjectSelector_);
    return sections;
}

// Returns -1 for an absent or empty text, which is not a valid section, so callers must check
// before using it as an index.
int KQ_ChooseViewController::sectionForString(const std::optional<std::string>& text) const {
    if (!text || text->empty()) return -1;
    return ui::IndexedCollation::currentCollation().sectionForString(platform::toUpperAscii(*text));
}

// Returns null for a position outside the data, which lets callers handle stale index paths.
// Negative values are tested before the cast, as they would turn into huge unsigned numbers. The
// pointer is valid only until dataSource_ changes.
const im::Buddy* KQ_ChooseViewController::recordAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= dataSource_.size()) return nullptr;
    const auto& section = dataSource_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section.size()) return nullptr;
    return &section[static_cast<std::size_t>(indexPath.row)];
}

bool KQ_ChooseViewController::sectionHasRows(int section) const {
    return section >= 0 && static_cast<std::size_t>(section) < dataSource_.size() &&
           !dataSource_[static_cast<std::size_t>(section)].empty();
}

// Does nothing without a delegate. If the delegate returns no records the rows stay as they were,
// but the progress display is still removed and the table reloaded.
void KQ_ChooseViewController::loadDataSource() {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    HUDCategory::showHudInView(*this, view(), platform::localizedString("loadData"));
    auto records = delegate->viewControllerLoadDataSource(*this);
    if (records) {
        auto sections = sortRecords(*records);
        dataSource_.insert(dataSource_.end(), sections.begin(), sections.end());
    }
    HUDCategory::hideHud(*this);
    tableView()->reloadData();
}

void KQ_ChooseViewController::makeRightButton() {
    rightButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                ui::Rect(0, 0, kRightButtonWidth, kRightButtonHeight));
    rightButton_->setBackgroundColor(ui::Color::clear());
    // A screen that starts in editing mode needs one title, since its button can only finish.
    // Otherwise the title follows the selected state that chooseAction toggles.
    if (defaultEditing_) {
        rightButton_->setTitle(platform::localizedString("down"), ui::ControlState::Normal);
    } else {
        rightButton_->setTitle(platform::localizedString("choose"), ui::ControlState::Normal);
        rightButton_->setTitle(platform::localizedString("down"), ui::ControlState::Selected);
    }
    std::weak_ptr<KQ_ChooseViewController> weak = sharedAs<KQ_ChooseViewController>();
    rightButton_->addAction(
        [weak] {
            if (auto me = weak.lock()) me->chooseAction();
        },
        ui::ControlEvents::TouchUpInside);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(rightButton_));
}

// Outside default editing the button works in two taps: the first selects it and starts editing,
// the second ends editing and finishes. The selected state is what remembers which tap comes next.
void KQ_ChooseViewController::chooseAction() {
    if (defaultEditing_) {
        doneAction();
        return;
    }
    if (!rightButton_) return;
    rightButton_->setSelected(!rightButton_->isSelected());
    if (rightButton_->isSelected()) {
        tableView()->setEditing(true, true);
    } else {
        tableView()->setEditing(false, true);
        doneAction();
    }
}

// Builds the result in ticking order and skips index paths that no longer lead to a record. The
// screen is popped even if the delegate is gone. A subclass that keeps its own choice must
// override this, as only selectedIndexPaths_ is read.
void KQ_ChooseViewController::doneAction() {
    if (auto delegate = delegate_.lock()) {
        std::vector<im::Buddy> chosen;
        for (const auto& indexPath : selectedIndexPaths_)
            if (const auto* record = recordAt(indexPath)) chosen.push_back(*record);
        delegate->viewControllerDidFinishSelectedSources(*this, chosen);
    }
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_ChooseViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    indexCollation_ = &ui::IndexedCollation::currentCollation();
    makeRightButton();
    auto table = tableView();
    table->setFrame(ui::Rect(0, 0, view()->bounds().size.width, view()->bounds().size.height));
    view()->addSubview(table);
    table->setEditing(defaultEditing_);
    // The block runs before loading, so whatever it sets on the controller, such as filing
    // functions, already applies to the first rows.
    if (viewDidLoadBlock_) viewDidLoadBlock_(*this);
    // This is a virtual call, so a subclass's own loading runs here, before the rest of that
    // subclass's viewDidLoad.
    loadDataSource();
}

// --- Table ---

int KQ_ChooseViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(dataSource_.size());
}

int KQ_ChooseViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
    return static_cast<int>(dataSource_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> KQ_ChooseViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (cellForRowAtIndexPath_) return cellForRowAtIndexPath_(tableView, indexPath);
    auto cell = tableView.dequeueReusableCellWithIdentifier(kDefaultCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kDefaultCellIdentifier);
    if (const auto* record = recordAt(indexPath)) cell->textLabel()->setText(record->username);
    return cell;
}

// The custom height is asked for only when the position has a record. Otherwise the fixed row
// height applies.
ui::Float KQ_ChooseViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (heightForRowAtIndexPathCompletion_)
        if (const auto* record = recordAt(indexPath)) return heightForRowAtIndexPathCompletion_(*record);
    return kRowHeight;
}

// Empty sections stay in the data, so they are hidden by giving them a header of no height, unless
// showAllIndex_ is set.
ui::Float KQ_ChooseViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    return (showAllIndex_ || sectionHasRows(section)) ? kSectionHeaderHeight : 0;
}

std::shared_ptr<ui::View> KQ_ChooseViewController::makeSectionHeader(const std::string& title, ui::Float height) {
    return makeSectionBand(title, 320, height);
}

std::shared_ptr<ui::View> KQ_ChooseViewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
    if (!(showAllIndex_ || sectionHasRows(section))) return nullptr;
    if (section < 0 || static_cast<std::size_t>(section) >= sectionTitles_.size()) return nullptr;
    return makeSectionHeader(sectionTitles_[static_cast<std::size_t>(section)], kSectionHeaderHeight);
}

// Leaves out the titles of empty sections unless showAllIndex_ is set, so a position in this list
// is not always a section number.
std::vector<std::string> KQ_ChooseViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < sectionTitles_.size(); ++i)
        if (showAllIndex_ || sectionHasRows(static_cast<int>(i))) titles.push_back(sectionTitles_[i]);
    return titles;
}

// Looks the title up instead of using the position passed in. With sections A, B, C and B empty,
// the index shows A and C: C is at position 1 there but is section 2. An unknown title leads to
// section 0.
int KQ_ChooseViewController::tableViewSectionForSectionIndexTitle(ui::TableView&, const std::string& title, int) {
    const auto found = std::find(sectionTitles_.begin(), sectionTitles_.end(), title);
    if (found == sectionTitles_.end()) return 0;
    return static_cast<int>(found - sectionTitles_.begin());
}

bool KQ_ChooseViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

// Delete and Insert combined give the tick circle of multiple selection instead of a delete or
// insert control, which is why the commit method below has nothing to do.
ui::TableViewCellEditingStyle KQ_ChooseViewController::tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                             const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete | ui::TableViewCellEditingStyle::Insert;
}

void KQ_ChooseViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle,
                                                          const ui::IndexPath&) {}

// With a completion set, a tap is passed on as a record and never stored as a tick, so doneAction
// would not report it. Otherwise the path is stored once, even if the row is selected repeatedly.
void KQ_ChooseViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (didSelectRowAtIndexPathCompletion_) {
        if (const auto* record = recordAt(indexPath)) didSelectRowAtIndexPathCompletion_(*record);
        return;
    }
    if (std::find(selectedIndexPaths_.begin(), selectedIndexPaths_.end(), indexPath) == selectedIndexPaths_.end())
        selectedIndexPaths_.push_back(indexPath);
}

// Erasing a path that was never stored has no effect, so this also works for taps that went to the
// completion.
void KQ_ChooseViewController::tableViewDidDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    std::erase(selectedIndexPaths_, indexPath);
}
