/*
 * Builds the picture pages in loadView, hands them to a page scroll view and makes that the
 * controller's view. The pictures are chosen by screen height, and page changes come back through
 * the delegate call, which does nothing here.
 */
#include "app/shell/kq_new_features.h"

#include "platform/ui/image.h"
#include "platform/ui/screen.h"

KQ_NewFeatures::KQ_NewFeatures() = default;
KQ_NewFeatures::~KQ_NewFeatures() = default;

std::string KQ_NewFeatures::pictureName(int number, ui::Float screenHeight) {
    // The comparison is strict, so a height of exactly 568 takes the second set. Picture 1 is
    // "启动页new41.png" at height 480 and "启动页new1.png" at 568.
    const std::string prefix = screenHeight < kTallScreenHeight ? "启动页new4" : "启动页new";
    return prefix + std::to_string(number) + ".png";
}

void KQ_NewFeatures::loadView() {
    ui::ViewController::loadView();
    const ui::Rect screen = ui::Screen::main().bounds();
    // Emptied first, so that loading the view again does not add three more pages to the old ones.
    pages_.clear();
    for (int number = 1; number <= kPictureCount; ++number) {
        auto page = std::make_shared<ui::ImageView>(ui::Rect(0, 0, screen.width(), screen.height()));
        page->setImage(ui::Image::named(pictureName(number, screen.height())));
        pages_.push_back(std::move(page));
    }

    auto loaded = viewIfLoaded();
    scrollView_ = KQ_PageScrollView::initWithFrame(loaded ? loaded->frame() : screen);
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->setPages(std::vector<std::shared_ptr<ui::View>>(pages_.begin(), pages_.end()));
    scrollView_->setDelegate(sharedAs<KQ_NewFeatures>());
    setView(scrollView_);
}

void KQ_NewFeatures::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (scrollView_) {
        const ui::Rect frame = scrollView_->frame();
        // Moves the view back to the origin and keeps its size.
        scrollView_->setFrame(ui::Rect(0, 0, frame.width(), frame.height()));
    }
}

void KQ_NewFeatures::KQ_PageScrollViewDidChangeCurrentPage(KQ_PageScrollView& /*pageScrollView*/,
                                                           int /*currentPage*/) {}
