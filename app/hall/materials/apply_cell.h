#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/table_view_cell.h"

namespace platform {
class ImagePicker;
}
namespace ui {
class Button;
class CollectionView;
class Label;
class ViewController;
}  // namespace ui

// One photo of an attachment cell: the picture and its status text (empty
// for a photo taken in the cell).
struct PictureEntry {
    ui::ImagePtr image;
    std::string status;
};

// An attachment cell of the older application screen: one material's title
// in a bordered box, a grid of up to five photos and "选择", which offers
// "我的资料库" (nothing here: logged), "拍照" and "从手机相册选择". Photos
// taken are appended; a tap on one opens ImageAvatarBrowser, whose deletion
// removes it. The button hides at the fifth photo and shows again when a
// deletion leaves four or fewer. Nothing is uploaded. `superVC` shows the
// menu and hosts the viewer. ApplyCell and ApplyCellWithStatus differ only
// in their measures and grid items. Main thread only.
class AttachmentCell : public ui::TableViewCell {
public:
    static constexpr int kMaxPhotos = 5;
    static constexpr const char* kSelectTitle = "选择";
    static constexpr const char* kLibraryTitle = "我的资料库";
    static constexpr const char* kCameraTitle = "拍照";
    static constexpr const char* kAlbumTitle = "从手机相册选择";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kNoCameraTitle = "提醒";
    static constexpr const char* kNoCameraMessage = "您的设备没有相机";
    static constexpr const char* kNoCameraButton = "确定";

    ~AttachmentCell() override;

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::vector<PictureEntry>& imageArray() const { return imageArray_; }
    // The owner may fill it directly; the button follows the next addition or deletion.
    void setImageArray(std::vector<PictureEntry> entries);
    std::shared_ptr<ui::ViewController> superVC() const { return superVC_.lock(); }
    void setSuperVC(std::weak_ptr<ui::ViewController> screen) { superVC_ = std::move(screen); }
    const std::shared_ptr<ui::Button>& selectButton() const { return selectButton_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<ui::View>& boxView() const { return boxView_; }
    const std::shared_ptr<platform::ImagePicker>& picker() const { return picker_; }

    void selectAction();
    void addCarema();
    void openPicLibrary();
    // From the enlarged view, with the photo's index.
    void deleteDidClick(int index);

protected:
    struct Measures {
        ui::Float boxHeight;
        ui::Float itemHeight;
        ui::Color gridColor;
        ui::Color buttonColor;
        bool withStatus;
    };
    AttachmentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier, const Measures& measures);

private:
    class Parts;
    friend class Parts;

    void menuChosen(int index);
    void picked(ui::ImagePtr image);
    void photoTapped(int index);

    Measures measures_;
    std::shared_ptr<Parts> parts_;
    std::shared_ptr<ui::View> boxView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::Button> selectButton_;
    std::shared_ptr<platform::ImagePicker> picker_;
    std::vector<PictureEntry> imageArray_;
    std::weak_ptr<ui::ViewController> superVC_;
};

// Box 84 high, items 46 high without status, a red grid, a blue button.
class ApplyCell : public AttachmentCell {
public:
    ApplyCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, const std::string& reuseIdentifier = {});
};

// Box 104 high, items 66 high with their status, a white grid, a clear button.
class ApplyCellWithStatus : public AttachmentCell {
public:
    ApplyCellWithStatus(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                        const std::string& reuseIdentifier = {});
};
