/*
 * Shows an image, a highlighted variant or a placeholder, and swaps in a picture fetched by
 * address. loadToken_ ties the view to at most one pending load, and it is 0 whenever nothing is
 * pending. Setting an image, starting another load or destroying the view cancels that load first,
 * so a late answer cannot overwrite newer content. Measuring and drawing both go through
 * currentImage(), so they agree on which picture counts.
 */
#include "platform/ui/image_view.h"

namespace ui {

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

// The base class is initialised before the members, so the size is read while `image` still holds
// the picture, before the move into image_.
ImageView::ImageView(ImagePtr image, ImagePtr highlightedImage)
    : View(image ? Rect{{0, 0}, image->size()} : Rect::zero()),
      image_(std::move(image)),
      highlightedImage_(std::move(highlightedImage)) {
    setUserInteractionEnabled(false);
}

ImageView::~ImageView() {
    if (loadToken_) ImageLoader::shared().cancel(loadToken_);
}

void ImageView::setImage(ImagePtr image) {
    cancelImageLoad();
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(ImagePtr image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

const ImagePtr& ImageView::currentImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

void ImageView::cancelImageLoad() {
    if (!loadToken_) return;
    ImageLoader::shared().cancel(loadToken_);
    loadToken_ = 0;
}

void ImageView::setImageWithURL(const std::string& url, ImagePtr placeholder, ImageLoadCompletion completion) {
    cancelImageLoad();
    url_ = url;
    image_ = std::move(placeholder);
    setNeedsDisplay();
    // The destructor cancels a pending load, so `this` is alive whenever
    // the completion runs.
    const ImageLoader::Token token =
        ImageLoader::shared().load(url, [this, completion = std::move(completion)](const ImageLoadResult& result) {
            loadToken_ = 0;
            if (result.image) {
                image_ = result.image;
                setNeedsDisplay();
            }
            if (completion) completion(result);
        });
    // A load answered inside the call gives 0 and has already run the completion. That completion
    // may have started another load on this view, so a 0 must not overwrite the newer token.
    if (token) loadToken_ = token;
}

Size ImageView::sizeThatFits(Size) const {
    const ImagePtr& image = currentImage();
    return image ? image->size() : Size{0, 0};
}

void ImageView::draw(Canvas& canvas, const Rect&) {
    const ImagePtr& image = currentImage();
    if (!image) return;
    canvas.drawImage(image, rectForContentMode(contentMode(), image->size(), bounds()));
}

}  // namespace ui
