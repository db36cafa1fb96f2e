#pragma once

#include <memory>
#include <vector>

#include "app/hall/documents/document_record.h"
#include "app/hall/materials/image_avatar_browser.h"
#include "platform/camera/image_picker.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/image.h"
#include "platform/ui/view_controller.h"

namespace ui {
class Button;
}
struct HallOutcome;
struct MaterialUploadOutcome;

// Picker mode: told which document picture the user tapped. A delegate that
// takes it answers true, and the library goes back; one that keeps the
// default answers false, and taps do nothing.
class ImageDBDelegate {
public:
    virtual ~ImageDBDelegate() = default;
    virtual bool didSelectItem(const ui::ImagePtr& /*image*/) { return false; }
};

// "我的资料库": pictures of the user's documents kept on the hall server, as
// a grid of square thumbnails ("ywcx/ywcx_meansList", once when the view
// loads).
// - Library mode (`from` 0, page "办事资料" of affair tracking): "新增资料"
//   adds a picture from the camera or the album, uploaded at once
//   ("ywcx/ywcx_means_upload") while its item spins; a tap opens the viewer
//   with "删除" on `superVC`'s bar, whose confirmation deletes the document
//   ("ywcx/ywcx_meansDel", action 10000 + row).
// - Picker mode (`from` 1): a tap hands the picture to `delegate` and goes
//   back; no add button.
// Each upload and deletion finds its own record again when it answers,
// whatever changed in the grid meanwhile; a record still uploading cannot be
// deleted. A plain platform screen, not the base screen. Main thread only.
class ImageDBVC : public ui::ViewController,
                  public ui::CollectionViewDataSource,
                  public ui::CollectionViewDelegateFlowLayout,
                  public ImageAvatarBrowserDelegate,
                  public platform::ImagePickerDelegate {
public:
    static constexpr const char* kTitle = "我的资料库";
    static constexpr const char* kAddTitle = "新增资料";
    static constexpr int kListAction = 0;
    static constexpr int kDeleteAction = 10000;
    static constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);

    ImageDBVC();
    ~ImageDBVC() override;

    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }
    bool isPickerMode() const { return from_ == 1; }
    std::shared_ptr<ImageDBDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImageDBDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ui::ViewController> superVC() const { return superVC_.lock(); }
    void setSuperVC(std::weak_ptr<ui::ViewController> screen) { superVC_ = std::move(screen); }
    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }

    const std::vector<std::shared_ptr<DocumentRecord>>& data() const { return data_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    // Library mode only.
    const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<platform::ImagePicker>& picker() const { return picker_; }

    void viewDidLoad() override;
    void requestData();
    void addAction();
    void addCarema();
    void openPicLibrary();
    // From the viewer: deletes the document it shows (the row's when no
    // viewer showed one); nothing when that record is gone.
    void deleteDidClick(int index) override;

    int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                const ui::IndexPath& indexPath) override;
    void imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) override;
    void imagePickerDidCancel(platform::ImagePicker& picker) override;

private:
    void listed(const HallOutcome& outcome);
    void picked(ui::ImagePtr picture);
    void uploaded(const std::shared_ptr<DocumentRecord>& record, const MaterialUploadOutcome& outcome);
    void deleted(const std::shared_ptr<DocumentRecord>& record, const HallOutcome& outcome);
    bool remove(const std::shared_ptr<DocumentRecord>& record);

    int from_ = 0;
    std::weak_ptr<ImageDBDelegate> delegate_;
    std::weak_ptr<ui::ViewController> superVC_;
    ui::Float height_ = 0;
    std::vector<std::shared_ptr<DocumentRecord>> data_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::Button> addButton_;
    std::shared_ptr<platform::ImagePicker> picker_;
    // The record the viewer shows: its deletion is that record's, wherever
    // it has moved in the grid meanwhile.
    std::weak_ptr<DocumentRecord> viewedRecord_;
};
