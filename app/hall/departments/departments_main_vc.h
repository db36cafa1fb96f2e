#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/value/value.h"

class DepartmentsDelegate;
struct HallOutcome;
namespace ui {
class Label;
}

// A department of the grid: its short name filling the cell.
class DepartmentsCell : public ui::CollectionViewCell {
public:
    explicit DepartmentsCell(const ui::Rect& frame);
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLabel_;
};

// The region's departments as a grid of short names, in three modes:
//   0 the hall directory ("政务查询", flag "0"): a tap opens the department
//     page; the phone button opens the phone directory;
//   1 embedded in online affairs: shows the records it was given, never
//     requests; a tap opens the department's matter list;
//   2 the chooser of the consultation form (flag "1", no phone button): a
//     tap hands the record to the delegate, which returns to the form.
// Main thread only.
class DepartmentsMainVC : public KQ_BaseViewController,
                          public ui::CollectionViewDataSource,
                          public ui::CollectionViewDelegate {
public:
    static constexpr int kDirectory = 0;
    static constexpr int kEmbedded = 1;
    static constexpr int kChooser = 2;
    static constexpr int kListAction = 0;
    static constexpr ui::Color kBackground = ui::Color::rgb(230, 230, 230);

    DepartmentsMainVC();
    ~DepartmentsMainVC() override;

    const std::string& titleName() const { return titleName_; }
    void setTitleName(std::string titleName) { titleName_ = std::move(titleName); }
    const std::vector<platform::Value>& data() const { return data_; }
    void setData(std::vector<platform::Value> data) { data_ = std::move(data); }
    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }
    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    int mark() const { return mark_; }
    void setMark(int mark) { mark_ = mark; }
    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }
    std::shared_ptr<DepartmentsDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DepartmentsDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& flag() const { return flag_; }
    void setFlag(std::string flag) { flag_ = std::move(flag); }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

    void viewDidLoad() override;
    void requestData();
    void rightBarButtonItemPressed();

    int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                const ui::IndexPath& indexPath) override;

private:
    void loaded(const HallOutcome& outcome);

    std::string titleName_, type_, flag_;
    std::vector<platform::Value> data_;
    int from_ = kDirectory;
    int mark_ = 0;
    ui::Float height_ = 0;
    std::weak_ptr<DepartmentsDelegate> delegate_;
    std::shared_ptr<ui::CollectionView> collectionView_;
};
