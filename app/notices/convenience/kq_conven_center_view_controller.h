#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/notices/community_model.h"
#include "app/notices/convenient_model.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class RefreshControl;
class WebView;
}  // namespace ui

// "便民中心": the service phones of the user's community, each row with a
// call button. Pulling down loads the list again and replaces it; a failed
// load changes nothing and says nothing. A call dials only the dial-pad
// characters of the number ([0-9+*#-]; blanks and anything else dropped)
// through a hidden page view's "tel:" load; a number with none of them
// dials nothing. Main thread only.
class KQ_ConvenCenterViewController : public KQ_BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "cell0";
    static constexpr ui::Float kRowHeight = 50;
    static constexpr int kNameTag = 100;
    static constexpr int kPhoneTag = 200;
    static constexpr int kCallTag = 300;
    static constexpr const char* kCallImage = "call-button.png";

    KQ_ConvenCenterViewController();

    const std::shared_ptr<CommunityModel>& cmodel() const { return cmodel_; }
    void setCmodel(std::shared_ptr<CommunityModel> model) { cmodel_ = std::move(model); }
    const std::vector<ConvenientModel>& arrayList() const { return arrayList_; }
    int currentPage() const { return currentPage_; }
    int pageCount() const { return pageCount_; }
    long long totalPage() const { return totalPage_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    // Created on the first call.
    const std::shared_ptr<ui::WebView>& phoneCallWebView() const { return phoneCallWebView_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void requestDataFrom(int page, int number, const std::shared_ptr<ui::RefreshControl>& refresh);
    void addRowData(const std::vector<ConvenientModel>& rows);
    void reloadSKListPage();
    // A row's call button.
    void buttonClicked(ui::Button& button);
    void makeACall(const std::string& number);

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<CommunityModel> cmodel_;
    std::vector<ConvenientModel> arrayList_;
    int currentPage_ = 1;
    int pageCount_ = 10;
    long long totalPage_ = 0;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::WebView> phoneCallWebView_;
};
