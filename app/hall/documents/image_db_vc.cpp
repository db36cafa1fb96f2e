/*
 * Shows stored pictures as a grid and, depending on isPickerMode(), either hands a tapped picture
 * to a delegate or lets the user view, add and delete pictures. data_ holds shared records and
 * drives the grid; list replies, uploads and deletions change it and then reload the collection
 * view. Upload and deletion handlers capture the record they were started for, because its row can
 * shift while the request runs. A new picture passes through the action sheet, the picker, picked
 * and uploaded, and is in the grid from picked on.
 */
#include "app/hall/documents/image_db_vc.h"

#include <algorithm>
#include <utility>

#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/materials/image_cell.h"
#include "app/hall/materials/material_upload.h"
#include "platform/log/log.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

namespace {

constexpr ui::Float kBarsHeight = 64;
constexpr const char* kCameraTitle = "拍照";
constexpr const char* kAlbumTitle = "从手机相册选择";
constexpr const char* kCancelTitle = "取消";
constexpr const char* kIdentifierKey = "zlid";

}  // namespace

ImageDBVC::ImageDBVC() = default;
ImageDBVC::~ImageDBVC() = default;

void ImageDBVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(std::string(kTitle));
    auto me = sharedAs<ImageDBVC>();
    // One picker serves both the camera and the album, so addCarema and openPicLibrary each set
    // the source before presenting it.
    picker_ = platform::ImagePicker::create();
    picker_->setDelegate(std::static_pointer_cast<platform::ImagePickerDelegate>(me));
    picker_->setAllowsEditing(true);

    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float W = screen.width();
    // On a screen 320 by 568 with a height_ of 0, B is 504 and side is 86, so three cells take 258
    // of the grid's 288. The grid is 444 high above an add button that runs from 454 to 494; in
    // picker mode it is 494 high.
    const ui::Float B = screen.height() - kBarsHeight - height_;
    const ui::Float side = (W - 32) / 3 - 10;
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setSectionInset(ui::EdgeInsets(10, 0, 0, 0));
    layout->setItemSize(ui::Size(side, side));
    collectionView_ = std::make_shared<ui::CollectionView>(
        ui::Rect(16, 0, W - 32, B - (isPickerMode() ? 10 : 60)), layout);
    collectionView_->setBackgroundColor(ui::Color::white());
    // Has to come before the first cell is dequeued, since that call asks for the identifier
    // registered here.
    ImageCellWithoutStatus::registerIn(*collectionView_, ui::Size(side, side));
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
    view()->addSubview(collectionView_);

    if (!isPickerMode()) {
        addButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        addButton_->setFrame(ui::Rect(20, B - 50, W - 40, 40));
        addButton_->setBackgroundColor(kTeal);
        addButton_->setClipsToBounds(true);
        addButton_->layer().setCornerRadius(5);
        addButton_->setTitle(std::string(kAddTitle), ui::ControlState::Normal);
        addButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
        std::weak_ptr<ImageDBVC> weak = me;
        addButton_->addTarget(
            me, [weak] { if (auto screen = weak.lock()) screen->addAction(); }, ui::ControlEvents::TouchUpInside);
        view()->addSubview(addButton_);
    }
    requestData();
}

void ImageDBVC::requestData() {
    // Emptied before the request because listed appends to data_.
    data_.clear();
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<ImageDBVC>();
    HallExchange::send(HallOperations::kMeansList, {}, kListAction, options,
                       [me](const HallOutcome& outcome) { me->listed(outcome); });
}

void ImageDBVC::listed(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    // Appended, not assigned: a picture picked while the list request was running stays in data_,
    // ahead of the server's records.
    for (auto& record : DocumentRecord::listFromReply(outcome.reply.data())) data_.push_back(std::move(record));
    collectionView_->reloadData();
}

int ImageDBVC::collectionViewNumberOfItemsInSection(ui::CollectionView& /*collectionView*/, int /*section*/) {
    return static_cast<int>(data_.size());
}

std::shared_ptr<ui::CollectionViewCell> ImageDBVC::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ImageCell>(collectionView.dequeueReusableCellWithReuseIdentifier(
        ImageCellWithoutStatus::kReuseIdentifier, indexPath));
    const DocumentRecord& record = *data_.at(static_cast<size_t>(indexPath.row));
    // A finished upload has a guid but still no url, because uploaded sets only the former. Its
    // localImage is therefore passed to showStored as well, or the cell would have no picture to
    // show.
    if (record.uploading)
        cell->showUploading(record.localImage);
    else
        cell->showStored(record.localImage, record.url);
    return cell;
}

void ImageDBVC::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                       const ui::IndexPath& indexPath) {
    // The picture is taken from the cell because a record from the server holds only an address,
    // not the loaded image.
    auto cell = std::dynamic_pointer_cast<ImageCell>(collectionView.cellForItemAtIndexPath(indexPath));
    if (!cell) return;
    // A picture not loaded yet (or that failed) is nothing to hand on.
    ui::ImagePtr picture = cell->imageView()->image();
    if (isPickerMode()) {
        auto listener = delegate();
        if (!picture || !listener) return;
        // The delegate may refuse the picture by returning false; the page then stays open for
        // another choice.
        if (!listener->didSelectItem(picture)) return;
        if (auto navigation = navigationController()) navigation->popViewController(true);
        return;
    }
    if (!picture) return;
    // Remembered by record because the row can go stale while the picture is viewed: if an upload
    // in row 1 fails meanwhile, the picture from row 4 moves to row 3.
    viewedRecord_ = data_.at(static_cast<size_t>(indexPath.row));
    ImageAvatarBrowser::showImage(cell->imageView(), picture, superVC(),
                                  std::static_pointer_cast<ImageAvatarBrowserDelegate>(sharedAs<ImageDBVC>()),
                                  indexPath.row);
}

void ImageDBVC::deleteDidClick(int index) {
    std::shared_ptr<DocumentRecord> record;
    // Taking the remembered record also clears it, so one viewing serves a single deletion. A
    // record that has left data_ meanwhile is not deleted.
    if (auto viewed = std::exchange(viewedRecord_, {}).lock()) {
        if (std::find(data_.begin(), data_.end(), viewed) == data_.end()) return;
        record = std::move(viewed);
    } else {
        if (index < 0 || index >= static_cast<int>(data_.size())) return;
        record = data_[static_cast<size_t>(index)];
    }
    if (record->uploading) {
        // It has no identifier on the server yet.
        platform::logInfo("document library: a picture still uploading is not deleted");
        return;
    }
    HallExchange::Options options;
    options.view = view();
    options.record = record->guid;
    auto me = sharedAs<ImageDBVC>();
    // The record was found in data_ just above, so the search succeeds. The row only makes up the
    // action number; the reply is matched by the captured record.
    const auto row = static_cast<int>(std::find(data_.begin(), data_.end(), record) - data_.begin());
    HallExchange::send(HallOperations::kMeansDelete, HallFields{{"guid", record->guid}}, kDeleteAction + row,
                       options, [me, record](const HallOutcome& outcome) { me->deleted(record, outcome); });
}

void ImageDBVC::deleted(const std::shared_ptr<DocumentRecord>& record, const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    // The record the request was sent for, wherever it is now; one gone
    // meanwhile is left alone.
    if (remove(record)) collectionView_->reloadData();
}

// Compares pointers, not contents, so two records with the same fields stay distinct. The result
// tells deleted whether a reload is needed.
bool ImageDBVC::remove(const std::shared_ptr<DocumentRecord>& record) {
    auto it = std::find(data_.begin(), data_.end(), record);
    if (it == data_.end()) return false;
    data_.erase(it);
    return true;
}

void ImageDBVC::addAction() {
    auto sheet = ui::ActionSheet::create(std::nullopt, {}, std::string(kCancelTitle), std::nullopt,
                                         {kCameraTitle, kAlbumTitle});
    std::weak_ptr<ImageDBVC> weak = sharedAs<ImageDBVC>();
    // The sheet may outlast the screen, hence the weak pointer. The indexes follow the order of
    // the titles above: 0 is the camera, 1 the album.
    sheet->setClickHandler([weak](ui::ActionSheet& sheet, int index) {
        auto screen = weak.lock();
        if (!screen || index == sheet.cancelButtonIndex()) return;
        if (index == 0) screen->addCarema();
        if (index == 1) screen->openPicLibrary();
    });
    sheet->showInView(view());
}

void ImageDBVC::addCarema() {
    if (!platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::Camera)) {
        ui::AlertView::create("提醒", "您的设备没有相机", {}, std::string("确定"))->show();
        return;
    }
    picker_->setSourceType(platform::ImagePickerSource::Camera);
    picker_->present();
}

// Unlike a missing camera, an album that is not available is passed over without an alert.
void ImageDBVC::openPicLibrary() {
    if (!platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::PhotoLibrary)) return;
    picker_->setSourceType(platform::ImagePickerSource::PhotoLibrary);
    picker_->present();
}

void ImageDBVC::imagePickerDidCancel(platform::ImagePicker& picker) { picker.dismiss(); }

void ImageDBVC::imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) {
    ui::ImagePtr picture;
    // The edited picture goes before the original. With neither, the picker is still dismissed and
    // picked drops the null picture.
    if (media.editedImage)
        picture = ui::Image::fromBitmap(*media.editedImage);
    else if (media.originalImage)
        picture = ui::Image::fromBitmap(*media.originalImage);
    std::weak_ptr<ImageDBVC> weak = sharedAs<ImageDBVC>();
    // The upload starts from the dismissal callback; if the screen has gone by then, the picture
    // is dropped.
    picker.dismiss([weak, picture] {
        if (auto screen = weak.lock()) screen->picked(picture);
    });
}

void ImageDBVC::picked(ui::ImagePtr picture) {
    if (!picture) return;
    auto record = DocumentRecord::upload(picture);
    // Added before the upload starts, so the picture is seen at once as uploading. The handler
    // below holds the same record and can complete or remove it whatever its row is by then.
    data_.push_back(record);
    collectionView_->reloadData();
    auto me = sharedAs<ImageDBVC>();
    // The picture can be moved here because the record took its own pointer to it above.
    MaterialUpload::start(HallOperations::kMeansUpload, HallFields{{"name", "image"}}, std::move(picture),
                          kIdentifierKey,
                          [me, record](const MaterialUploadOutcome& outcome) { me->uploaded(record, outcome); });
}

void ImageDBVC::uploaded(const std::shared_ptr<DocumentRecord>& record, const MaterialUploadOutcome& outcome) {
    if (outcome.stored()) {
        record->uploading = false;
        // From now on the record can be deleted: deleteDidClick sends this guid and turns away
        // records still uploading.
        record->guid = outcome.identifier;
    } else {
        // A failed upload leaves no entry behind. The message is shown only if there is one, but
        // the grid is reloaded in both cases.
        remove(record);
        if (!outcome.message.empty()) ui::Toast::show(outcome.message, view());
    }
    collectionView_->reloadData();
}
