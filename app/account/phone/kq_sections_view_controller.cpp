/*
 * Shows an indexed, searchable list of countries and hands the chosen name and calling code to the
 * delegate. allNames_ keeps the full list loaded in viewDidLoad, while the table callbacks read
 * the working copies: keys_ gives the sections and their order, names_ their rows. A search first
 * restores these copies with resetSearch and then narrows them, so it does not depend on the
 * search before it. The table follows a change of keys_, names_ or isSearching_ only after
 * reloadData, which resetSearch leaves to its caller.
 */
#include "app/account/phone/kq_sections_view_controller.h"

#include <algorithm>
#include <cctype>

#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "platform/value/value.h"

namespace {

constexpr ui::Float kBarHeight = 44 + 20;  // the bar and the status bar above it
constexpr ui::Float kSearchHeight = 44;

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    // The cast matters for non-ASCII names: their UTF-8 bytes can be negative as plain char, and
    // std::tolower is undefined for negative values other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

KQ_SectionsViewController::KQ_SectionsViewController() = default;
KQ_SectionsViewController::~KQ_SectionsViewController() = default;

KQ_SectionsViewController::Sections KQ_SectionsViewController::loadNames(std::string_view resourceName) {
    Sections sections;
    // Each step runs only if the one before gave a value, so a missing file, a failed read and
    // malformed JSON all end in the same warning and an empty list.
    auto path = platform::Bundle::main().pathForResource(resourceName);
    auto text = path ? platform::readFile(*path) : std::nullopt;
    auto root = text ? platform::Value::parseJSON(*text) : std::nullopt;
    if (!root || !root->isObject()) {
        platform::logWarning("country list missing or unreadable: " + std::string(resourceName));
        return sections;
    }
    for (const auto& [key, value] : root->members()) {
        // The section is created before its items are looked at, so a key without any string item
        // still becomes a section, with no rows.
        auto& entries = sections[key];
        for (const auto& entry : value.items())
            if (entry.isString()) entries.push_back(entry.stringValue());
    }
    return sections;
}

// "中国+86" gives "中国" and "86"; "X+1+684" gives "X" and "1684". An entry without a plus is all
// name, with an empty code.
std::pair<std::string, std::string> KQ_SectionsViewController::splitEntry(std::string_view entry) {
    const auto plus = entry.find('+');
    if (plus == std::string_view::npos) return {std::string(entry), {}};
    std::string code(entry.substr(plus + 1));
    code.erase(std::remove(code.begin(), code.end(), '+'), code.end());
    return {std::string(entry.substr(0, plus)), code};
}

// The whole entry is searched, calling code included, so "86" finds "中国+86" as well. An empty term
// matches every entry.
bool KQ_SectionsViewController::entryMatches(std::string_view entry, std::string_view term) {
    return lowerAscii(entry).find(lowerAscii(term)) != std::string::npos;
}

// --- Lifecycle ----------------------------------------------------------------------

void KQ_SectionsViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto root = view();
    const ui::Float width = root->bounds().width();
    auto me = sharedAs<KQ_SectionsViewController>();
    std::weak_ptr<KQ_SectionsViewController> weak = me;

    bar_ = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, width, kBarHeight));
    auto item = std::make_shared<ui::NavigationItem>();
    auto backImage = ui::Image::named("back");
    auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
    back->setFrame(ui::Rect(0, 0, (backImage ? backImage->size().width : 0) + 10, 40));
    back->setImage(backImage, ui::ControlState::Normal);
    back->setImage(backImage, ui::ControlState::Highlighted);
    back->setShowsTouchWhenHighlighted(true);
    back->addTarget(
        me, [weak] {
            if (auto self = weak.lock()) self->back();
        },
        ui::ControlEvents::TouchUpInside);
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
    auto title = std::make_shared<ui::Label>(ui::Rect(0, 0, 50, 20));
    title->setText("选择国家或地区");
    title->setFont(ui::Font::boldSystemFont(18));
    title->setTextColor(ui::Color::white());
    item->setTitleView(title);
    bar_->pushNavigationItem(item);
    root->addSubview(bar_);

    search_ = std::make_shared<ui::SearchBar>(ui::Rect(0, kBarHeight, width, kSearchHeight));
    search_->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(me));
    root->addSubview(search_);

    // 64 + 44 = 108: the table starts below both bars and takes the remaining height.
    const ui::Float top = kBarHeight + kSearchHeight;
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, top, width, root->bounds().height() - top),
                                             ui::TableViewStyle::Plain);
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    root->addSubview(table_);

    // The table is already wired to this object, but both lists are empty until here, hence the
    // explicit reload once they are filled.
    allNames_ = loadNames();
    resetSearch();
    table_->reloadData();
    table_->setContentOffset(ui::Point{0, 44}, false);
}

void KQ_SectionsViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    setEdgesForExtendedLayout(ui::RectEdge::None);
}

// --- Lists --------------------------------------------------------------------------

void KQ_SectionsViewController::resetSearch() {
    names_ = allNames_;
    keys_.clear();
    // The search symbol takes section 0 without having an entry in names_, so that section has no
    // rows and the real sections start at 1.
    keys_.emplace_back(kIndexSearch);
    for (const auto& [key, entries] : allNames_) keys_.push_back(key);
    // Sorting starts at the second element to keep the search symbol in front; its "{" sorts after
    // the letters A to Z and would otherwise move behind them.
    std::sort(keys_.begin() + 1, keys_.end());
}

void KQ_SectionsViewController::handleSearchForTerm(const std::string& term) {
    // Starting from the full list lets a shortened or changed term bring back entries that an
    // earlier one removed.
    resetSearch();
    std::vector<std::string> kept;
    for (const auto& key : keys_) {
        auto found = names_.find(key);
        if (found == names_.end()) continue;  // the search symbol has no section
        auto& entries = found->second;
        // For the term "ch", a section holding only "Angola+244" ends up empty and loses its key,
        // while one with "China+86" keeps both.
        std::erase_if(entries, [&](const std::string& entry) { return !entryMatches(entry, term); });
        if (!entries.empty()) kept.push_back(key);
    }
    // The search symbol is not among the kept keys, so in a filtered list section 0 is already a
    // real one. Emptied sections remain in names_ but cannot be reached without their key.
    keys_ = std::move(kept);
    // The filter can also run before viewDidLoad has made the table.
    if (table_) table_->reloadData();
}

// Null stands for an index out of range and for the search symbol; the callers treat both as a
// section without rows. The pointer leads into names_ and must not be kept across resetSearch or a
// new filter, which replace or erase the entries.
const std::vector<std::string>* KQ_SectionsViewController::entriesOf(int section) const {
    if (section < 0 || static_cast<std::size_t>(section) >= keys_.size()) return nullptr;
    auto found = names_.find(keys_[static_cast<std::size_t>(section)]);
    return found == names_.end() ? nullptr : &found->second;
}

// --- Table --------------------------------------------------------------------------

int KQ_SectionsViewController::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(keys_.size()); }

int KQ_SectionsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    const auto* entries = entriesOf(section);
    return entries ? static_cast<int>(entries->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> KQ_SectionsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
    const auto* entries = entriesOf(indexPath.section);
    if (!entries || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= entries->size()) return cell;
    const auto [name, code] = splitEntry((*entries)[static_cast<std::size_t>(indexPath.row)]);
    cell->textLabel()->setText(name);
    // splitEntry removed the plus, so it is put back for display; the model passed to the delegate
    // carries the code without it.
    cell->detailTextLabel()->setText("+" + code);
    return cell;
}

std::optional<std::string> KQ_SectionsViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= keys_.size()) return std::nullopt;
    const std::string& key = keys_[static_cast<std::size_t>(section)];
    // The search symbol is only an index mark, so its section gets no header.
    if (key == kIndexSearch) return std::nullopt;
    return key;
}

std::vector<std::string> KQ_SectionsViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    // The index strip is hidden while the search field is in use.
    if (isSearching_) return {};
    return keys_;
}

// Index titles and sections both come from keys_ in the same order, so a title's position is its
// section number. The search symbol is the exception: it scrolls to the top itself and returns -1
// in place of a section.
int KQ_SectionsViewController::tableViewSectionForSectionIndexTitle(ui::TableView& tableView,
                                                                   const std::string& title, int index) {
    if (title == kIndexSearch) {
        tableView.setContentOffset(ui::Point{0, 0}, false);
        return -1;
    }
    return index;
}

std::optional<ui::IndexPath> KQ_SectionsViewController::tableViewWillSelectRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // The filtered lists stay, so the row still names the entry tapped.
    search_->resignFirstResponder();
    search_->setText("");
    // Cleared before the reload, so that the index strip comes back with it.
    isSearching_ = false;
    table_->reloadData();
    return indexPath;
}

void KQ_SectionsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto* entries = entriesOf(indexPath.section);
    if (!entries || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= entries->size()) return;
    const auto [name, code] = splitEntry((*entries)[static_cast<std::size_t>(indexPath.row)]);
    RigsterModel model;
    model.countryName = name;
    model.areaCode = code;
    clickHideKeyborad();
    // The delegate is held weakly: if the opener has gone, the choice is dropped and the picker
    // still dismisses itself.
    if (auto delegate = delegate_.lock()) delegate->setSecondData(model);
    dismissViewController(true);
}

// --- Search bar -----------------------------------------------------------------------

void KQ_SectionsViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    isSearching_ = true;
    // Rows do not change yet; the reload makes the table ask for the index titles again and drop
    // the strip.
    table_->reloadData();
}

void KQ_SectionsViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    // Filtering with an empty term would keep every entry but lose the search symbol from keys_,
    // so the full list is restored by resetSearch instead.
    if (searchText.empty()) {
        resetSearch();
        table_->reloadData();
        return;
    }
    handleSearchForTerm(searchText);
}

void KQ_SectionsViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) {
    // The filter starts over from the full list, so running it again with a term already applied
    // while typing gives the same result.
    handleSearchForTerm(searchBar.text());
}

void KQ_SectionsViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar) {
    isSearching_ = false;
    searchBar.setText("");
    resetSearch();
    table_->reloadData();
    searchBar.resignFirstResponder();
}
