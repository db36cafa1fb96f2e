/*
 * Shows the records it was given as a three-column grid of icons with names, and opens a list for
 * the tapped one. The grid is built when the view loads and asks this screen for its count and
 * cells, both taken from data_, so an item's index is also its record's index. Cells carry no
 * record of their own; a tap goes back to data_ for the values the next screen needs.
 */
#include "app/hall/affairs/ban_shi_tab_vc.h"

#include "app/hall/affairs/guide_tvc.h"
#include "app/hall/hall_records.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {
constexpr ui::Float kBarsHeight = 64;
}  // namespace

BanShiCell::BanShiCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
    imageView_ = std::make_shared<ui::ImageView>();
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setFont(ui::Font::systemFont(15));
    contentView()->addSubview(imageView_);
    contentView()->addSubview(titleLabel_);
}

void BanShiCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const ui::Float w = bounds().width();
    const ui::Float h = bounds().height();
    // The icon is centred and sits at the top, the name at the bottom. In a cell 106 by 60 the
    // icon starts at x = 23 and covers y 0 to 40, and the name covers 40 to 60; a cell lower than
    // 60 would make them overlap.
    imageView_->setFrame(ui::Rect((w - 60) * 0.5, 0, 60, 40));
    titleLabel_->setFrame(ui::Rect(0, h - 20, w, 20));
}

BanShiTabVC::BanShiTabVC() = default;
BanShiTabVC::~BanShiTabVC() = default;

void BanShiTabVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    const ui::Rect bounds = ui::Screen::main().bounds();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setSectionInset(ui::EdgeInsets{10, 0, 0, 0});
    // Two points are held back for the gaps between columns: at a width of 320 each item is 106
    // wide, and three items with two 0.5 gaps take 319, so a row holds exactly three.
    layout->setItemSize(ui::Size((bounds.width() - 2) / 3, 60));
    layout->setMinimumInteritemSpacing(0.5);
    layout->setMinimumLineSpacing(0.5);
    // The grid ends at the screen's bottom edge after the bars and the container's offset: 568 -
    // 64 - 44 = 460 high for a height_ of 44.
    collectionView_ = std::make_shared<ui::CollectionView>(
        ui::Rect(0, 0, bounds.width(), bounds.height() - kBarsHeight - height_), layout);
    collectionView_->setBackgroundColor(ui::Color::white());
    auto me = sharedAs<BanShiTabVC>();
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
    // Registration has to precede the first dequeue, and the identifier must match the one used
    // there; the static cast of the dequeued cell relies on this class.
    collectionView_->registerClass<BanShiCell>("BanShiCell");
    view()->addSubview(collectionView_);
}

int BanShiTabVC::collectionViewNumberOfItemsInSection(ui::CollectionView& /*collectionView*/, int /*section*/) {
    return static_cast<int>(data_.size());
}

std::shared_ptr<ui::CollectionViewCell> BanShiTabVC::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<BanShiCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier("BanShiCell", indexPath));
    const platform::Value& record = data_.at(indexPath.item());
    // Both fields are set every time, because a reused cell still carries another record's icon
    // and name. "loading" is the placeholder image.
    cell->imageView()->setImageWithURL(HallRecords::text(record, "PIC_URL"), ui::Image::named("loading"));
    cell->titleLabel()->setText(HallRecords::text(record, "F_SHORTNAME"));
    return cell;
}

void BanShiTabVC::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& /*collectionView*/,
                                                         const ui::IndexPath& indexPath) {
    // A tap whose index no longer fits the records is ignored.
    if (indexPath.item() >= static_cast<int>(data_.size())) return;
    const platform::Value& record = data_[indexPath.item()];
    auto list = std::make_shared<GuideTVC>();
    list->setType(type_);
    list->setFrom(1);
    // The list is keyed by F_UNITNAME, while the shorter F_SHORTNAME, also seen in the grid,
    // becomes its title.
    list->setUid(HallRecords::text(record, "F_UNITNAME"));
    list->setMark(mark_);
    list->setTitleName(HallRecords::text(record, "F_SHORTNAME"));
    // Without a navigation controller the new list is simply dropped.
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}
