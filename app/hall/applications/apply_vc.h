#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/affairs/bottom_view.h"
#include "platform/ui/table_view.h"
#include "platform/value/value.h"

struct HallOutcome;

// "申报", the earlier table form of the material list: one section per
// required material ("wssb/wssb_app_materials", whatever `from`), each a
// single attachment cell that collects pictures on the device only, and the
// department bar whose "提交" sends nothing. With `from` 1 each row shows
// the same three sample pictures ("aaa") whenever it is drawn. Nothing in
// the application opens it. Main thread only.
class ApplyVC : public KQ_BaseViewController,
                public bottomViewDelegate,
                public ui::TableViewDataSource,
                public ui::TableViewDelegate {
public:
    static constexpr int kMaterialsAction = 0;
    static constexpr ui::Float kBarHeight = 40;
    static constexpr ui::Float kBarBottom = 104;
    static constexpr const char* kSampleImage = "aaa";

    ApplyVC();
    ~ApplyVC() override;

    const std::string& guid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }
    const std::string& phone() const { return phone_; }
    void setPhone(std::string phone) { phone_ = std::move(phone); }
    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }

    const std::vector<platform::Value>& data() const { return data_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<BottomView>& bottomView() const { return bottomView_; }

    void viewDidLoad() override;
    void initBaseView();
    void requestData();

    void middleButtonDidClick() override;
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void loaded(const HallOutcome& outcome);

    std::string guid_, phone_;
    int from_ = 0;
    std::vector<platform::Value> data_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<BottomView> bottomView_;
};
