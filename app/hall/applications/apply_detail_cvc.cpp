/*
 * Shows an application's materials as a grid, one section per material with its pictures and an
 * add item, and lets the resident add, view and delete pictures and submit the matter. from_
 * selects the history request and cells with a review status, or the plain material list. Replies
 * fill data_, which the grid reads through section(). A tap stores its section in editSection_,
 * where the later answers of the sheet, picker, library and viewer look for it. Uploads and
 * deletions follow a picture by its id, since rows can shift while a request is open.
 */
#include "app/hall/applications/apply_detail_cvc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "app/hall/materials/apply_section_header_reusable_view.h"
#include "app/hall/materials/image_cell.h"
#include "app/hall/materials/material_upload.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

namespace {

// The sheet's button titles are also what its click handler compares with, so both must use these
// constants.
constexpr const char* kLibraryTitle = "我的资料库";
constexpr const char* kCameraTitle = "拍照";
constexpr const char* kAlbumTitle = "从手机相册选择";

// The class name without its namespaces.
std::string_view unqualified(const std::string& name) {
    // "app::HallVC" gives "HallVC": rfind stops at the first of the two colons, hence the + 2. The
    // result points into `name` and is valid only as long as that string lives.
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? std::string_view(name) : std::string_view(name).substr(colon + 2);
}

}  // namespace

ApplyDetailCVC::ApplyDetailCVC() = default;
ApplyDetailCVC::~ApplyDetailCVC() = default;

// Takes off the section insets of 16 on both sides, shares the rest among five and leaves 10 of
// each share as spacing. A width of 320 gives 288 / 5 − 10 = 47.6.
ui::Float ApplyDetailCVC::itemSide() { return (ui::Screen::main().bounds().width() - 32) / 5 - 10; }

// Null for an index outside data_, which callers must check. The pointer goes stale when data_ is
// replaced, so the request callbacks keep the index and look the section up again.
MaterialSection* ApplyDetailCVC::section(int index) {
    if (index < 0 || index >= static_cast<int>(data_.size())) return nullptr;
    return &data_[static_cast<size_t>(index)];
}

void ApplyDetailCVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    picker_ = platform::ImagePicker::create();
    picker_->setAllowsEditing(true);
    picker_->setDelegate(std::static_pointer_cast<platform::ImagePickerDelegate>(sharedAs<ApplyDetailCVC>()));
    // The grid must exist before the request goes out, because loaded() reloads it.
    initBaseView();
    requestData();
}

void ApplyDetailCVC::initBaseView() {
    setTitle(std::string("申报"));
    auto me = sharedAs<ApplyDetailCVC>();
    std::weak_ptr<ApplyDetailCVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    view()->setBackgroundColor(ui::Color::white());

    const ui::Rect screen = ui::Screen::main().bounds();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setSectionInset(ui::EdgeInsets(10, 16, 10, 16));
    collectionView_ = std::make_shared<ui::CollectionView>(
        ui::Rect(0, 0, screen.width(), screen.height() - kGridShorter), layout);
    collectionView_->setBackgroundColor(ui::Color::white());
    const ui::Float w = itemSide();
    // from_ has to be set before the view is built: only one cell class is registered, and the
    // data source later picks the reuse identifier by the same test.
    if (from_ == 1)
        ImageCellWithStatus::registerIn(*collectionView_, ui::Size(w, w + kStatusHeight));
    else
        ImageCellWithoutStatus::registerIn(*collectionView_, ui::Size(w, w));
    collectionView_->registerSupplementaryClass<ApplySectionHeaderReusableView>(
        ui::kCollectionElementKindSectionHeader, ApplySectionHeaderReusableView::kReuseIdentifier);
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
    view()->addSubview(collectionView_);

    bottomView_ = BottomView::initWithFrame(
        ui::Rect(0, view()->bounds().height() - kBarBottom, screen.width(), kBarHeight), "提交", me);
    bottomView_->setPhone(phone_);
    bottomView_->setDepId(depId_);
    bottomView_->setMark(mark_);
    bottomView_->setDelegate(std::static_pointer_cast<bottomViewDelegate>(me));
    view()->addSubview(bottomView_);
}

void ApplyDetailCVC::requestData() {
    // A read that fails therefore leaves no sections to show.
    data_.clear();
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<ApplyDetailCVC>();
    // Both requests carry guid_, under a different field name. The action number they are sent
    // with tells loaded() which reader to use.
    if (from_ == 1)
        HallExchange::send(HallOperations::kMaterialHistory, HallFields{{"sxid", guid_}}, kHistoryAction, options,
                           [me](const HallOutcome& outcome) { me->loaded(outcome); });
    else
        HallExchange::send(HallOperations::kAppMaterials, HallFields{{"F_GUID", guid_}}, kMaterialsAction, options,
                           [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void ApplyDetailCVC::loaded(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    // Goes by the action of the answered request. The history reader also gets the counter from
    // which new uploads take their ids.
    data_ = outcome.action == kHistoryAction ? MaterialSections::readHistory(outcome.reply.data(), nextPictureId_)
                                             : MaterialSections::readMaterials(outcome.reply.data());
    collectionView_->reloadData();
}

// --- The grid ------------------------------------------------------------------------------

int ApplyDetailCVC::numberOfSectionsInCollectionView(ui::CollectionView& /*collectionView*/) {
    return static_cast<int>(data_.size());
}

int ApplyDetailCVC::collectionViewNumberOfItemsInSection(ui::CollectionView& /*collectionView*/, int index) {
    auto* material = section(index);
    // One more than the pictures, for the add item: three pictures give four items, and row 3 is
    // the add item.
    return material ? static_cast<int>(material->pictures.size()) + 1 : 0;
}

std::shared_ptr<ui::CollectionViewCell> ApplyDetailCVC::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    const char* identifier =
        from_ == 1 ? ImageCellWithStatus::kReuseIdentifier : ImageCellWithoutStatus::kReuseIdentifier;
    auto cell = std::dynamic_pointer_cast<ImageCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(identifier, indexPath));
    auto* material = section(indexPath.section);
    // Without a cell of the expected type this returns null; without a section it returns the cell
    // unfilled.
    if (!cell || !material) return cell;
    const auto row = static_cast<size_t>(indexPath.row);
    // The row just past the pictures is the add item. This test must come before the indexing
    // below.
    if (row >= material->pictures.size()) {
        cell->showAddItem();
        return cell;
    }
    const MaterialPicture& picture = material->pictures[row];
    const std::string status = from_ == 1 ? ImageCellWithStatus::reviewText(picture.ok) : std::string();
    // While uploading there is only the local image. Afterwards the cell gets both the local image
    // and the stored path, since a picture may have either.
    if (picture.uploading)
        cell->showUploading(picture.localImage, status);
    else
        cell->showStored(picture.localImage, picture.path, status);
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> ApplyDetailCVC::collectionViewViewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
    if (kind != ui::kCollectionElementKindSectionHeader) return nullptr;
    auto header = std::dynamic_pointer_cast<ApplySectionHeaderReusableView>(
        collectionView.dequeueReusableSupplementaryViewOfKind(kind, ApplySectionHeaderReusableView::kReuseIdentifier,
                                                              indexPath));
    // A header without a matching section is returned with its title untouched.
    if (auto* material = section(indexPath.section); header && material)
        header->titleLabel()->setText(material->name());
    return header;
}

ui::Size ApplyDetailCVC::collectionViewSizeForItemAtIndexPath(ui::CollectionView& /*collectionView*/,
                                                              ui::CollectionViewFlowLayout& /*layout*/,
                                                              const ui::IndexPath& /*indexPath*/) {
    const ui::Float w = itemSide();
    // Must agree with the size the cell class was registered with: the status variant is
    // kStatusHeight taller than its square picture.
    return ui::Size(w, from_ == 1 ? w + kStatusHeight : w);
}

ui::Size ApplyDetailCVC::collectionViewReferenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                                       ui::CollectionViewFlowLayout& /*layout*/,
                                                                       int /*section*/) {
    return ui::Size(collectionView.bounds().width(), kHeaderHeight);
}

void ApplyDetailCVC::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                            const ui::IndexPath& indexPath) {
    auto* material = section(indexPath.section);
    if (!material) return;
    // Remembered for the sheet, the picker, the library and the viewer, whose answers do not say
    // which section they belong to.
    editSection_ = indexPath.section;
    // Set on this screen, though it shows on the one pushed from here, such as the library.
    navigationItem()->setBackBarButtonItem(ui::BarButtonItem::withTitle("返回"));
    const auto row = static_cast<size_t>(indexPath.row);
    auto me = sharedAs<ApplyDetailCVC>();
    if (row >= material->pictures.size()) {
        auto sheet = ui::ActionSheet::create(std::nullopt, std::static_pointer_cast<ui::ActionSheetDelegate>(me),
                                             "取消", std::nullopt, {kLibraryTitle, kCameraTitle, kAlbumTitle});
        sheet->showInView(view());
        return;
    }
    auto cell = std::dynamic_pointer_cast<ImageCell>(collectionView.cellForItemAtIndexPath(indexPath));
    // The grid gives no cell for an item that is not on display, and the viewer needs the cell's
    // image view to start from.
    if (!cell) return;
    // An uploading cell hides its picture; the viewer shows it all the same.
    ui::ImagePtr picture = material->pictures[row].localImage;
    // A picture without a local image is shown with whatever the cell has loaded so far.
    if (!picture) picture = cell->imageView()->image();
    ImageAvatarBrowser::showImage(cell->imageView(), picture, me,
                                  std::static_pointer_cast<ImageAvatarBrowserDelegate>(me), indexPath.row);
}

// --- Adding pictures -----------------------------------------------------------------------

void ApplyDetailCVC::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    // Matched by title, not by index, so the place of the cancel button does not matter. A missing
    // title becomes empty text and matches none of the branches.
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex).value_or("");
    auto me = sharedAs<ApplyDetailCVC>();
    if (title == kLibraryTitle) {
        auto library = std::make_shared<ImageDBVC>();
        library->setFrom(1);
        library->setDelegate(std::static_pointer_cast<ImageDBDelegate>(me));
        if (auto navigation = navigationController()) navigation->pushViewController(library, true);
    } else if (title == kCameraTitle) {
        // Without a camera the resident gets an alert; without a photo library the album branch
        // does nothing.
        if (platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::Camera)) {
            presentPicker(platform::ImagePickerSource::Camera);
        } else {
            ui::AlertView::create("提醒", "您的设备没有相机", {}, std::string("确定"))->show();
        }
    } else if (title == kAlbumTitle) {
        if (platform::ImagePicker::isSourceTypeAvailable(platform::ImagePickerSource::PhotoLibrary))
            presentPicker(platform::ImagePickerSource::PhotoLibrary);
    }
}

void ApplyDetailCVC::presentPicker(platform::ImagePickerSource source) {
    if (!picker_) return;
    picker_->setSourceType(source);
    picker_->present();
}

void ApplyDetailCVC::imagePickerDidFinishPicking(platform::ImagePicker& picker, const platform::PickedMedia& media) {
    // Editing is allowed, so the edited picture is preferred and the original is the fallback.
    // With neither, `image` is null and the picker just closes.
    const auto& bitmap = media.editedImage ? media.editedImage : media.originalImage;
    ui::ImagePtr image = bitmap ? ui::Image::fromBitmap(*bitmap) : nullptr;
    std::weak_ptr<ApplyDetailCVC> weak = sharedAs<ApplyDetailCVC>();
    // The upload starts once the picker has closed, so its grid change and any message appear on
    // this screen. The weak capture lets the screen go in the meantime.
    picker.dismiss([weak, image] {
        if (auto screen = weak.lock(); screen && image) screen->uploadImage(image);
    });
}

void ApplyDetailCVC::imagePickerDidCancel(platform::ImagePicker& picker) { picker.dismiss(); }

bool ApplyDetailCVC::didSelectItem(const ui::ImagePtr& image) {
    // A document whose picture has not loaded has nothing to upload.
    if (!image) return false;
    uploadImage(image);
    return true;
}

void ApplyDetailCVC::uploadImage(const ui::ImagePtr& image) {
    auto* material = section(editSection_);
    // A reload may have left editSection_ without a section, so it is checked again here.
    if (!material || !image) return;
    MaterialPicture picture;
    // The id is this picture's name until the server gives it a guid, and it stays right when
    // other pictures are added or removed.
    picture.id = nextPictureId_++;
    picture.localImage = image;
    // Blocks deletion until the answer, as the server has no guid for the picture yet.
    picture.uploading = true;
    // Copied now because the picture is moved into the section two steps below.
    const std::uint64_t id = picture.id;
    // A tap on another section changes editSection_ while the upload runs; the answer must go to
    // the section it started from.
    const int s = editSection_;
    material->pictures.push_back(std::move(picture));
    // Shows the picture as uploading at once, before the server has answered.
    collectionView_->reloadData();

    HallFields fields{{"F_GUID", guid_}, {"clid", material->guid()}};
    auto me = sharedAs<ApplyDetailCVC>();
    // The callback carries section and id rather than a pointer or a row. If id 7 was at row 2 and
    // row 0 is deleted meanwhile, the answer still finds it at row 1.
    MaterialUpload::start(HallOperations::kMaterialUpload, fields, image, "uploadclid",
                          [me, s, id](const MaterialUploadOutcome& outcome) { me->uploaded(s, id, outcome); });
}

void ApplyDetailCVC::uploaded(int s, std::uint64_t id, const MaterialUploadOutcome& outcome) {
    auto* material = section(s);
    MaterialPicture* picture = material ? material->find(id) : nullptr;
    // The picture may be gone by now, for instance after its section was read again; the answer is
    // then dropped.
    if (!picture) return;
    if (outcome.stored()) {
        picture->uploading = false;
        // From here on the picture can be deleted, since deleteImage() needs this guid.
        picture->guid = outcome.identifier;
    } else {
        // A failed upload takes its picture out of the grid again. `picture` pointed into this
        // vector and must not be used after the erase.
        std::erase_if(material->pictures, [id](const MaterialPicture& p) { return p.id == id; });
        if (!outcome.message.empty()) ui::Toast::show(outcome.message, view());
    }
    collectionView_->reloadData();
}

// --- Deleting ------------------------------------------------------------------------------

void ApplyDetailCVC::deleteDidClick(int index) { deleteImage(editSection_, index); }

void ApplyDetailCVC::deleteImage(int s, int index) {
    auto* material = section(s);
    // The index comes from the viewer, and the section may have shrunk since it was opened.
    if (!material || index < 0 || index >= static_cast<int>(material->pictures.size())) return;
    const MaterialPicture& picture = material->pictures[static_cast<size_t>(index)];
    // Only the history view carries review results, so the refusal applies there alone. It comes
    // first because it is the one refusal that shows a message.
    if (from_ == 1 && picture.passed()) {
        ui::Toast::show(kPassedRefusal, view());
        return;
    }
    // Still uploading: the server has not named it yet.
    if (picture.uploading || !picture.guid) return;
    HallExchange::Options options;
    options.view = view();
    options.record = *picture.guid;
    auto me = sharedAs<ApplyDetailCVC>();
    // Copied because `picture` refers into a vector that can change before the answer arrives.
    const std::uint64_t id = picture.id;
    // The row is added to the action number, so deletions of different rows carry different
    // actions: row 2 sends kDeleteAction + 2. The answer still removes by id.
    HallExchange::send(HallOperations::kMaterialDelete, HallFields{{"clid", *picture.guid}}, kDeleteAction + index,
                       options, [me, s, id](const HallOutcome& outcome) { me->deleted(outcome, s, id); });
}

void ApplyDetailCVC::deleted(const HallOutcome& outcome, int s, std::uint64_t id) {
    // The picture leaves the grid only when the server has confirmed; until then, and after a
    // failure, it stays.
    if (!outcome.succeeded()) return;
    // The picture the deletion was sent for, wherever it is now; nothing
    // when it is gone.
    auto* material = section(s);
    if (!material) return;
    std::erase_if(material->pictures, [id](const MaterialPicture& p) { return p.id == id; });
    collectionView_->reloadData();
}

// --- Submitting ----------------------------------------------------------------------------

void ApplyDetailCVC::middleButtonDidClick() {
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<ApplyDetailCVC>();
    // Sends just the matter's id: the pictures have already been uploaded one by one under guid_.
    HallExchange::send(HallOperations::kMatterSubmit, HallFields{{"sxid", guid_}}, kSubmitAction, options,
                       [me](const HallOutcome& outcome) { me->submitted(outcome); });
}

void ApplyDetailCVC::submitted(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    // Kept in a member so that the click handler can recognise this alert, and the screen is its
    // delegate.
    submittedAlert_ = ui::AlertView::create("提示", kSubmitted,
                                            std::static_pointer_cast<ui::AlertViewDelegate>(sharedAs<ApplyDetailCVC>()),
                                            std::string("返回首页"));
    submittedAlert_->show();
}

void ApplyDetailCVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, int /*buttonIndex*/) {
    // Other alerts do not lead back to the hall. The button index is ignored because this alert is
    // made with a single button.
    if (&alert != submittedAlert_.get()) return;
    // Dropped before navigating. This may release the alert, so `alert` is not touched afterwards.
    submittedAlert_.reset();
    returnToHall();
}

void ApplyDetailCVC::returnToHall() {
    auto navigation = navigationController();
    if (!navigation) return;
    // Searches from the bottom of the stack and stops at the first hall screen, popping everything
    // above it. If there is none, this screen stays.
    for (const auto& screen : navigation->viewControllers())
        if (screen && unqualified(screen->className()) == kHallScreenClass) {
            navigation->popToViewController(screen, true);
            return;
        }
}
