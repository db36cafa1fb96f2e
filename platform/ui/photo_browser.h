#pragma once

#include <memory>

#include "platform/ui/image.h"
#include "platform/ui/view_controller.h"

namespace ui {

class ImageView;
class Label;
class PhotoBrowser;

// Where a photo browser gets its photos: a count and the photo at a place.
class PhotoBrowserDataSource {
public:
    virtual ~PhotoBrowserDataSource() = default;
    virtual int numberOfPhotosInPhotoBrowser(PhotoBrowser& browser) = 0;
    virtual ImagePtr photoBrowserPhotoAtIndex(PhotoBrowser& browser, int index) = 0;
};

// A pushed pager over the data source's photos: one photo at a time, fitted
// on black, with "k / n" as the title. It starts at the current index, which
// stays within the photos (clamped whenever it is set or the photos are
// reloaded); showNext / showPrevious page by one. The data source is held
// weakly.
class PhotoBrowser : public ViewController {
public:
    explicit PhotoBrowser(std::weak_ptr<PhotoBrowserDataSource> dataSource);

    int currentIndex() const { return current_; }
    void setCurrentPhotoIndex(int index);
    int numberOfPhotos() const { return count_; }
    bool showNext();
    bool showPrevious();
    // Asks the data source again.
    void reloadData();

    // The photo shown (none without photos).
    ImagePtr currentPhoto() const;
    const std::shared_ptr<ImageView>& photoView() const { return photoView_; }

    void viewDidLoad() override;

private:
    void show();

    std::weak_ptr<PhotoBrowserDataSource> dataSource_;
    int current_ = 0;
    int count_ = 0;
    std::shared_ptr<ImageView> photoView_;
};

}  // namespace ui
