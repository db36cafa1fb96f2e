/*
 * Checks how a strip of tag labels wraps and sizes itself, and how a photo browser keeps its index
 * within what its data source offers. The strip has its labels placed when setTags returns, so
 * their frames can be read at once; the browser is told of changes in Photos through reloadData.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/photo_browser.h"
#include "platform/ui/tag_strip_view.h"
#include "platform/ui/text_measurer.h"

using namespace ui;

namespace {

TEST(TagStripView, RowsWrapAtTheWidthAndTheStripFitsThem) {
    TagStripView strip({10, 60, 100, 0});
    strip.bottomMargin = 4;
    EXPECT_EQ(strip.frame().height(), 0);
    strip.setTags({"路况", "很长的一个标签文字", "好"});
    const auto& labels = strip.tagLabels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->frame().origin, Point(0, 0));
    EXPECT_GT(labels[1]->frame().minY(), 0);  // too wide for the first row
    for (auto& label : labels) {
        EXPECT_LE(label->frame().maxX(), 100);
        EXPECT_EQ(label->layer().borderWidth(), 1);
    }
    EXPECT_EQ(strip.frame().height(), labels.back()->frame().maxY() + 4);
    EXPECT_EQ(strip.frame().origin, Point(10, 60));
    strip.setTags({});
    EXPECT_EQ(strip.frame().height(), 0);
    EXPECT_TRUE(strip.subviews().empty());
}

struct Photos : PhotoBrowserDataSource {
    std::vector<ImagePtr> images;
    int numberOfPhotosInPhotoBrowser(PhotoBrowser&) override { return static_cast<int>(images.size()); }
    // at() throws outside the list, so an index the browser failed to clamp would end the test.
    ImagePtr photoBrowserPhotoAtIndex(PhotoBrowser&, int index) override { return images.at(index); }
};

TEST(PhotoBrowser, StartsClampedAndPagesWithinThePhotos) {
    auto photos = std::make_shared<Photos>();
    for (int i = 0; i < 3; ++i) photos->images.push_back(Image::fromColor(Color::withWhite(i / 3.0), {2, 2}));
    auto browser = std::make_shared<PhotoBrowser>(photos);
    browser->loadViewIfNeeded();
    struct Case {
        int asked, shown;
    };
    // With three photos, 7 becomes index 2 and the title "3 / 3". The last case leaves the browser
    // at index 0, where the paging below starts.
    for (const Case& c : {Case{1, 1}, Case{7, 2}, Case{-3, 0}}) {
        browser->setCurrentPhotoIndex(c.asked);
        EXPECT_EQ(browser->currentIndex(), c.shown) << c.asked;
        EXPECT_EQ(browser->photoView()->image(), photos->images[c.shown]);
        EXPECT_EQ(browser->title(), std::to_string(c.shown + 1) + " / 3");
    }
    EXPECT_FALSE(browser->showPrevious());
    EXPECT_TRUE(browser->showNext());
    EXPECT_TRUE(browser->showNext());
    EXPECT_FALSE(browser->showNext());
    // The browser stands at index 2 while only one photo is left, so the reload has to pull it
    // back to 0.
    photos->images.resize(1);
    browser->reloadData();
    EXPECT_EQ(browser->currentIndex(), 0);
    photos.reset();  // the source gone: nothing to show
    browser->reloadData();
    EXPECT_EQ(browser->numberOfPhotos(), 0);
    EXPECT_FALSE(browser->currentPhoto());
}

}  // namespace
