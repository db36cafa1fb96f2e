#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/value/value.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
struct HallOutcome;

// The two pages of the phone directory, both from "zwyw/zwgk_phoneList"
// ("type" "0" the department phones, "1" the hotline groups), and the
// screen of one hotline group. Main thread only.

// Loads one kind of the phone list into `records` once the page's view loads.
void requestPhoneList(const std::shared_ptr<ui::ViewController>& page, const char* type,
                      std::function<void(std::vector<platform::Value>)> loaded);

class DepartmentNumCell : public ui::CollectionViewCell {
public:
    explicit DepartmentNumCell(const ui::Rect& frame);
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& telButton() const { return telButton_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> telButton_;
};

// "部门电话": a two-column grid of the departments; the phone button dials
// "dep_phone", else "win-phone".
class DepartmentNumCVC : public KQ_BaseViewController, public ui::CollectionViewDataSource {
public:
    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }
    const std::vector<platform::Value>& data() const { return data_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

    void viewDidLoad() override;
    void requestData();
    // The department's number as dialled ("" when it has none).
    static std::string numberOf(const platform::Value& record);
    void tel(int index);

    int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

private:
    ui::Float height_ = 0;
    std::vector<platform::Value> data_;
    std::shared_ptr<ui::CollectionView> collectionView_;
};

class HotlineCell : public ui::TableViewCell {
public:
    HotlineCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

private:
    std::shared_ptr<ui::Label> titleLabel_;
};

// "热线电话": one row per hotline group; a tap opens the group.
class HotlineNumTVC : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }
    const std::vector<platform::Value>& data() const { return data_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    void requestData();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    ui::Float height_ = 0;
    std::vector<platform::Value> data_;
    std::shared_ptr<ui::TableView> tableView_;
};

// The row class the group screen registers; no row is built from it.
class HotlineDetail : public ui::TableViewCell {
public:
    HotlineDetail(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
};

// One hotline group's numbers (despite the name, a screen): as many rows as
// its "count" says, never more than its list holds; a row's button dials
// the number as sent.
class HotlineDetailCell : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    const std::string& titleName() const { return titleName_; }
    void setTitleName(std::string titleName) { titleName_ = std::move(titleName); }
    const std::vector<platform::Value>& telList() const { return telList_; }
    void setTelList(std::vector<platform::Value> telList) { telList_ = std::move(telList); }
    const std::string& count() const { return count_; }
    void setCount(std::string count) { count_ = std::move(count); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    // min("count" read as a whole number, the entries); a count that is not
    // a number shows none.
    int rowCount() const;

    void viewDidLoad() override;
    void tel(int index);

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::string titleName_, count_;
    std::vector<platform::Value> telList_;
    std::shared_ptr<ui::TableView> tableView_;
};
