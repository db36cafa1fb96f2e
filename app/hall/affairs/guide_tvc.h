/*
 * Declares a table screen that is its own data source and delegate, configured through setters by
 * whoever opens it. The setters only store values, which are read later: titleName and height in
 * viewDidLoad, uid and type in requestData, from and mark when a row is tapped. An opener must
 * therefore finish setting them before the view loads.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"
#include "platform/value/value.h"

// A forward declaration is enough because loaded takes the outcome by reference.
struct HallOutcome;

// "事项列表": the matters (kinds of application) of one department or one
// service theme, fetched once ("wssb/wssb_matter_list", no token); a tap
// opens the matter's service guide with the list's `from` and `mark`.
// Main thread only.
class GuideTVC : public KQ_BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kListAction = 0;
    static constexpr const char* kEmptyText = "暂无内容";
    static constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
    static constexpr ui::Color kEmptyColor = ui::Color::rgb(153, 153, 153);

    GuideTVC();
    ~GuideTVC() override;

    // Nothing until the request went out; then the records in reply order.
    const std::optional<std::vector<platform::Value>>& data() const { return data_; }
    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    const std::string& uid() const { return uid_; }
    void setUid(std::string uid) { uid_ = std::move(uid); }
    const std::string& titleName() const { return titleName_; }
    void setTitleName(std::string titleName) { titleName_ = std::move(titleName); }
    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }
    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }
    int mark() const { return mark_; }
    void setMark(int mark) { mark_ = mark; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    // Discards the records held so far and sends a new request; viewDidLoad calls it only while
    // data_ is unset.
    void requestData();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // Expects data_ to be set already, which requestData does before sending.
    void loaded(const HallOutcome& outcome);

    // Unset and empty look alike in the table, but only unset makes viewDidLoad send the request.
    std::optional<std::vector<platform::Value>> data_;
    std::string type_, uid_, titleName_;
    // Subtracted from the table's height when the view loads; 0 takes nothing away.
    ui::Float height_ = 0;
    int from_ = 0;
    int mark_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
};
