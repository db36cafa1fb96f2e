#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/view.h"

namespace ui {

// Shows an image placed by the content mode (scale to fill by default).
// Takes no touches by default.
class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = Rect::zero());
    // Sized to the image.
    explicit ImageView(ImagePtr image, ImagePtr highlightedImage = nullptr);
    ~ImageView() override;

    const ImagePtr& image() const { return image_; }
    // Setting an image by hand cancels a pending load from an address.
    virtual void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // What is drawn: the highlighted image while highlighted (when there is
    // one), else the image.
    const ImagePtr& currentImage() const;

    // Loads the picture at `url` through ImageCache::shared() (memory, then
    // disk, then the network with platform::HttpClient). A cached picture is
    // shown at once and the completion runs inside the call; otherwise the
    // placeholder shows until the download answers on the main loop. A
    // later load (or setImage) replaces a pending one: the earlier one's
    // picture is never shown and its completion never runs. A failed load
    // keeps the placeholder. An empty address fails at once.
    void setImageWithURL(const std::string& url, ImagePtr placeholder = nullptr,
                         ImageLoadCompletion completion = {});
    void cancelImageLoad();
    // The address of the last load asked for ("" when none).
    const std::string& imageURL() const { return url_; }
    bool isLoadingImage() const { return loadToken_ != 0; }

    // The image's size; (0, 0) without one.
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::string url_;
    ImageLoader::Token loadToken_ = 0;
};

}  // namespace ui
