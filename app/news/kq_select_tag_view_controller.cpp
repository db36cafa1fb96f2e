/*
 * Fills a multiple-selection table with hot-news types from the server and passes the selected
 * ones on. The table's selection is the sole record of what is ticked: the checkmarks are drawn
 * from it when a cell is built and adjusted when a row is selected or deselected. Rows index
 * straight into dataSource_, so that list and the table must change together. didTapConfirm maps
 * the selected rows back to types at the moment of the tap.
 */
#include "app/news/kq_select_tag_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/news/hot_news_requests.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

KQ_SelectTagViewController::KQ_SelectTagViewController() = default;

void KQ_SelectTagViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    setTitle("选择标签");
    auto self = sharedAs<KQ_SelectTagViewController>();
    std::weak_ptr<KQ_SelectTagViewController> weak = self;
    UINavigationItemEx::setRightButtonOn(*this, self, [weak] {
        if (auto chooser = weak.lock()) chooser->didTapConfirm();
    }, std::string("确认"));
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto chooser = weak.lock()) chooser->didTapNaviBack();
    });
    const ui::Rect screen = ui::Screen::main().bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    tableView_->setAllowsMultipleSelection(true);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);
    // Comes last because the reply reloads tableView_, which must exist by then.
    requestHotNewsTypeList();
}

void KQ_SelectTagViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // viewDidLoad sized the table from the screen; from here on its height follows the page's own
    // view.
    tableView_->setFrame({0, 0, ui::Screen::main().bounds().width(), view()->bounds().height()});
}

void KQ_SelectTagViewController::requestHotNewsTypeList() {
    std::weak_ptr<KQ_SelectTagViewController> weak = sharedAs<KQ_SelectTagViewController>();
    // The reply may arrive after the page was popped. The weak pointer lets the page go in the
    // meantime, and the reply is then dropped.
    CityServer::post(HotNewsRequests::typeList(), [weak](std::optional<std::string> body) {
        auto chooser = weak.lock();
        if (!chooser) return;
        auto types = HotNewsRequests::readTypes(body);
        if (!types || types->empty()) return;
        // The list is replaced before the reload, because reloading asks for the row count and the
        // cells from dataSource_.
        chooser->dataSource_ = std::move(*types);
        chooser->tableView_->reloadData();
    });
}

void KQ_SelectTagViewController::didTapConfirm() {
    std::vector<HotNewsType> chosen;
    // Rows outside the current list are skipped rather than read: with 5 types, row 5 is dropped
    // and row 4 is the last one accepted.
    for (const auto& path : tableView_->indexPathsForSelectedRows())
        if (path.row >= 0 && path.row < static_cast<int>(dataSource_.size())) chosen.push_back(dataSource_[path.row]);
    // The vector is local to this call, so the delegate must copy it to keep it.
    if (auto d = delegate()) d->selectedTags(chosen);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_SelectTagViewController::didTapNaviBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

int KQ_SelectTagViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource_.size());
}

// Text, colour and accessory are set on every call because a reused cell still carries those of
// its former row. Selection style and tint are the same for all rows and are set once, when the
// cell is made.
std::shared_ptr<ui::TableViewCell> KQ_SelectTagViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setTintColor(ui::Color::rgb(71, 202, 189));
    }
    // A row outside the list and a type without a name both give an empty text.
    const bool known = path.row >= 0 && path.row < static_cast<int>(dataSource_.size());
    cell->textLabel()->setText(known ? dataSource_[path.row].name.value_or("") : std::string());
    cell->textLabel()->setTextColor(ui::Color::rgb(73, 73, 73));
    // The tick is worked out from the table's selection for this very path. If row 2 is ticked and
    // its cell is later reused for row 14, row 14 shows a tick only when it is selected itself.
    bool selected = false;
    for (const auto& chosen : table.indexPathsForSelectedRows()) selected = selected || chosen == path;
    cell->setAccessoryType(selected ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    return cell;
}

// Changes just the visible mark, not the selection. A row without a cell at the moment needs
// nothing, since tableViewCellForRowAtIndexPath draws its tick from the selection when the cell is
// next built. While the table is being edited the marks are left alone.
void KQ_SelectTagViewController::setChecked(ui::TableView& table, const ui::IndexPath& path, bool checked) {
    if (table.isEditing()) return;
    if (auto cell = table.cellForRowAtIndexPath(path))
        cell->setAccessoryType(checked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
}

void KQ_SelectTagViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    setChecked(table, path, true);
}

void KQ_SelectTagViewController::tableViewDidDeselectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    setChecked(table, path, false);
}

// Every row gets both styles combined. They concern the editing mode, in which setChecked makes no
// change.
ui::TableViewCellEditingStyle KQ_SelectTagViewController::tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                                  const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Insert | ui::TableViewCellEditingStyle::Delete;
}
