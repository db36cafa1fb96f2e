#include "app/shell/tabs/kq_base_list_view_controller.h"

#include "app/common/array_data_source.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

KQ_BaseListViewController::KQ_BaseListViewController() = default;
KQ_BaseListViewController::~KQ_BaseListViewController() = default;

void KQ_BaseListViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    arrayData_.clear();
    searchArrayData_.clear();
    if (pageCount_ <= 0) pageCount_ = kDefaultPageCount;
    setupView();
    configTableView();
    if (!closeTurnPage_) addFooter();
}

void KQ_BaseListViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (!arrayData_.empty()) requestDataFrom(currentPage_, pageCount_, nullptr);
    if (tableView_) tableView_->reloadData();
}

void KQ_BaseListViewController::requestDataFrom(std::int32_t, std::int32_t, ui::RefreshControl*) {}

// --- Building ---

void KQ_BaseListViewController::setupView() {
    view()->setBackgroundColor(ui::Color::white());
    UINavigationItemEx::setBackButtonOn(*this, sharedAs<KQ_BaseListViewController>(), [this] { showHome(); });
    if (!tableView_) {
        const ui::Float width = view()->frame().size.width;
        tableView_ = std::make_shared<ui::TableView>(
            ui::Rect(0, 0, width, ui::Screen::main().bounds().size.height - 64), ui::TableViewStyle::Grouped);
        tableView_->setBackgroundColor(ui::Color::white());
        tableView_->setBackgroundView(nullptr);
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<KQ_BaseListViewController>()));
        tableView_->setShowsVerticalScrollIndicator(false);
        tableView_->setShowsHorizontalScrollIndicator(false);
        tableView_->setSeparatorInset(ui::EdgeInsets());
        auto container = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::main().bounds().size.width, 44));
        container->setTag(kHeaderContainerTag);
        if (!hideSearchBar_) createSearchBarButton(container);
        tableView_->setTableHeaderView(container);
    }
    view()->addSubview(tableView_);
}

void KQ_BaseListViewController::createSearchBarButton(const std::shared_ptr<ui::View>& container) {
    if (auto existing = std::dynamic_pointer_cast<ui::SearchBar>(container->viewWithTag(kSearchBarTag))) {
        if (hasKeywords()) {
            existing->setText(*keywords_);
            SearchBarCancelFocus::reGetCancelBtnFocus(*existing);
        }
        return;
    }
    auto bar = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, view()->frame().size.width, 44));
    bar->setShowsScopeBar(false);
    bar->setShowsCancelButton(false);
    bar->setShowsSearchResultsButton(false);
    bar->setTag(kSearchBarTag);
    if (searchPlaceholder_.empty()) searchPlaceholder_ = kDefaultPlaceholder;
    bar->setPlaceholder(searchPlaceholder_);
    // The bar's own background gives way to a plain grey one.
    bar->setBackgroundImage(ui::Image::fromColor(kSearchBarColor, bar->frame().size)->stretchable(0, 0));
    bar->setAutocorrectionType(ui::TextAutocorrectionType::No);
    bar->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    bar->setDelegate(std::weak_ptr<ui::SearchBarDelegate>(sharedAs<KQ_BaseListViewController>()));
    if (hasKeywords()) {
        bar->setText(*keywords_);
        bar->setShowsCancelButton(true, true);
        SearchBarCancelFocus::reGetCancelBtnFocus(*bar);
    }
    searchBar_ = bar;
    container->addSubview(bar);
}

void KQ_BaseListViewController::addHeader() {
    if (!header_) {
        header_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
        std::weak_ptr<KQ_BaseListViewController> weak = sharedAs<KQ_BaseListViewController>();
        header_->addAction(
            [weak] {
                if (auto me = weak.lock()) me->pulledDown();
            },
            ui::ControlEvents::ValueChanged);
        if (tableView_) tableView_->addSubview(header_);
    }
    header_->triggerRefresh();
}

void KQ_BaseListViewController::addFooter() {
    if (footer_) return;
    footer_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Bottom);
    std::weak_ptr<KQ_BaseListViewController> weak = sharedAs<KQ_BaseListViewController>();
    footer_->addAction(
        [weak] {
            if (auto me = weak.lock()) me->pulledUp();
        },
        ui::ControlEvents::ValueChanged);
    if (tableView_) tableView_->addSubview(footer_);
}

void KQ_BaseListViewController::showHome() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// --- Pages ---

void KQ_BaseListViewController::pulledDown() {
    isUp_ = false;
    currentPage_ = 1;
    requestDataFrom(1, pageCount_, header_.get());
}

void KQ_BaseListViewController::pulledUp() {
    isUp_ = true;
    // Past the last page nothing is asked and the page number stays.
    if (totalPage_ >= currentPage_ + 1) {
        ++currentPage_;
        requestDataFrom(currentPage_, pageCount_, footer_.get());
    } else if (footer_) {
        footer_->endRefreshing();
    }
}

void KQ_BaseListViewController::addRowData(const std::vector<platform::Value>& rows) {
    auto& list = hasKeywords() ? searchArrayData_ : arrayData_;
    list.insert(list.end(), rows.begin(), rows.end());
    // The source shows a copy of the list in force: bring it up to date.
    if (arrayDataSource_ && showingSearch_ == hasKeywords()) arrayDataSource_->changeItems(list);
}

void KQ_BaseListViewController::reloadSKListPage() {
    const bool more = totalPage_ != 0 && totalPage_ != 1 && totalPage_ != currentPage_;
    if (footer_) footer_->setHidden(!more);
    if (tableView_) tableView_->reloadData();
}

void KQ_BaseListViewController::doneWithView(ui::RefreshControl* refreshView) {
    if (tableView_) tableView_->reloadData();
    if (refreshView) refreshView->endRefreshing();
}

void KQ_BaseListViewController::setArrayDataSource(std::shared_ptr<ArrayDataSource> source) {
    arrayDataSource_ = std::move(source);
}

void KQ_BaseListViewController::showList(bool search) {
    showingSearch_ = search;
    if (arrayDataSource_) arrayDataSource_->changeItems(search ? searchArrayData_ : arrayData_);
}

// --- Table and search bar ---

ui::Float KQ_BaseListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 70;
}
ui::Float KQ_BaseListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0.01; }
ui::Float KQ_BaseListViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.01; }

void KQ_BaseListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    selectRowAtIndexPath(indexPath);
}

bool KQ_BaseListViewController::searchBarShouldBeginEditing(ui::SearchBar& searchBar) {
    if (auto window = std::dynamic_pointer_cast<ui::Window>(searchBar.window()); window && !window->isKeyWindow())
        window->makeKeyWindow();
    searchBar.setShowsCancelButton(true, true);
    return true;
}

void KQ_BaseListViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) {
    keywords_ = searchBar.text();
    searchArrayData_.clear();
    showList(true);
    currentPage_ = 1;
    requestDataFrom(1, pageCount_, nullptr);
    view()->endEditing(true);
    reloadSKListPage();
    SearchBarCancelFocus::reGetCancelBtnFocus(searchBar);
}

void KQ_BaseListViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar) {
    searchBar.setText("");
    keywords_.reset();
    searchBar.resignFirstResponder();
    searchBar.setShowsCancelButton(false, true);
    view()->endEditing(true);
    currentPage_ = 1;
    searchArrayData_.clear();
    if (static_cast<std::int32_t>(arrayData_.size()) > pageCount_) arrayData_.resize(pageCount_);
    showList(false);
    reloadSKListPage();
}
