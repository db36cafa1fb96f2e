#pragma once

#include <memory>
#include <string>

#include "platform/ui/collection_view_cell.h"
#include "platform/ui/image.h"

namespace ui {
class ActivityIndicatorView;
class CollectionView;
class ImageView;
class Label;
}  // namespace ui

// A picture item of the application materials and the document library: a
// square picture, a busy indicator while it uploads and, in
// ImageCellWithStatus, a status line below it. The views are laid out from
// the frame the cell is made with, so register the cells with their item
// size (registerIn). Owners configure an item each time it is shown with one
// of the show… calls, which first make the picture visible and stop the
// indicator. Main thread only.
class ImageCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kAddImage = "addpic";

    explicit ImageCell(const ui::Rect& frame = ui::Rect::zero());
    ~ImageCell() override;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    // Only ImageCellWithStatus has one.
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }

    // The last item of a material: "addpic", no status.
    void showAddItem();
    // Uploading: the picture (kept for the viewer) hidden, the indicator spins.
    void showUploading(const ui::ImagePtr& localImage = nullptr, const std::string& status = {});
    // Stored: the local picture when there is one, else the one at `url`
    // through the image cache.
    void showStored(const ui::ImagePtr& localImage, const std::string& url, const std::string& status = {});

    void prepareForReuse() override;

protected:
    void reset();
    void setStatus(const std::string& status);

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
};

// With a status line: for a w × h item with s = h − 20, the status at
// (0, s, w, 20) in the 14-point system font, centred; the picture at
// ((w − s) / 2, 0, s, s); a grey indicator centred on it.
class ImageCellWithStatus : public ImageCell {
public:
    static constexpr const char* kReuseIdentifier = "ImageCellWithStatus";
    static constexpr ui::Float kStatusHeight = 20;

    explicit ImageCellWithStatus(const ui::Rect& frame = ui::Rect::zero());

    // The review state of a material's photo ("F_OK"): "0" "未通过",
    // "1" "已通过", anything else "未审核".
    static std::string reviewText(const std::string& fOk);

    static void registerIn(ui::CollectionView& collectionView, ui::Size itemSize,
                           const std::string& reuseIdentifier = kReuseIdentifier);
};

// Without: for a w × h item the picture at ((w − h) / 2, 0, h, h) and a grey
// indicator centred on it.
class ImageCellWithoutStatus : public ImageCell {
public:
    static constexpr const char* kReuseIdentifier = "ImageCellWithoutStatus";

    explicit ImageCellWithoutStatus(const ui::Rect& frame = ui::Rect::zero());

    static void registerIn(ui::CollectionView& collectionView, ui::Size itemSize,
                           const std::string& reuseIdentifier = kReuseIdentifier);
};
