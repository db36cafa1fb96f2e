#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/affairs/bottom_view.h"
#include "app/hall/applications/material_sections.h"
#include "app/hall/documents/image_db_vc.h"
#include "app/hall/materials/image_avatar_browser.h"
#include "platform/camera/image_picker.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/collection_view.h"

struct HallOutcome;
struct MaterialUploadOutcome;

// "申报": the materials of one online application, a grid section per
// material with its pictures and an add cell, and the department bar whose
// middle button submits the application. `from` 0: a new application, its
// materials from "wssb/wssb_app_materials", no pictures yet; 1: one that can
// still be worked on, its materials and stored pictures (with their review
// states) from "wssb/wssb_matter_infohis". Pictures come from the camera,
// the album or the document library and go up one by one on the global
// queue; every answer (upload or deletion) finds its picture again by
// identity, whatever was tapped or changed meanwhile. Main thread only.
class ApplyDetailCVC : public KQ_BaseViewController,
                       public bottomViewDelegate,
                       public ImageAvatarBrowserDelegate,
                       public ImageDBDelegate,
                       public ui::CollectionViewDataSource,
                       public ui::CollectionViewDelegateFlowLayout,
                       public ui::ActionSheetDelegate,
                       public ui::AlertViewDelegate,
                       public platform::ImagePickerDelegate {
public:
    static constexpr int kMaterialsAction = 0;
    static constexpr int kSubmitAction = 1;
    static constexpr int kHistoryAction = 2;
    static constexpr int kDeleteAction = 10000;  // + the picture's index
    static constexpr ui::Float kBarHeight = 40;
    static constexpr ui::Float kBarBottom = 104;     // the bar's top: view height − this
    static constexpr ui::Float kGridShorter = 124;   // the grid: screen height − this
    static constexpr ui::Float kHeaderHeight = 30;
    static constexpr ui::Float kStatusHeight = 20;
    static constexpr const char* kAddImage = "addpic";
    static constexpr const char* kUploadFailed = "上传失败，请重试";
    static constexpr const char* kPassedRefusal = "该资料审核已通过，不能进行删除操作";
    static constexpr const char* kSubmitted = "申报上传成功,可以在[我的查询]中查看您的申报哦~";
    // The screen a finished submission returns to.
    static constexpr const char* kHallScreenClass = "KQ_ZWTMainViewController";

    ApplyDetailCVC();
    ~ApplyDetailCVC() override;

    // --- Settings, before the view loads ---
    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }
    const std::string& guid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }
    const std::string& phone() const { return phone_; }
    void setPhone(std::string phone) { phone_ = std::move(phone); }
    const std::string& depId() const { return depId_; }
    void setDepId(std::string depId) { depId_ = std::move(depId); }
    int mark() const { return mark_; }
    void setMark(int mark) { mark_ = mark; }

    // --- State ---
    const std::vector<MaterialSection>& data() const { return data_; }
    int editSection() const { return editSection_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<BottomView>& bottomView() const { return bottomView_; }
    const std::shared_ptr<platform::ImagePicker>& picker() const { return picker_; }
    // The side of a grid item.
    static ui::Float itemSide();

    void viewDidLoad() override;
    void initBaseView();
    void requestData();
    // Adds the picture to the section tapped last and uploads it.
    void uploadImage(const ui::ImagePtr& image);
    void deleteImage(int section, int index);

    // --- Delegates ---
    void middleButtonDidClick() override;
    void deleteDidClick(int index) override;
    bool didSelectItem(const ui::ImagePtr& image) override;
    int numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
    int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                 const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
        ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;
    ui::Size collectionViewSizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                  ui::CollectionViewFlowLayout& layout,
                                                  const ui::IndexPath& indexPath) override;
    ui::Size collectionViewReferenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                           ui::CollectionViewFlowLayout& layout, int section) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                const ui::IndexPath& indexPath) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) override;
    void imagePickerDidCancel(platform::ImagePicker& picker) override;

private:
    void loaded(const HallOutcome& outcome);
    void uploaded(int section, std::uint64_t id, const MaterialUploadOutcome& outcome);
    void deleted(const HallOutcome& outcome, int section, std::uint64_t id);
    void submitted(const HallOutcome& outcome);
    void presentPicker(platform::ImagePickerSource source);
    void returnToHall();
    MaterialSection* section(int index);

    int from_ = 0;
    std::string guid_, phone_, depId_;
    int mark_ = 0;
    std::vector<MaterialSection> data_;
    int editSection_ = 0;
    std::uint64_t nextPictureId_ = 1;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<BottomView> bottomView_;
    std::shared_ptr<platform::ImagePicker> picker_;
    std::shared_ptr<ui::AlertView> submittedAlert_;
};
