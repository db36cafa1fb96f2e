/*
 * Runs the screen on which a user writes a post, adds pictures and a position, and sends it. Text,
 * pictures and coordinate are gathered in members as the cell, the image picker and the location
 * services call back. A tap on "完成" reaches didTapCreateHotNews, which uploads the pictures first
 * when their paths are incomplete; the last upload answer then leads into saveHotNews. Upload
 * answers carry a batch number, so those from before a picture change or a failure are ignored.
 * uploading_ and saving_ keep a second tap from starting a parallel send.
 */
#include "app/news/kq_add_new_hot_news_view_controller.h"

#include <algorithm>

#include "app/common/navigation_item_ex.h"
#include "app/common/ns_string_ex.h"
#include "app/news/hot_news_requests.h"
#include "platform/image/jpeg_codec.h"
#include "platform/log/log.h"
#include "platform/runtime/notification_center.h"
#include "platform/text/utf16.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/multi_line_text_cell.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"

namespace {

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }
ui::Float screenHeight() { return ui::Screen::main().bounds().height(); }

constexpr ui::Float kButtonSize = 44;
// The buttons start no higher than 96 and are 44 high, and 96 + 44 is the minimum row height of
// 140. The three values have to change together.
constexpr ui::Float kButtonsMinimumTop = 96;
constexpr ui::Float kRowMinimumHeight = 140;
constexpr const char* kEmptySlotImage = "icon_add_image.png";

// The upload key: which batch and which slot (0-based) an answer belongs to.
platform::Value uploadKey(std::uint64_t batch, int slot) {
    // requestFinished and requestFailed read these two names back. The batch is cast to long long
    // because they compare it as that signed type.
    return platform::Value::object({{"batch", static_cast<long long>(batch)}, {"slot", slot}});
}

bool hasImageType(platform::ImagePickerSource source) {
    return KQ_AddNewHotNewsViewController::cameraSupportsMedia(platform::kMediaTypeImage, source);
}

}  // namespace

KQ_AddNewHotNewsViewController::KQ_AddNewHotNewsViewController() = default;

KQ_AddNewHotNewsViewController::~KQ_AddNewHotNewsViewController() {
    // Uploads still running report to nobody.
    FileTransferManager::removeDelegate(this);
    // The observers were registered under this raw pointer, so they have to be removed by it
    // before the object is gone.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The services are created in viewDidLoad, so a composer whose view never loaded has neither.
    if (locationService_) {
        locationService_->stop();
        locationService_->setDelegate({});
    }
    if (geocoder_) {
        // Detached before the cancel, so nothing the cancel might report reaches an object being
        // destroyed.
        geocoder_->setDelegate({});
        geocoder_->cancel();
    }
}

// --- Picture-source checks ---

bool KQ_AddNewHotNewsViewController::isCameraAvailable() {
    return platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::Camera);
}

bool KQ_AddNewHotNewsViewController::doesCameraSupportTakingPhotos() {
    return cameraSupportsMedia(platform::kMediaTypeImage, platform::ImagePickerSource::Camera);
}

bool KQ_AddNewHotNewsViewController::isFrontCameraAvailable() {
    return platform::ImagePicker::isCameraDeviceAvailable(platform::CameraPosition::Front);
}

bool KQ_AddNewHotNewsViewController::isPhotoLibraryAvailable() {
    return platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::PhotoLibrary);
}

bool KQ_AddNewHotNewsViewController::cameraSupportsMedia(const std::string& mediaType,
                                                         platform::ImagePickerSource source) {
    if (mediaType.empty()) return false;
    // Held in a local so that both iterators come from the same list.
    const auto types = platform::ImagePicker::availableMediaTypes(source);
    return std::find(types.begin(), types.end(), mediaType) != types.end();
}

bool KQ_AddNewHotNewsViewController::isRearCameraAvailable() {
    return platform::ImagePicker::isCameraDeviceAvailable(platform::CameraPosition::Back);
}

bool KQ_AddNewHotNewsViewController::canUserPickVideosFromPhotoLibrary() {
    return cameraSupportsMedia(platform::kMediaTypeMovie, platform::ImagePickerSource::PhotoLibrary);
}

bool KQ_AddNewHotNewsViewController::canUserPickPhotosFromPhotoLibrary() {
    return hasImageType(platform::ImagePickerSource::PhotoLibrary);
}

// --- Loading ---

void KQ_AddNewHotNewsViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    const ui::Float W = screenWidth();
    const ui::Float H = screenHeight();
    auto self = sharedAs<KQ_AddNewHotNewsViewController>();
    // The handlers below are stored in views this controller owns, so they hold it weakly. A
    // strong capture would form a cycle, and the destructor that stops the location service would
    // not run.
    std::weak_ptr<KQ_AddNewHotNewsViewController> weak = self;

    view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    setTitle("新增爆料");
    UINavigationItemEx::setRightButtonOn(*this, self, [weak] {
        if (auto composer = weak.lock()) composer->didTapCreateHotNews();
    }, std::string("完成"));
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto composer = weak.lock()) composer->backTapped();
    });

    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification}) {
        center.addObserver(this, name, [weak](const platform::Notification& n) {
            if (auto composer = weak.lock()) composer->keyboardMoved(n.userInfo, true);
        });
    }
    for (const char* name : {ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification}) {
        center.addObserver(this, name, [weak](const platform::Notification& n) {
            if (auto composer = weak.lock()) composer->keyboardMoved(n.userInfo, false);
        });
    }

    placeHolder_ = {kPlaceholder};
    // One entry for the one text row: the change handler writes entry 0 and saveHotNews reads it.
    cellData_ = {std::string()};

    textCell_ = ui::MultiLineTextCell::make();
    textCell_->setPlaceholder(placeHolder_[0]);
    textCell_->textView()->setAccessibilityLabel("爆料内容");
    textCell_->setTextChangedHandler([weak](const std::string& text) {
        if (auto composer = weak.lock()) composer->cellData_[0] = text;
    });
    textCell_->setHeightChangedHandler([weak](ui::Float height) {
        auto composer = weak.lock();
        if (!composer) return;
        // Stored before the reload, because the table then asks for the row height again and gets
        // it from this value. The reload hands back the same textCell_, so the typed text stays.
        composer->cellHeight_[0] = height;
        composer->placeButtons(height, true);
        composer->tableView_->reloadData();
    });

    addImageButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    addImageButton_->setBackgroundColor(ui::Color::clear());
    addImageButton_->setImage(ui::Image::named("icon_pic.png"), ui::ControlState::Normal);
    addImageButton_->setAccessibilityLabel("添加图片");
    // Slots are tagged from 1, so 0 means no particular slot: placePicked turns it into index -1
    // and appends.
    addImageButton_->setTag(0);
    // The action is kept by the button itself, so a strong pointer to the button in its own action
    // would keep it alive for good.
    std::weak_ptr<ui::Button> addButton = addImageButton_;
    addImageButton_->addTarget(self, [weak, addButton](ui::Control&) {
        auto composer = weak.lock();
        if (auto button = addButton.lock(); composer && button) composer->didTapAddImageButton(button);
    }, ui::ControlEvents::TouchUpInside);
    textCell_->contentView()->addSubview(addImageButton_);

    locationButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    locationButton_->setBackgroundColor(ui::Color::clear());
    locationButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    locationButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    locationButton_->setTitleColor(ui::Color::rgb(73, 73, 73), ui::ControlState::Normal);
    locationButton_->setImage(ui::Image::named("icon_location.png"), ui::ControlState::Normal);
    // This is only a label. address_ stays unset until the geocoder answers or a place is chosen,
    // so this wording is not sent as an address.
    locationButton_->setTitle(std::string(kNoAddress), ui::ControlState::Normal);
    locationButton_->addTarget(self, [weak](ui::Control&) {
        if (auto composer = weak.lock()) composer->didTapLocationButton();
    }, ui::ControlEvents::TouchUpInside);
    textCell_->contentView()->addSubview(locationButton_);
    // Both buttons must exist by now, since their frames are set here. A text height of 0 puts
    // them at the minimum top, 96.
    placeButtons(0, false);

    // Must come before the table, which takes the finished strip as its footer.
    buildPictureStrip();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, W, H - 64), ui::TableViewStyle::Grouped);
    tableView_->setTableFooterView(addImageView_);
    tableView_->setSeparatorColor(ui::Color::clear());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);

    locationService_ = platform::LocationService::create();
    locationService_->setDelegate(std::static_pointer_cast<platform::LocationServiceDelegate>(self));
    geocoder_ = platform::ReverseGeocoder::create();
    geocoder_->setDelegate(std::static_pointer_cast<platform::ReverseGeocoderDelegate>(self));
    // Started once the delegates and the geocoder are in place, because a position that arrives
    // goes straight on to geocoder_.
    locationService_->start();
    shouldLocate_ = false;
}

void KQ_AddNewHotNewsViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Gives back the full height if the table was still cut down for the keyboard when the screen
    // was left.
    tableView_->setFrame({0, 0, screenWidth(), screenHeight() - 64});
    updateAddedImageView();
    if (shouldLocate_) {
        locationService_->start();
        shouldLocate_ = false;
    }
}

void KQ_AddNewHotNewsViewController::placeButtons(ui::Float textHeight, bool animated) {
    const ui::Float W = screenWidth();
    // The buttons follow the text down but never rise above 96: a text height of 60 gives top 96,
    // one of 120 gives top 120.
    const ui::Float top = std::max<ui::Float>(textHeight, kButtonsMinimumTop);
    auto move = [this, W, top] {
        addImageButton_->setFrame({W - kButtonSize, top, kButtonSize, kButtonSize});
        locationButton_->setFrame({15, top, W - 15 - kButtonSize, kButtonSize});
    };
    if (animated) {
        ui::View::animate(0.3, move);
    } else {
        move();
    }
}

void KQ_AddNewHotNewsViewController::buildPictureStrip() {
    const ui::Float W = screenWidth();
    // Three slots with two gaps of 5 fill the width. At W = 320, s is about 103.3, the slots start
    // at 0, 108.3 and 216.7, and the last ends at 320. The strip's extra 10 in height leaves 5
    // above and below the slots.
    const ui::Float s = (W - 10) / 3;
    addImageView_ = std::make_shared<ui::View>(ui::Rect(0, 0, W, s * 4 / 3 + 10));
    auto self = sharedAs<KQ_AddNewHotNewsViewController>();
    std::weak_ptr<KQ_AddNewHotNewsViewController> weak = self;
    for (int i = 0; i < kMaxPictures; ++i) {
        auto slot = ui::Button::buttonWithType(ui::ButtonType::Custom);
        slot->setFrame({(s + 5) * i, 5, s, s * 4 / 3});
        // The tag is the picture's index plus one. placePicked, the delete handler and
        // updateAddedImageView all rely on this offset.
        slot->setTag(i + 1);
        slot->setBackgroundColor(ui::Color::white());
        slot->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Fill);
        slot->setContentVerticalAlignment(ui::ContentVerticalAlignment::Fill);
        slot->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
        slot->setImage(ui::Image::named(kEmptySlotImage), ui::ControlState::Normal);
        slot->setAccessibilityLabel("图片" + std::to_string(i + 1));
        std::weak_ptr<ui::Button> weakSlot = slot;
        slot->addTarget(self, [weak, weakSlot](ui::Control&) {
            auto composer = weak.lock();
            if (auto button = weakSlot.lock(); composer && button) composer->didTapAddImageButton(button);
        }, ui::ControlEvents::TouchUpInside);

        auto remove = ui::Button::buttonWithType(ui::ButtonType::Custom);
        remove->setFrame({0, 0, 30, 30});
        remove->setTag(kDeleteButtonTag);
        remove->setBackgroundColor(ui::Color::white());
        remove->setImage(ui::Image::named("delete.png"), ui::ControlState::Normal);
        remove->setAccessibilityLabel("删除图片" + std::to_string(i + 1));
        // An empty slot has nothing to delete; updateAddedImageView shows the button once the slot
        // holds a picture.
        remove->setHidden(true);
        std::weak_ptr<ui::Button> weakRemove = remove;
        remove->addTarget(self, [weak, weakRemove](ui::Control&) {
            auto composer = weak.lock();
            if (auto button = weakRemove.lock(); composer && button) composer->didTapDeleteImageButton(button);
        }, ui::ControlEvents::TouchUpInside);
        // Nesting matters: the delete buttons share one tag, so the slot around a button is what
        // tells which picture it belongs to.
        slot->addSubview(remove);
        addImageView_->addSubview(slot);
    }
}

// Searches the strip's direct subviews only, so a delete button nested in a slot is not
// considered. The result is null before the strip is built and for a tag without a slot.
std::shared_ptr<ui::Button> KQ_AddNewHotNewsViewController::slot(int tag) const {
    if (!addImageView_) return nullptr;
    for (const auto& view : addImageView_->subviews())
        if (view->tag() == tag) return std::dynamic_pointer_cast<ui::Button>(view);
    return nullptr;
}

std::shared_ptr<ui::Button> KQ_AddNewHotNewsViewController::deleteButton(int tag) const {
    auto button = slot(tag);
    return button ? button->viewWithTagAs<ui::Button>(kDeleteButtonTag) : nullptr;
}

// --- Table ---

int KQ_AddNewHotNewsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> KQ_AddNewHotNewsViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                                const ui::IndexPath&) {
    // The one cell is returned directly instead of a reused one, so reloading the table keeps the
    // text and the buttons placed in it.
    return textCell_;
}

ui::Float KQ_AddNewHotNewsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // The 44 is room for the button row under the text. With a text height of 120 the row is 164
    // and the buttons start at 120; with 60 the minimum of 140 applies and they start at 96.
    return std::max<ui::Float>(cellHeight_[0] + 44, kRowMinimumHeight);
}

ui::Float KQ_AddNewHotNewsViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 10; }

ui::Float KQ_AddNewHotNewsViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }

// --- Keyboard ---

void KQ_AddNewHotNewsViewController::keyboardMoved(const platform::Value& userInfo, bool showing) {
    ui::Rect frame = tableView_->frame();
    // The height is worked out from the view each time, not from the table's current height, so
    // the Will and Did notifications of one keyboard give the same result. With a view of 600 and
    // a keyboard of 250, both set 350. If no keyboard frame can be read, the full height stays.
    frame.size.height = view()->bounds().height();
    if (showing)
        if (auto keyboard = ui::Keyboard::frameFromUserInfo(userInfo))
            frame.size.height = view()->bounds().height() - keyboard->height();
    tableView_->setFrame(frame);
}

// --- Pictures ---

void KQ_AddNewHotNewsViewController::updateAddedImageView() {
    if (addedImageArray_.empty()) {
        if (auto first = slot(1)) {
            first->setImage(ui::Image::named(kEmptySlotImage), ui::ControlState::Normal);
            if (auto remove = deleteButton(1)) remove->setHidden(true);
        }
        // The other slots were emptied when their pictures left.
        for (int tag = 2; tag <= kMaxPictures; ++tag) {
            if (auto other = slot(tag)) other->setImage(ui::Image::named(kEmptySlotImage), ui::ControlState::Normal);
            if (auto remove = deleteButton(tag)) remove->setHidden(true);
        }
        addImageButton_->setEnabled(true);
        return;
    }
    // A full composer can't append, so the button that only appends is turned off. The slots stay
    // enabled, since tapping a filled one replaces its picture.
    addImageButton_->setEnabled(addedImageArray_.size() < static_cast<size_t>(kMaxPictures));
    for (int i = 0; i < kMaxPictures; ++i) {
        auto button = slot(i + 1);
        if (!button) continue;
        // Pictures fill the slots from the left without gaps. With two held, slots 1 and 2 show
        // them with their delete buttons, and slot 3 goes back to the placeholder.
        const bool held = i < static_cast<int>(addedImageArray_.size());
        button->setImage(held ? addedImageArray_[i] : ui::Image::named(kEmptySlotImage), ui::ControlState::Normal);
        if (auto remove = deleteButton(i + 1)) remove->setHidden(!held);
    }
}

void KQ_AddNewHotNewsViewController::didTapAddImageButton(const std::shared_ptr<ui::Button>& sender) {
    view()->endEditing(true);
    // Remembered until the picker has finished, when placePicked reads the tag to decide between
    // replacing and appending.
    selectedButton_ = sender;
    std::weak_ptr<KQ_AddNewHotNewsViewController> weak = sharedAs<KQ_AddNewHotNewsViewController>();
    auto sheet = ui::ActionSheet::create(std::nullopt, {}, std::string("取消"), std::nullopt,
                                         {std::string("拍照"), std::string("从相册中选取")});
    sheet->setClickHandler([weak](ui::ActionSheet& s, int index) {
        auto composer = weak.lock();
        if (!composer) return;
        // The choice is made by title, not by index, so these literals must match the ones given
        // to the sheet above. The cancel title matches neither and does nothing.
        const auto title = s.buttonTitleAtIndex(index);
        if (title == "拍照") composer->chooseSource(platform::ImagePickerSource::Camera);
        else if (title == "从相册中选取") composer->chooseSource(platform::ImagePickerSource::PhotoLibrary);
    });
    sheet->showInView(view());
}

void KQ_AddNewHotNewsViewController::chooseSource(platform::ImagePickerSource source) {
    if (source == platform::ImagePickerSource::Camera) {
        // A source that can't be used ends the choice here without a message, before a picker is
        // created.
        if (!isCameraAvailable() || !doesCameraSupportTakingPhotos()) return;
    } else if (!isPhotoLibraryAvailable()) {
        return;
    }
    // Kept in a member so the picker outlives this call; both picker callbacks and a failed
    // present release it.
    picker_ = platform::ImagePicker::create();
    picker_->setSourceType(source);
    if (source == platform::ImagePickerSource::Camera && isRearCameraAvailable())
        picker_->setCameraDevice(platform::CameraPosition::Back);
    picker_->setMediaTypes({platform::kMediaTypeImage});
    picker_->setDelegate(std::static_pointer_cast<platform::ImagePickerDelegate>(
        sharedAs<KQ_AddNewHotNewsViewController>()));
    if (!picker_->present()) picker_.reset();
}

void KQ_AddNewHotNewsViewController::imagePickerDidFinishPicking(platform::ImagePicker& picker,
                                                                 const platform::PickedMedia& media) {
    // Taken before the dismissal and captured by value, so the completion does not depend on
    // media, which is only a reference valid for this call. Without an original image nothing is
    // placed, but the status bar is still restored.
    ui::ImagePtr picked = media.originalImage ? ui::Image::fromBitmap(*media.originalImage) : nullptr;
    std::weak_ptr<KQ_AddNewHotNewsViewController> weak = sharedAs<KQ_AddNewHotNewsViewController>();
    picker.dismiss([weak, picked] {
        auto composer = weak.lock();
        if (!composer) return;
        if (picked) composer->placePicked(picked);
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    });
    // Comes last because picker may refer to the very object picker_ owns, so it must not be used
    // after this.
    picker_.reset();
}

void KQ_AddNewHotNewsViewController::imagePickerDidCancel(platform::ImagePicker& picker) {
    picker.dismiss([] { ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false); });
    picker_.reset();
}

void KQ_AddNewHotNewsViewController::placePicked(const ui::ImagePtr& image) {
    auto button = selectedButton_.lock();
    // The tag becomes an index: slot 2 gives 1. The add button, or a button that no longer exists,
    // gives -1.
    const int index = (button ? button->tag() : 0) - 1;
    const int held = static_cast<int>(addedImageArray_.size());
    if (held >= kMaxPictures) {
        if (index < 0 || index >= held) return;  // only a slot can take a fourth picture's place
        addedImageArray_[index] = image;
    } else if (index >= 0 && index < held) {
        addedImageArray_[index] = image;
    } else {
        addedImageArray_.push_back(image);
    }
    // The paths belong to the previous set of pictures. After a replacement the counts could still
    // be equal, say two and two, and didTapCreateHotNews would then save the old paths without
    // uploading the new picture.
    addedImageUrlArray_.clear();
    // Drops a running batch too, since its answers describe pictures that have just changed. The
    // next tap on "完成" starts a new one.
    endBatch();
    updateAddedImageView();
}

void KQ_AddNewHotNewsViewController::didTapDeleteImageButton(const std::shared_ptr<ui::Button>& sender) {
    // Read from the surrounding slot, as the delete button's own tag is the same in each slot. A
    // missing slot gives -1, which the range check turns away.
    auto parent = sender ? sender->superview() : nullptr;
    const int index = (parent ? parent->tag() : 0) - 1;
    if (index < 0 || index >= static_cast<int>(addedImageArray_.size())) return;
    // The pictures behind it move up by one: deleting the first of A, B, C leaves B and C in slots
    // 1 and 2, so the whole strip is redrawn afterwards.
    addedImageArray_.erase(addedImageArray_.begin() + index);
    addedImageUrlArray_.clear();
    endBatch();
    updateAddedImageView();
}

// --- Position ---

void KQ_AddNewHotNewsViewController::locationServiceDidUpdateLocation(platform::LocationService&,
                                                                      const platform::Location& location) {
    // A position chosen in the picker stays.
    if (positionChosen_) return;
    locationCoordinate_ = location.coordinate;
    char line[96];
    std::snprintf(line, sizeof line, "didUpdateUserLocation lat %f,long %f", location.coordinate.latitude,
                  location.coordinate.longitude);
    platform::logInfo(line);
    geocoder_->reverseGeocode(location.coordinate);
}

void KQ_AddNewHotNewsViewController::reverseGeocoderDidAnswer(platform::ReverseGeocoder&,
                                                              const platform::ReverseGeocodeResult& result) {
    // Checked again here, because an answer asked for before the user chose a place can arrive
    // after that choice.
    if (positionChosen_) return;
    if (result.errorCode != platform::kGeocodeSuccess) {
        platform::logInfo("抱歉，未找到结果");
        // The address and the label stay as they were; only the coordinate was updated.
        return;
    }
    setAddress(result.address);
}

void KQ_AddNewHotNewsViewController::setAddress(const std::optional<std::string>& address) {
    // address_ is what the post sends and the title is what the user sees, so both change
    // together. Without an address the label becomes empty.
    address_ = address;
    locationButton_->setTitle(address ? *address : std::string(), ui::ControlState::Normal);
}

void KQ_AddNewHotNewsViewController::didTapLocationButton() {
    view()->endEditing(true);
    auto picker = std::make_shared<KQ_LocationSelectViewController>();
    // This is the last position found or, after an earlier choice, the chosen one.
    picker->setLocatedCoordinate(locationCoordinate_);
    picker->setDelegate(std::static_pointer_cast<KQ_LocationSelectViewControllerDelegate>(
        sharedAs<KQ_AddNewHotNewsViewController>()));
    if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void KQ_AddNewHotNewsViewController::locatioWithCoordinate(const platform::Coordinate& coordinate,
                                                           const std::optional<std::string>& address) {
    // From here on, position updates and geocoder answers are ignored. The flag is set before the
    // cancel, so an answer that still gets through can't overwrite the chosen address.
    positionChosen_ = true;
    geocoder_->cancel();
    locationCoordinate_ = coordinate;
    setAddress(address);
}

void KQ_AddNewHotNewsViewController::selectedTags(const std::vector<HotNewsType>& tags) { selectedTag_ = tags; }

// --- Sending ---

void KQ_AddNewHotNewsViewController::backTapped() {
    view()->endEditing(true);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_AddNewHotNewsViewController::didTapCreateHotNews() {
    view()->endEditing(true);
    // A batch or the save is under way: its answer decides.
    if (uploading_ || saving_) return;
    // Equal counts mean a batch was completed for exactly these pictures. If its save was then
    // refused, for instance because the text was too short, the next tap saves with the kept paths
    // and uploads nothing again. A post without pictures goes straight to the save.
    if (!addedImageArray_.empty() && addedImageUrlArray_.size() != addedImageArray_.size()) {
        uploadImages();
        return;
    }
    saveHotNews();
}

// Moves to a new batch number, so answers still on their way carry an old one and are dropped by
// requestFinished and requestFailed. Picture changes and the start of an upload both come through
// here.
void KQ_AddNewHotNewsViewController::endBatch() {
    ++batch_;
    answeredSlots_.clear();
    uploading_ = false;
}

void KQ_AddNewHotNewsViewController::uploadImages() {
    addedImageUrlArray_.clear();
    // Takes a fresh number for this batch. It also clears uploading_, so the flag has to be set
    // after it.
    endBatch();
    uploading_ = true;
    auto self = std::static_pointer_cast<FileTransferManagerDelegate>(sharedAs<KQ_AddNewHotNewsViewController>());
    const std::uint64_t batch = batch_;
    for (int i = 0; i < static_cast<int>(addedImageArray_.size()); ++i) {
        const auto& image = addedImageArray_[i];
        auto jpeg = image ? platform::encodeJPEG(image->bitmap(), kJPEGQuality) : std::nullopt;
        // A picture that can't be encoded or handed over fails the whole batch, and the remaining
        // ones are not started. Uploads already begun may still answer, but uploadFailed has
        // changed the batch number, so they have no effect.
        if (!jpeg || !FileTransferManager::uploadHotNewsImage(std::move(*jpeg), self, uploadKey(batch, i))) {
            uploadFailed();
            return;
        }
    }
}

void KQ_AddNewHotNewsViewController::uploadFailed() {
    ui::ProgressHUD::dismiss();
    ui::ProgressHUD::showError("图片上传失败");
    // The batch ends without a save; the next "完成" uploads every picture again.
    uploading_ = false;
    ++batch_;
    answeredSlots_.clear();
}

void KQ_AddNewHotNewsViewController::requestFinished(const platform::Value& key,
                                                     const std::optional<std::string>& fileAddress) {
    // Answers of an ended batch are dropped. If batch 4 fails, batch_ becomes 5, and a late answer
    // keyed 4 is ignored even when a new batch, numbered 6, is already running.
    if (!uploading_ || key["batch"].integerValue() != static_cast<long long>(batch_)) return;
    const int slot = key["slot"].intValue();
    if (!answeredSlots_.insert(slot).second) return;  // a second answer for the slot
    if (!fileAddress || fileAddress->empty()) {
        uploadFailed();
        return;
    }
    addedImageUrlArray_.push_back(*fileAddress);
    // Each slot adds at most one path, so equal counts mean every picture has been answered with a
    // usable address.
    if (addedImageUrlArray_.size() == addedImageArray_.size()) {
        // Cleared before the save, which may return early on its text checks; left set, it would
        // make didTapCreateHotNews ignore all further taps.
        uploading_ = false;
        saveHotNews();
    }
}

void KQ_AddNewHotNewsViewController::requestFailed(const platform::Value& key, const FileTransferError& error) {
    if (!uploading_ || key["batch"].integerValue() != static_cast<long long>(batch_)) return;
    // Only the first answer for a slot counts. One failure ends the batch, so failures of its
    // other pictures find an old number and show no second error.
    if (!answeredSlots_.insert(key["slot"].intValue()).second) return;
    platform::logInfo("hot news upload failed: " + error.message);
    uploadFailed();
}

// Progress is only logged; it changes no upload state.
void KQ_AddNewHotNewsViewController::uploadFile(const platform::Value&, double againProgress) {
    platform::logDebug("hot news upload progress " + std::to_string(againProgress));
}

void KQ_AddNewHotNewsViewController::saveHotNews() {
    const std::string text = cellData_.empty() ? std::string() : cellData_[0];
    // The text is checked here and not on the tap, so with pictures waiting the check comes after
    // their upload. The paths are kept when it fails.
    if (text.empty() || !NSStringEx::isValidateContent(text)) {
        ui::ProgressHUD::showError("请填写爆料内容", 0.5);
        return;
    }
    // The length is counted in UTF-16 units, not bytes: a common Chinese character counts as one
    // although it takes three bytes in UTF-8, while most emoji count as two.
    if (platform::utf16Length(text) < static_cast<size_t>(kMinimumLength)) {
        ui::ProgressHUD::showError("爆料内容不能少于10个字", 0.5);
        return;
    }
    HotNewsRequests::NewPost post;
    post.content = text;
    post.picturePaths = addedImageUrlArray_;
    post.latitude = locationCoordinate_.latitude;
    post.longitude = locationCoordinate_.longitude;
    post.address = address_;
    const auto request = HotNewsRequests::save(post);
    if (!request) {
        // Nobody is signed in: the post would be saved on nobody's behalf.
        platform::logWarning("hot news: no signed-in user; the post is not sent");
        ui::ProgressHUD::showError("发布失败");
        return;
    }
    // Set before the request goes out, so further taps are ignored until the reply. The completion
    // clears it whatever the outcome, which lets the user try again after a failure.
    saving_ = true;
    ui::ProgressHUD::show(std::string("正在保存..."));
    // The completion keeps the composer until the reply has been handled.
    auto self = sharedAs<KQ_AddNewHotNewsViewController>();
    CityServer::post(*request, [self](std::optional<std::string> body) {
        self->saving_ = false;
        ui::ProgressHUD::dismiss();
        const auto answer = HotNewsRequests::readSave(body);
        if (!answer) {
            ui::ProgressHUD::showError("发布失败");
            return;
        }
        // The reply's own message is shown when it has one, otherwise the general failure text.
        // The composer stays open with its text and pictures.
        if (!answer->succeeded) {
            ui::ProgressHUD::showError(answer->message.empty() ? std::string("发布失败") : answer->message);
            return;
        }
        ui::ProgressHUD::showSuccess("发布成功");
        self->refreshAfterAddSuccess();
    });
}

// Called only after a successful save. Either part may be missing: without a delegate the screen
// just closes, and without a navigation controller only the list is refreshed.
void KQ_AddNewHotNewsViewController::refreshAfterAddSuccess() {
    if (auto d = delegate()) d->refreshHotNewsList();
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
