#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/value/value.h"

class ArrayDataSource;

// The base of paged list screens: a grouped table with a search bar in its
// header, pull-down refresh, pull-up load-more and the page bookkeeping. It
// fetches nothing: a derived screen answers requestDataFrom (ending the
// refresh view it was given with doneWithView), sets totalPage, adds rows
// with addRowData and calls reloadSKListPage.
class KQ_BaseListViewController : public KQ_BaseViewController,
                                  public ui::TableViewDelegate,
                                  public ui::SearchBarDelegate {
public:
    static constexpr int kSearchBarTag = 123001;
    static constexpr int kHeaderContainerTag = 5555;
    static constexpr std::int32_t kDefaultPageCount = 10;
    static constexpr const char* kDefaultPlaceholder = "输入要搜索的内容";
    static constexpr ui::Color kSearchBarColor = ui::Color::rgb(238, 238, 238);

    KQ_BaseListViewController();
    ~KQ_BaseListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- Hooks for the derived screen (empty here) ---
    virtual void requestDataFrom(std::int32_t page, std::int32_t number, ui::RefreshControl* refreshView);
    virtual void configTableView() {}
    virtual void selectRowAtIndexPath(const ui::IndexPath& /*indexPath*/) {}
    virtual void showSearchResults(const platform::Value& /*results*/) {}

    // --- Support ---
    void addRowData(const std::vector<platform::Value>& rows);
    void reloadSKListPage();
    void doneWithView(ui::RefreshControl* refreshView);
    void addHeader();
    void addFooter();
    virtual void setupView();
    void createSearchBarButton(const std::shared_ptr<ui::View>& container);
    void showHome();

    // --- State ---
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Set before the view loads to use a table of one's own.
    void setTableView(std::shared_ptr<ui::TableView> table) { tableView_ = std::move(table); }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return footer_; }
    const std::vector<platform::Value>& arrayData() const { return arrayData_; }
    const std::vector<platform::Value>& searchArrayData() const { return searchArrayData_; }
    const std::shared_ptr<ArrayDataSource>& arrayDataSource() const { return arrayDataSource_; }
    void setArrayDataSource(std::shared_ptr<ArrayDataSource> source);
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::optional<std::string>& keywords() const { return keywords_; }
    void setKeywords(std::optional<std::string> keywords) { keywords_ = std::move(keywords); }
    std::int32_t currentPage() const { return currentPage_; }
    void setCurrentPage(std::int32_t page) { currentPage_ = page; }
    std::int32_t pageCount() const { return pageCount_; }
    void setPageCount(std::int32_t count) { pageCount_ = count; }
    std::int32_t totalPage() const { return totalPage_; }
    void setTotalPage(std::int32_t total) { totalPage_ = total; }
    bool closeTurnPage() const { return closeTurnPage_; }
    void setCloseTurnPage(bool close) { closeTurnPage_ = close; }
    bool isUp() const { return isUp_; }
    bool hideSearchBar() const { return hideSearchBar_; }
    void setHideSearchBar(bool hide) { hideSearchBar_ = hide; }
    const std::string& searchPlaceholder() const { return searchPlaceholder_; }
    void setSearchPlaceholder(std::string placeholder) { searchPlaceholder_ = std::move(placeholder); }

    // --- Table and search bar ---
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

private:
    bool hasKeywords() const { return keywords_ && !keywords_->empty(); }
    void pulledDown();
    void pulledUp();
    void showList(bool search);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::RefreshControl> footer_;
    std::vector<platform::Value> arrayData_;
    std::vector<platform::Value> searchArrayData_;
    std::shared_ptr<ArrayDataSource> arrayDataSource_;
    bool showingSearch_ = false;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::optional<std::string> keywords_;
    std::int32_t currentPage_ = 0;
    std::int32_t pageCount_ = 0;
    std::int32_t totalPage_ = 0;
    bool closeTurnPage_ = false;
    bool isUp_ = false;
    bool hideSearchBar_ = false;
    std::string searchPlaceholder_;
};
