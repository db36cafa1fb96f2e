#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/notices/community_model.h"
#include "platform/ui/table_view.h"

class KQ_SelectCommunityInfoViewController;

// Told of the choice made on the picker: the completed record and what was
// picked (1 building, 2 unit, 3 room).
class KQ_SelectCommunityInfoViewControllerDelegate {
public:
    virtual ~KQ_SelectCommunityInfoViewControllerDelegate() = default;
    virtual void didCommunity(const std::shared_ptr<CommunityModel>& model, int tag) = 0;
};

// "请选择": the buildings of a community, the units of a building or the
// rooms of a unit, shown in a floating panel over the binding screen. A
// chosen row is written into the record it was given (a new building
// empties unit, room, owner phone and house id; a new unit empties room,
// phone and house id), the delegate is told and the panel closes. A failed
// list leaves the list as it was and the panel open. Main thread only.
class KQ_SelectCommunityInfoViewController : public KQ_BaseViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "UITableViewCell";
    static constexpr ui::Float kListHeight = 360;
    static constexpr ui::Float kRowHeight = 35;

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::shared_ptr<CommunityModel>& cmodel() const { return cmodel_; }
    void setCmodel(std::shared_ptr<CommunityModel> model) { cmodel_ = std::move(model); }
    // Held while the panel shows.
    const std::shared_ptr<KQ_SelectCommunityInfoViewControllerDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<KQ_SelectCommunityInfoViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::vector<CommunityModel>& arrayData() const { return arrayData_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    void viewDidLoad() override;

    // Asks for the list the tag names.
    void loadDataSource();
    void addRowData(const std::vector<CommunityModel>& rows);
    // Dismisses the floating panel.
    void closeVC();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    const std::string& shownText(const CommunityModel& row) const;

    int tag_ = 1;
    std::shared_ptr<CommunityModel> cmodel_;
    std::shared_ptr<KQ_SelectCommunityInfoViewControllerDelegate> delegate_;
    std::vector<CommunityModel> arrayData_;
    std::shared_ptr<ui::TableView> tableview_;
};
