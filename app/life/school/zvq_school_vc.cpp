/*
 * Builds a school table over the upper part of the screen and pushes a detail page for the school
 * picked. Loading the view creates the table, installs the selection handler and then asks for
 * data. requestData() goes straight to the table, so it must not be called before the view has
 * loaded, while list_ is still null.
 */
#include "app/life/school/zvq_school_vc.h"

#include "app/life/school/school_list_table.h"
#include "app/life/school/zvq_school_detail.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

ZVQ_SchoolVC::ZVQ_SchoolVC() = default;
ZVQ_SchoolVC::~ZVQ_SchoolVC() = default;

void ZVQ_SchoolVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    const ui::Rect screen = ui::Screen::main().bounds();
    // On a screen 800 high the table gets 800 * 4 / 5 - 64 = 576.
    list_ = SchoolListTable::create(ui::Rect(0, 0, screen.width(), screen.height() * 4 / 5 - 64), view());
    std::weak_ptr<ZVQ_SchoolVC> weak = sharedAs<ZVQ_SchoolVC>();
    list_->setSelect([weak](const SchoolRecord& school) {
        auto me = weak.lock();
        if (!me) return;
        auto page = std::make_shared<ZVQ_SchoolDetail>();
        page->setTitileName(school.school_name);
        page->setTel(school.school_phone);
        page->setSchool_pkid(school.pkid);
        page->setSchool_name(school.school_name);
        page->setUseAccount(me->useAccount_);
        page->setUrl(school.school_website);
        // The push prefers the containing page's navigation stack and falls back to this
        // controller's own when no container is set or it has gone.
        auto children = me->viewController();
        auto navigation = children ? children->navigationController() : me->navigationController();
        if (navigation) navigation->pushViewController(page, true);
    });
    view()->addSubview(list_->tableView());
    requestData();
}

void ZVQ_SchoolVC::requestData() { list_->requestData(); }
