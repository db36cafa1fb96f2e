/*
 * Lays out a web page at the top of its view and leaves the height its owner reserved free below
 * it.
 */
#include "app/hall/consultation/web_vc.h"

#include "app/common/navigation_item_ex.h"
#include "platform/ui/navigation_controller.h"

WebVC::WebVC() = default;
WebVC::~WebVC() = default;

void WebVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<WebVC>();
    std::weak_ptr<WebVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        auto page = weak.lock();
        if (!page) return;
        if (auto navigation = page->navigationController()) navigation->popViewController(true);
    });
    view()->setBackgroundColor(ui::Color::white());
    ui::Rect frame = view()->frame();
    // With a view 667 high and a height_ of 49 the page gets 554. A height set after loading has
    // no effect here.
    frame.size.height -= height_ + 64;
    buildWebView(frame, urlStr_);
}
