#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/common/file_transfer_manager.h"
#include "app/common/kq_base_view_controller.h"
#include "app/news/hot_news_type.h"
#include "app/news/kq_location_select_view_controller.h"
#include "app/news/kq_select_tag_view_controller.h"
#include "platform/camera/image_picker.h"
#include "platform/location/location_service.h"
#include "platform/location/reverse_geocoder.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class MultiLineTextCell;
}  // namespace ui

// What the composer tells its opener after a successful post.
class KQ_AddNewHotNewsViewControllerDelegate {
public:
    virtual ~KQ_AddNewHotNewsViewControllerDelegate() = default;
    virtual void refreshHotNewsList() {}
};

// "新增爆料": a reader's post of at least ten characters with up to three
// pictures from the camera or the album and a position (the current one
// with its address, or a point chosen in the position picker, which then
// stays). "完成" uploads the held pictures once (each upload keyed by its
// batch and slot; answers of another batch and second answers for a slot
// are ignored) and saves the post with the paths in finishing order; a
// second "完成" while a batch or the save runs does nothing. Main thread.
class KQ_AddNewHotNewsViewController : public KQ_BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public FileTransferManagerDelegate,
                                       public platform::ImagePickerDelegate,
                                       public platform::LocationServiceDelegate,
                                       public platform::ReverseGeocoderDelegate,
                                       public KQ_LocationSelectViewControllerDelegate,
                                       public KQ_SelectTagViewControllerDelegate {
public:
    static constexpr int kMaxPictures = 3;
    static constexpr int kMinimumLength = 10;  // UTF-16 units
    static constexpr int kDeleteButtonTag = 10001;
    static constexpr double kJPEGQuality = 0.1;
    static constexpr const char* kPlaceholder = "请输入爆料内容(不少于10个字)";
    static constexpr const char* kNoAddress = "请选择地址";

    KQ_AddNewHotNewsViewController();
    ~KQ_AddNewHotNewsViewController() override;

    std::shared_ptr<KQ_AddNewHotNewsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_AddNewHotNewsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool shouldLocate() const { return shouldLocate_; }
    void setShouldLocate(bool locate) { shouldLocate_ = locate; }

    const std::vector<std::string>& cellData() const { return cellData_; }
    double cellHeight() const { return cellHeight_[0]; }
    const std::vector<ui::ImagePtr>& addedImageArray() const { return addedImageArray_; }
    const std::vector<std::string>& addedImageUrlArray() const { return addedImageUrlArray_; }
    const std::vector<HotNewsType>& selectedTag() const { return selectedTag_; }
    const platform::Coordinate& locationCoordinate() const { return locationCoordinate_; }
    const std::optional<std::string>& address() const { return address_; }
    bool isUploading() const { return uploading_; }
    // The number of the latest upload batch; its uploads carry
    // {"batch": number, "slot": 0-based slot} as their key.
    std::uint64_t currentBatch() const { return batch_; }
    bool isSaving() const { return saving_; }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::MultiLineTextCell>& textCell() const { return textCell_; }
    const std::shared_ptr<ui::Button>& addImageButton() const { return addImageButton_; }
    const std::shared_ptr<ui::Button>& locationButton() const { return locationButton_; }
    const std::shared_ptr<ui::View>& addImageView() const { return addImageView_; }
    // Slot 1 to 3 of the picture strip.
    std::shared_ptr<ui::Button> slot(int tag) const;
    std::shared_ptr<ui::Button> deleteButton(int tag) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- Screen operations ---
    void didTapCreateHotNews();
    void uploadImages();
    void saveHotNews();
    void updateAddedImageView();
    void refreshAfterAddSuccess();
    void didTapAddImageButton(const std::shared_ptr<ui::Button>& sender);
    void didTapDeleteImageButton(const std::shared_ptr<ui::Button>& sender);
    void didTapLocationButton();
    void backTapped();
    // The picture source sheet's choice: "拍照" or "从相册中选取".
    void chooseSource(platform::ImagePickerSource source);

    // --- Picture-source checks ---
    static bool isCameraAvailable();
    static bool doesCameraSupportTakingPhotos();
    static bool isFrontCameraAvailable();
    static bool isPhotoLibraryAvailable();
    static bool cameraSupportsMedia(const std::string& mediaType, platform::ImagePickerSource source);
    static bool isRearCameraAvailable();
    static bool canUserPickVideosFromPhotoLibrary();
    static bool canUserPickPhotosFromPhotoLibrary();

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;

    // --- Uploads ---
    void requestFinished(const platform::Value& key, const std::optional<std::string>& fileAddress) override;
    void requestFailed(const platform::Value& key, const FileTransferError& errorReason) override;
    void uploadFile(const platform::Value& key, double againProgress) override;

    // --- Picker ---
    void imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) override;
    void imagePickerDidCancel(platform::ImagePicker& picker) override;

    // --- Position ---
    void locationServiceDidUpdateLocation(platform::LocationService& service, const platform::Location& location) override;
    void reverseGeocoderDidAnswer(platform::ReverseGeocoder& geocoder,
                                  const platform::ReverseGeocodeResult& result) override;
    void locatioWithCoordinate(const platform::Coordinate& coordinate,
                               const std::optional<std::string>& address) override;

    // --- Type chooser ---
    void selectedTags(const std::vector<HotNewsType>& tags) override;

private:
    void buildPictureStrip();
    void placeButtons(ui::Float textHeight, bool animated);
    void setAddress(const std::optional<std::string>& address);
    void placePicked(const ui::ImagePtr& image);
    // Ends the running batch: its answers are ignored from now on.
    void endBatch();
    void uploadFailed();
    void keyboardMoved(const platform::Value& userInfo, bool showing);

    std::weak_ptr<KQ_AddNewHotNewsViewControllerDelegate> delegate_;
    bool shouldLocate_ = false;
    std::vector<std::string> cellData_{std::string()};
    std::vector<std::string> placeHolder_{kPlaceholder};
    double cellHeight_[3] = {0, 0, 0};
    std::vector<ui::ImagePtr> addedImageArray_;
    std::vector<std::string> addedImageUrlArray_;
    std::weak_ptr<ui::Button> selectedButton_;
    std::vector<HotNewsType> selectedTag_;
    platform::Coordinate locationCoordinate_{0, 0};
    std::optional<std::string> address_;
    bool positionChosen_ = false;  // the picker's choice stays

    // The running upload batch: its number, the slots answered, the count.
    std::uint64_t batch_ = 0;
    std::set<int> answeredSlots_;
    bool uploading_ = false;
    bool saving_ = false;

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::MultiLineTextCell> textCell_;
    std::shared_ptr<ui::Button> addImageButton_;
    std::shared_ptr<ui::Button> locationButton_;
    std::shared_ptr<ui::View> addImageView_;
    std::shared_ptr<platform::ImagePicker> picker_;
    std::shared_ptr<platform::LocationService> locationService_;
    std::shared_ptr<platform::ReverseGeocoder> geocoder_;
};
