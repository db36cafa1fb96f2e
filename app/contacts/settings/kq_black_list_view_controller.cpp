/*
 * Shows the blocked buddies in an indexed table and unblocks one when its row is deleted. The
 * refresh control's action posts a load to the main loop; the load fetches the names, groups them
 * with sortDataArray and reloads the table. dataSource_ holds one list for each collation section,
 * empty ones included, and runs parallel to sectionTitles_, so one section number indexes both.
 * Rows, headers and the side index are all answered from these two.
 */
#include "app/contacts/settings/kq_black_list_view_controller.h"

#include <algorithm>
#include <cctype>

#include "app/common/screen_categories.h"
#include "app/contacts/lists/base_table_view_cell.h"
#include "app/contacts/lists/section_band.h"
#include "app/contacts/pinyin/chinese_to_pinyin.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/indexed_collation.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"

namespace {

// The upper-cased first letter of a name's pinyin; "" when it has none.
std::string firstPinyinLetter(const std::string& name) {
    const std::string pinyin = ChineseToPinyin::pinyinFromChineseString(name).value_or("");
    if (pinyin.empty()) return {};
    // Pinyin keeps ASCII as it stands, so the result can also be a digit or a sign: "7up" gives
    // "7".
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(pinyin[0]))));
}

}  // namespace

KQ_BlackListViewController::KQ_BlackListViewController() = default;
KQ_BlackListViewController::~KQ_BlackListViewController() = default;

void KQ_BlackListViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(platform::localizedString("friend.black"));
    auto me = sharedAs<KQ_BlackListViewController>();
    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight);
    tableView_->setBackgroundColor(ui::Color::white());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    view()->addSubview(tableView_);

    slimeView_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
    // The screen owns the refresh control, which keeps this action, so a strong capture would tie
    // the two in a cycle. The posted task locks the pointer again because the screen may be gone
    // by the time it runs.
    std::weak_ptr<KQ_BlackListViewController> weak = me;
    slimeView_->addTarget(me, [weak] {
        // The list is asked for on the next turn of the loop, as after a pull.
        platform::RunLoop::main().post([weak] {
            auto screen = weak.lock();
            if (!screen) return;
            screen->reloadDataSource();
            screen->slimeView_->endRefreshing();
        });
    }, ui::ControlEvents::ValueChanged);
    tableView_->addSubview(slimeView_);
    // Starts the first load, so it must come after the action is attached.
    slimeView_->triggerRefresh();
}

void KQ_BlackListViewController::reloadDataSource() {
    dataSource_.clear();
    auto [blocked, error] = platform::im::Client::shared()->buddies().fetchBlockedList();
    // A failed fetch leaves the table empty; neither the earlier names nor a partial answer is
    // shown.
    if (error) blocked.clear();
    dataSource_ = sortDataArray(blocked);
    if (tableView_) tableView_->reloadData();
}

// Sets sectionTitles_ as well as returning the sections, so that both come from the same
// collation. Names are ordered by their first letter only, and those with the same letter keep the
// order they came in.
std::vector<std::vector<std::string>> KQ_BlackListViewController::sortDataArray(const std::vector<std::string>& names) {
    const auto& collation = ui::IndexedCollation::currentCollation();
    sectionTitles_ = collation.sectionTitles();
    // Each name's letter is worked out once, then kept beside it for sorting.
    std::vector<std::vector<std::pair<std::string, std::string>>> keyed(sectionTitles_.size());
    for (const auto& name : names) {
        // A name without pinyin (symbols, emoji) is indexed under "#".
        std::string letter = firstPinyinLetter(name);
        // The last section stands for "#": with 27 titles, a name without a letter goes to section
        // 26. The number indexes keyed directly, so it must lie within the titles.
        const int section = letter.empty() ? static_cast<int>(sectionTitles_.size()) - 1
                                           : collation.sectionForString(letter);
        keyed[static_cast<size_t>(section)].emplace_back(std::move(letter), name);
    }
    std::vector<std::vector<std::string>> sections(sectionTitles_.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
        // Keys can differ within one section, where an empty one sorts ahead of the others. The
        // sort must be stable to keep names with equal keys in fetched order.
        std::stable_sort(keyed[i].begin(), keyed[i].end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& entry : keyed[i]) sections[i].push_back(std::move(entry.second));
    }
    return sections;
}

// --- Table ---

int KQ_BlackListViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(dataSource_.size());
}

int KQ_BlackListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || static_cast<size_t>(section) >= dataSource_.size()) return 0;
    return static_cast<int>(dataSource_[static_cast<size_t>(section)].size());
}

ui::Float KQ_BlackListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 50;
}

ui::Float KQ_BlackListViewController::tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) {
    // Empty sections stay in the table to keep the numbering, so they are hidden by a height of 0
    // here and by a null header view below.
    return tableViewNumberOfRowsInSection(tableView, section) == 0 ? 0 : 22;
}

std::shared_ptr<ui::View> KQ_BlackListViewController::tableViewViewForHeaderInSection(ui::TableView& tableView,
                                                                                    int section) {
    if (tableViewNumberOfRowsInSection(tableView, section) == 0) return nullptr;
    // The height repeats the 22 returned by tableViewHeightForHeaderInSection; change both
    // together.
    return makeSectionBand(sectionTitles_.at(static_cast<size_t>(section)), tableView.bounds().width(), 22);
}

std::vector<std::string> KQ_BlackListViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    std::vector<std::string> titles;
    for (size_t i = 0; i < dataSource_.size() && i < sectionTitles_.size(); ++i)
        if (!dataSource_[i].empty()) titles.push_back(sectionTitles_[i]);
    return titles;
}

// Looks the section up by title, because a position in the shortened index is not a section
// number. With rows only under B and D, D is entry 1 of the index but section 3 when the titles
// start at A. An unknown title falls back to the index given.
int KQ_BlackListViewController::tableViewSectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) {
    // The index lists only the sections that have rows.
    for (size_t i = 0; i < sectionTitles_.size(); ++i)
        if (sectionTitles_[i] == title) return static_cast<int>(i);
    return index;
}

std::shared_ptr<ui::TableViewCell> KQ_BlackListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<BaseTableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    // Image and text are both set on each call, so a reused cell shows nothing of its former row.
    cell->imageView()->setImage(ui::Image::named("chatListCellHead.png"));
    cell->textLabel()->setText(dataSource_.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row)));
    return cell;
}

ui::TableViewCellEditingStyle KQ_BlackListViewController::tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                                 const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

// Unblocks the buddy first and removes the row only when that succeeded; on an error the hint is
// shown and the row stays, so the table still matches the block list. An index path outside the
// current data is ignored.
void KQ_BlackListViewController::tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle,
                                                             const ui::IndexPath& indexPath) {
    if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= dataSource_.size()) return;
    auto& names = dataSource_[static_cast<size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= names.size()) return;
    const std::string name = names[static_cast<size_t>(indexPath.row)];
    auto error = platform::im::Client::shared()->buddies().unblockBuddy(name);
    if (error) {
        HUDCategory::showHint(*this, error->description);
        return;
    }
    // The section's list stays in place even when this empties it, which keeps dataSource_ in step
    // with sectionTitles_. The full reload then also drops the header and the index letter of an
    // emptied section.
    names.erase(names.begin() + indexPath.row);
    tableView.reloadData();
}
