/*
 * Builds a table cell that collects photos for one material and keeps them in imageArray_, the
 * list from which the grid and the viewer take their pictures. A tap on the button runs
 * selectAction, menuChosen and then addCarema or openPicLibrary; the chosen picture comes back
 * through Parts to picked, which appends it. A tap on a photo goes through photoTapped to
 * ImageAvatarBrowser, whose confirmed deletion returns to deleteDidClick. The grid is reloaded
 * after every change to the list, because Parts answers its questions straight from it.
 */
#include "app/hall/materials/apply_cell.h"

#include "app/hall/materials/image_avatar_browser.h"
#include "app/hall/materials/image_cell.h"
#include "platform/camera/image_picker.h"
#include "platform/log/log.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"

namespace {

constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);
constexpr ui::Color kBorder = ui::Color::rgb(230, 230, 230);
// The label's top, 8, plus its height, 30. The grid starts here, and the subclasses subtract it to
// get their item height.
constexpr ui::Float kTitleBottom = 38;
constexpr const char* kItemIdentifier = "AttachmentPhoto";

}  // namespace

// The cell's roles towards the grid, the picker and the viewer; owned by
// the cell, so whoever holds it weakly reaches a living cell.
class AttachmentCell::Parts : public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegate,
                              public platform::ImagePickerDelegate,
                              public ImageAvatarBrowserDelegate {
public:
    explicit Parts(AttachmentCell& cell) : cell_(cell) {}

    int collectionViewNumberOfItemsInSection(ui::CollectionView&, int) override {
        return static_cast<int>(cell_.imageArray_.size());
    }
    std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override {
        // The factories registered in the constructor under kItemIdentifier make ImageCell
        // subclasses, so `item` is used without a check.
        auto item = std::dynamic_pointer_cast<ImageCell>(
            collectionView.dequeueReusableCellWithReuseIdentifier(kItemIdentifier, indexPath));
        const PictureEntry& entry = cell_.imageArray_.at(static_cast<size_t>(indexPath.row));
        item->showStored(entry.image, {}, cell_.measures_.withStatus ? entry.status : std::string());
        return item;
    }
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override {
        cell_.photoTapped(indexPath.row);
    }
    // The edited picture wins over the original. With neither, `image` stays null and picked drops
    // it.
    void imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) override {
        ui::ImagePtr image;
        if (media.editedImage)
            image = ui::Image::fromBitmap(*media.editedImage);
        else if (media.originalImage)
            image = ui::Image::fromBitmap(*media.originalImage);
        // The list changes only once the picker has gone. The cell may be destroyed by then, so
        // the completion locks a weak reference instead of capturing `this`.
        std::weak_ptr<Parts> weak = self_;
        picker.dismiss([weak, image] {
            if (auto parts = weak.lock()) parts->cell_.picked(image);
        });
    }
    void imagePickerDidCancel(platform::ImagePicker& picker) override { picker.dismiss(); }
    void deleteDidClick(int index) override { cell_.deleteDidClick(index); }

    AttachmentCell& cell_;
    // Set by the cell right after make_shared, as no shared pointer exists yet while the
    // constructor runs; weak, so that Parts does not keep itself alive.
    std::weak_ptr<Parts> self_;
};

AttachmentCell::AttachmentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                               const Measures& measures)
    : ui::TableViewCell(style, reuseIdentifier), measures_(measures) {
    // Made before the views: the grid's data source and delegate and the button's action all refer
    // to it.
    parts_ = std::make_shared<Parts>(*this);
    parts_->self_ = parts_;
    imageArray_.reserve(kMaxPhotos);

    const ui::Float W = ui::Screen::main().bounds().width();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::white());

    boxView_ = std::make_shared<ui::View>(ui::Rect(16, 8, W - 32, measures.boxHeight));
    boxView_->setBackgroundColor(ui::Color::white());
    boxView_->setClipsToBounds(true);
    boxView_->layer().setBorderWidth(0.5);
    boxView_->layer().setBorderColor(kBorder);
    contentView()->addSubview(boxView_);

    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(24, 8, W - 48, 30));
    titleLabel_->setFont(ui::Font::systemFont(15));
    contentView()->addSubview(titleLabel_);

    // A fifth of the grid's width less 10, so that five items fit in one row with room between
    // them: on a 375 wide screen 327 / 5 − 10 = 55.4, and five take 277 of the 327. The 5 is
    // written out, so a change of kMaxPhotos has to be made here too.
    const ui::Size itemSize((W - 48) / 5 - 10, measures.itemHeight);
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setItemSize(itemSize);
    layout->setSectionInset(ui::EdgeInsets(0, 0, 0, 0));
    collectionView_ = std::make_shared<ui::CollectionView>(ui::Rect(24, kTitleBottom, W - 48, itemSize.height), layout);
    collectionView_->setBackgroundColor(measures.gridColor);
    // The items lay out their views when they are made, so the factory needs the item size now.
    // Either kind goes under the same identifier, which lets the data source dequeue without
    // asking which one is in use.
    if (measures.withStatus)
        ImageCellWithStatus::registerIn(*collectionView_, itemSize, kItemIdentifier);
    else
        ImageCellWithoutStatus::registerIn(*collectionView_, itemSize, kItemIdentifier);
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(parts_));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(parts_));
    contentView()->addSubview(collectionView_);

    selectButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The right edge is the grid's own, W − 24, and the button is added after the grid, so it lies
    // over the place of the fifth photo. Left visible with five photos, it would cover the last
    // one.
    selectButton_->setFrame(ui::Rect(W - 24 - 50, 54, 50, 30));
    selectButton_->setTitle(kSelectTitle, ui::ControlState::Normal);
    selectButton_->setTitleColor(kTeal, ui::ControlState::Normal);
    selectButton_->layer().setCornerRadius(5);
    selectButton_->setClipsToBounds(true);
    selectButton_->layer().setBorderWidth(0.5);
    selectButton_->layer().setBorderColor(kTeal);
    selectButton_->setBackgroundColor(measures.buttonColor);
    // selectButton() hands the button out, so it can outlive the cell. A strong capture would then
    // keep Parts alive with cell_ referring to a destroyed cell.
    std::weak_ptr<Parts> weak = parts_;
    selectButton_->addAction(
        [weak] {
            if (auto parts = weak.lock()) parts->cell_.selectAction();
        },
        ui::ControlEvents::TouchUpInside);
    contentView()->addSubview(selectButton_);
}

AttachmentCell::~AttachmentCell() = default;

void AttachmentCell::setImageArray(std::vector<PictureEntry> entries) {
    imageArray_ = std::move(entries);
    collectionView_->reloadData();
}

void AttachmentCell::selectAction() {
    auto screen = superVC();
    // Without a screen there is no view to show the menu in, so the tap has no effect.
    if (!screen) return;
    auto sheet = ui::ActionSheet::create(std::nullopt, {}, std::string(kCancelTitle), std::nullopt,
                                         {kLibraryTitle, kCameraTitle, kAlbumTitle});
    std::weak_ptr<Parts> weak = parts_;
    sheet->setClickHandler([weak](ui::ActionSheet& sheet, int index) {
        if (index == sheet.cancelButtonIndex()) return;
        if (auto parts = weak.lock()) parts->cell_.menuChosen(index);
    });
    sheet->showInView(screen->view());
}

// The cases follow the order of the titles given to the sheet in selectAction: library 0, camera
// 1, album 2. Reordering them there means renumbering here. Cancelling does not arrive, as the
// click handler returns first.
void AttachmentCell::menuChosen(int index) {
    switch (index) {
    case 0:
        // The older screen has no document library to pick from.
        platform::logInfo("attachment cell: the document library is not offered here");
        break;
    case 1:
        addCarema();
        break;
    case 2:
        openPicLibrary();
        break;
    default:
        break;
    }
}

// The source is checked before the picker is touched: without a camera the user gets an alert and
// picker_ stays as it was.
void AttachmentCell::addCarema() {
    if (!platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::Camera)) {
        ui::AlertView::create(kNoCameraTitle, kNoCameraMessage, {}, std::string(kNoCameraButton))->show();
        return;
    }
    // One picker is made on first use and kept for both sources, so its source type has to be set
    // again each time before it is presented.
    if (!picker_) picker_ = platform::ImagePicker::create();
    picker_->setAllowsEditing(true);
    picker_->setDelegate(std::static_pointer_cast<platform::ImagePickerDelegate>(parts_));
    picker_->setSourceType(platform::ImagePickerSource::Camera);
    picker_->present();
}

// Shares picker_ with addCarema, but an unavailable library ends the call without a message.
void AttachmentCell::openPicLibrary() {
    if (!platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::PhotoLibrary)) return;
    if (!picker_) picker_ = platform::ImagePicker::create();
    picker_->setAllowsEditing(true);
    picker_->setDelegate(std::static_pointer_cast<platform::ImagePickerDelegate>(parts_));
    picker_->setSourceType(platform::ImagePickerSource::PhotoLibrary);
    picker_->present();
}

// The last step of adding a photo, reached once the picker is dismissed. With four photos the new
// one makes the size 5, and 5 >= kMaxPhotos hides the button; a null image changes nothing.
void AttachmentCell::picked(ui::ImagePtr image) {
    if (!image) return;
    imageArray_.push_back(PictureEntry{.image = std::move(image), .status = ""});
    if (imageArray_.size() >= static_cast<size_t>(kMaxPhotos)) selectButton_->setHidden(true);
    collectionView_->reloadData();
}

void AttachmentCell::photoTapped(int index) {
    if (index < 0 || index >= static_cast<int>(imageArray_.size())) return;
    // The viewer grows out of the item's own image view, so nothing opens when the grid has no
    // cell for the index. The index travels along as the viewer's action and comes back in
    // deleteDidClick.
    auto item = std::dynamic_pointer_cast<ImageCell>(collectionView_->cellForItemAtIndexPath(ui::IndexPath::forItem(index, 0)));
    if (!item) return;
    ImageAvatarBrowser::showImage(item->imageView(), imageArray_[static_cast<size_t>(index)].image, superVC(),
                                  std::static_pointer_cast<ImageAvatarBrowserDelegate>(parts_), index);
}

// The index dates from the opening of the viewer, so it is checked against the present list.
// Erasing index 1 of five moves entries 2 to 4 down to 1 to 3 and leaves four; 4 < kMaxPhotos
// brings the button back, and the reload renumbers the items.
void AttachmentCell::deleteDidClick(int index) {
    if (index < 0 || index >= static_cast<int>(imageArray_.size())) return;
    imageArray_.erase(imageArray_.begin() + index);
    if (imageArray_.size() < static_cast<size_t>(kMaxPhotos)) selectButton_->setHidden(false);
    collectionView_->reloadData();
}

// The item height is 100 − 38 − 16 = 46. The grid therefore ends at 38 + 46 = 84, which is 8 above
// the box's bottom edge at 8 + 84 = 92.
ApplyCell::ApplyCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : AttachmentCell(style, reuseIdentifier,
                     Measures{.boxHeight = 84,
                              .itemHeight = 100 - kTitleBottom - 16,
                              .gridColor = ui::Color::red(),
                              .buttonColor = ui::Color::blue(),
                              .withStatus = false}) {}

// Here 120 − 38 − 16 = 66, of which the status line takes 20, so the picture is 46 square as in
// ApplyCell. The grid ends at 104 and the box at 112, again 8 apart.
ApplyCellWithStatus::ApplyCellWithStatus(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : AttachmentCell(style, reuseIdentifier,
                     Measures{.boxHeight = 104,
                              .itemHeight = 120 - kTitleBottom - 16,
                              .gridColor = ui::Color::white(),
                              .buttonColor = ui::Color::clear(),
                              .withStatus = true}) {}
