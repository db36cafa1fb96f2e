/*
 * Shows records in a grid of three columns and lets from_ decide where a tap leads. The item
 * count, the cells and the taps all read data_, which is filled either by the owner through
 * setData or by the reply to requestData. The title, height_ and from_ are read while the view
 * loads, so they have to be set before that; from_ is read again at each tap. setData does not
 * reload a grid that is already on screen.
 */
#include "app/hall/departments/departments_main_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/affairs/guide_tvc.h"
#include "app/hall/departments/department_detail_vc.h"
#include "app/hall/departments_delegate.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "app/hall/phones/phone_vc.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"

namespace {
constexpr ui::Float kBarsHeight = 64;
}  // namespace

DepartmentsCell::DepartmentsCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(titleLabel_);
}

// The label was made without a frame, so it gets its size here and follows the cell whenever the
// cell is laid out anew.
void DepartmentsCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    titleLabel_->setFrame(bounds());
}

DepartmentsMainVC::DepartmentsMainVC() = default;
DepartmentsMainVC::~DepartmentsMainVC() = default;

void DepartmentsMainVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    if (!titleName_.empty()) setTitle(titleName_);
    auto me = sharedAs<DepartmentsMainVC>();
    std::weak_ptr<DepartmentsMainVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });

    const ui::Rect bounds = ui::Screen::main().bounds();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setSectionInset(ui::EdgeInsets{10, 10, 0, 10});
    // Two side insets and two gaps of 10 make up the 40: on a screen 320 wide each of the three
    // cells gets 280 / 3, about 93.3.
    layout->setItemSize(ui::Size((bounds.width() - 40) / 3, 30));
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(10);
    // height_ is space the owner keeps for itself: on a screen 568 high with a height_ of 40, the
    // grid is 464 high.
    collectionView_ = std::make_shared<ui::CollectionView>(
        ui::Rect(0, 0, bounds.width(), bounds.height() - kBarsHeight - height_), layout);
    collectionView_->setBackgroundColor(kBackground);
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
    // The identifier has to match the one used for dequeuing, where the cell is cast to
    // DepartmentsCell without a check.
    collectionView_->registerClass<DepartmentsCell>("DepartmentsCell");
    view()->addSubview(collectionView_);

    // Only the chooser goes without the button; an embedded grid puts it on its own navigation
    // item.
    if (from_ != kChooser) {
        auto phone = ui::Button::buttonWithType(ui::ButtonType::Custom);
        phone->setFrame(ui::Rect(0, 0, 30, 30));
        phone->setImage(ui::Image::named("phone.png"), ui::ControlState::Normal);
        phone->setAccessibilityLabel(std::string("常用电话"));
        phone->addTarget(
            me, [weak] { if (auto screen = weak.lock()) screen->rightBarButtonItemPressed(); },
            ui::ControlEvents::TouchUpInside);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(phone));
    }
    // Comes after the grid is built because the reply handler reloads collectionView_. An embedded
    // grid must not request: requestData would clear the records its owner set.
    if (from_ != kEmbedded) requestData();
}

void DepartmentsMainVC::requestData() {
    // Emptied first because loaded appends to data_ and does not replace it.
    data_.clear();
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<DepartmentsMainVC>();
    HallExchange::send(HallOperations::kDepartmentList, HallFields{{"flag", flag_}}, kListAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void DepartmentsMainVC::loaded(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    for (auto& record : HallRecords::records(outcome.reply.data()["data"])) data_.push_back(std::move(record));
    collectionView_->reloadData();
}

void DepartmentsMainVC::rightBarButtonItemPressed() {
    if (auto navigation = navigationController()) navigation->pushViewController(std::make_shared<PhoneVC>(), true);
}

int DepartmentsMainVC::collectionViewNumberOfItemsInSection(ui::CollectionView& /*collectionView*/,
                                                            int /*section*/) {
    return static_cast<int>(data_.size());
}

std::shared_ptr<ui::CollectionViewCell> DepartmentsMainVC::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<DepartmentsCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier("DepartmentsCell", indexPath));
    cell->setBackgroundColor(ui::Color::white());
    cell->titleLabel()->setText(HallRecords::text(data_.at(indexPath.item()), "F_SHORTNAME"));
    return cell;
}

void DepartmentsMainVC::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& /*collectionView*/,
                                                               const ui::IndexPath& indexPath) {
    // The grid may still show items that data_ no longer has, for example after requestData
    // emptied it and before the reply reloads the grid.
    if (indexPath.item() >= static_cast<int>(data_.size())) return;
    // A local value, not a reference into data_, whose elements setData or requestData could
    // replace while the tap is handled.
    const platform::Value record = data_[indexPath.item()];
    auto navigation = navigationController();
    switch (from_) {
        // The braces give the page its own scope. Without them the later case labels would jump
        // past its initialisation, which C++ rejects.
        case kDirectory: {
            auto page = std::make_shared<DepartmentDetailVC>();
            page->setTitleName(HallRecords::text(record, "F_SHORTNAME"));
            // F_UNITNAME serves as the department's identifier: the detail page sends it as
            // "orgid", and the matter list below takes it as its uid.
            page->setOrgid(HallRecords::text(record, "F_UNITNAME"));
            if (navigation) navigation->pushViewController(page, true);
            break;
        }
        case kEmbedded: {
            auto list = std::make_shared<GuideTVC>();
            list->setType(type_);
            list->setTitleName(HallRecords::text(record, "F_SHORTNAME"));
            list->setFrom(1);
            list->setMark(mark_);
            list->setUid(HallRecords::text(record, "F_UNITNAME"));
            if (navigation) navigation->pushViewController(list, true);
            break;
        }
        case kChooser: {
            // The delegate is held weakly; once its owner is gone this is null and the tap does
            // nothing.
            auto chooser = delegate();
            if (chooser && chooser->didSelectDepartment(record) && navigation)
                navigation->popViewController(true);
            break;
        }
        default: break;
    }
}
