/*
 * Pages through photos pulled one at a time from a weakly held data source. Loading, reloading and
 * paging all go through setCurrentPhotoIndex, which clamps the index against the cached count_ and
 * redraws through show. count_ is refreshed by reloadData alone, so a change in the source stays
 * unseen until that is called.
 */
#include "platform/ui/photo_browser.h"

#include <algorithm>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

namespace ui {

PhotoBrowser::PhotoBrowser(std::weak_ptr<PhotoBrowserDataSource> dataSource) : dataSource_(std::move(dataSource)) {}

void PhotoBrowser::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::black());
    photoView_ = std::make_shared<ImageView>(view()->bounds());
    photoView_->setContentMode(ContentMode::ScaleAspectFit);
    photoView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    view()->addSubview(photoView_);
    reloadData();
}

void PhotoBrowser::reloadData() {
    auto source = dataSource_.lock();
    count_ = source ? std::max(0, source->numberOfPhotosInPhotoBrowser(*this)) : 0;
    setCurrentPhotoIndex(current_);
}

void PhotoBrowser::setCurrentPhotoIndex(int index) {
    // The empty case is split off because std::clamp needs its low bound at or below its high one,
    // and count_ - 1 would be -1.
    current_ = count_ == 0 ? 0 : std::clamp(index, 0, count_ - 1);
    show();
}

bool PhotoBrowser::showNext() {
    if (current_ + 1 >= count_) return false;
    setCurrentPhotoIndex(current_ + 1);
    return true;
}

bool PhotoBrowser::showPrevious() {
    if (current_ <= 0) return false;
    setCurrentPhotoIndex(current_ - 1);
    return true;
}

ImagePtr PhotoBrowser::currentPhoto() const {
    auto source = dataSource_.lock();
    if (!source || count_ == 0) return nullptr;
    return source->photoBrowserPhotoAtIndex(const_cast<PhotoBrowser&>(*this), current_);
}

void PhotoBrowser::show() {
    // Reloads and index changes may come before viewDidLoad has made the image view.
    if (!photoView_) return;
    photoView_->setImage(currentPhoto());
    setTitle(count_ == 0 ? std::string() : std::to_string(current_ + 1) + " / " + std::to_string(count_));
}

}  // namespace ui
