/*
 * Lays out a search field above a SchoolListTable and joins the two: return starts a search in the
 * list, and a chosen row goes to the delegate before the screen pops. viewDidLoad creates the list
 * and then asks for its first page, so textFieldShouldReturn needs the view loaded. Paging and
 * replies stay in the list.
 */
#include "app/life/school/zvq_detail_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/life/school/picker_delegates.h"
#include "app/life/school/school_list_table.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

ZVQ_detailVc::ZVQ_detailVc() = default;
ZVQ_detailVc::~ZVQ_detailVc() = default;

void ZVQ_detailVc::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string("Pommet"));
    auto me = sharedAs<ZVQ_detailVc>();
    // The list stores the select closure and the screen owns the list, so a strong capture there
    // would keep both alive for good.
    std::weak_ptr<ZVQ_detailVc> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    const ui::Rect screen = ui::Screen::main().bounds();
    searchField_ = std::make_shared<ui::TextField>(ui::Rect(12, 14, screen.width() - 24, 30));
    searchField_->layer().setBorderWidth(1);
    searchField_->layer().setCornerRadius(5);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 20, 20));
    icon->setImage(ui::Image::named("school_search"));
    searchField_->setLeftView(icon);
    searchField_->setLeftViewMode(ui::TextFieldViewMode::Always);
    searchField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    searchField_->setReturnKeyType(ui::ReturnKeyType::Done);
    searchField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
    view()->addSubview(searchField_);
    // The list starts at 55, below the field, which ends at 44 (14 + 30).
    list_ = SchoolListTable::create(ui::Rect(0, 55, screen.width(), screen.height() - 120), view());
    list_->setShowsIndicator(true);
    list_->setSelect([weak](const SchoolRecord& school) {
        auto me = weak.lock();
        if (!me) return;
        // The delegate is held weakly and may be gone; the pop happens either way.
        if (auto delegate = me->delegate()) delegate->ChuanZhi(school.school_name, school.pkid);
        if (auto navigation = me->navigationController()) navigation->popViewController(true);
    });
    view()->addSubview(list_->tableView());
    list_->requestData();
}

bool ZVQ_detailVc::textFieldShouldReturn(ui::TextField& field) {
    list_->search(field.text());
    field.resignFirstResponder();
    return true;
}
