#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/phone/rigster_model.h"
#include "app/common/kq_base_view_controller.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"

namespace ui {
class NavigationBar;
}

class KQ_SectionsViewControllerDelegate {
public:
    virtual ~KQ_SectionsViewControllerDelegate() = default;
    // The chosen entry: countryName and areaCode set.
    virtual void setSecondData(const RigsterModel& model) = 0;
};

// The picker of a country or region and its calling code: an indexed,
// searchable list read from the resource "country.json" (section title →
// entries "name+code"). Presented by its opener (marked as presented), it
// hands the chosen entry to its delegate and dismisses itself.
// Main thread only.
class KQ_SectionsViewController : public KQ_BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::SearchBarDelegate {
public:
    using Sections = std::map<std::string, std::vector<std::string>, std::less<>>;
    // The table-index symbol of the search field (shown as the magnifier).
    static constexpr std::string_view kIndexSearch = "{search}";
    static constexpr std::string_view kResourceName = "country.json";
    static constexpr const char* kCellIdentifier = "SectionsTableIdentifier";

    KQ_SectionsViewController();
    ~KQ_SectionsViewController() override;

    // The list of the resource; empty when it is missing or unreadable.
    static Sections loadNames(std::string_view resourceName = kResourceName);
    // An entry's two parts: the text before the first "+", and the text
    // after it with every further "+" removed.
    static std::pair<std::string, std::string> splitEntry(std::string_view entry);
    // Whether the entry contains the term, ignoring the case of Latin letters.
    static bool entryMatches(std::string_view entry, std::string_view term);

    void setDelegate(std::weak_ptr<KQ_SectionsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- Lists ---
    void resetSearch();
    void handleSearchForTerm(const std::string& term);
    const Sections& allNames() const { return allNames_; }
    const Sections& names() const { return names_; }
    const std::vector<std::string>& keys() const { return keys_; }
    bool isSearching() const { return isSearching_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }
    const std::shared_ptr<ui::SearchBar>& search() const { return search_; }
    const std::shared_ptr<ui::NavigationBar>& bar() const { return bar_; }

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
    int tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
    std::optional<ui::IndexPath> tableViewWillSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Search bar ---
    void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

private:
    const std::vector<std::string>* entriesOf(int section) const;

    std::weak_ptr<KQ_SectionsViewControllerDelegate> delegate_;
    Sections allNames_;
    Sections names_;
    std::vector<std::string> keys_;
    bool isSearching_ = false;
    std::shared_ptr<ui::NavigationBar> bar_;
    std::shared_ptr<ui::SearchBar> search_;
    std::shared_ptr<ui::TableView> table_;
};
