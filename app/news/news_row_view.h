#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view.h"

class NewsRowFrames;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// What both news rows (headlines and the older reader news) show: title,
// subtitle, up to three pictures, time, the first counter and the bottom
// line, each placed from the row's frames; the praise counter only where the
// row has one. Subclasses say how a picture of their record loads.
class NewsRowView : public ui::View {
public:
    static constexpr const char* kPlaceholderImage = "302";

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<ui::ImageView> img() const { return img_.lock(); }
    std::shared_ptr<ui::ImageView> otherImg1() const { return otherImg1_.lock(); }
    std::shared_ptr<ui::ImageView> otherImg2() const { return otherImg2_.lock(); }
    std::shared_ptr<ui::Button> replyBtn() const { return replyBtn_.lock(); }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_.lock(); }
    std::shared_ptr<ui::ImageView> readImg() const { return readImg_.lock(); }
    std::shared_ptr<ui::Label> readLabel() const { return readLabel_.lock(); }
    std::shared_ptr<ui::ImageView> bottomLine() const { return bottomLine_.lock(); }

    static ui::ImagePtr resizedImage(const std::string& name);

protected:
    enum class Counters { ReadOnly, ReadAndPraise };
    NewsRowView(const ui::Rect& frame, Counters counters);

    // Picture `index` of the record into the view (nothing past the last).
    virtual void loadPicture(ui::ImageView& view, size_t index) const = 0;

    // The row's own frame and its title.
    void placeTitle(const NewsRowFrames& frames, const std::string& title);
    // The first picture in its place.
    void placeFirstPicture(const NewsRowFrames& frames);
    // The other two places emptied (so a reused row keeps nothing).
    void clearOtherPictures(const NewsRowFrames& frames);
    // The first three pictures side by side.
    void placePictureStrip(const NewsRowFrames& frames);
    // The time and the first counter with its icon.
    void placeTimeAndCounter(const NewsRowFrames& frames, const std::string& time, const char* icon,
                             const std::string& count);
    void placeBottomLine();

    std::weak_ptr<ui::ImageView> collectionImg_;
    std::weak_ptr<ui::Label> collectionLabel_;

private:
    std::weak_ptr<ui::Label> titleLabel_, subtitleLabel_;
    std::weak_ptr<ui::ImageView> img_, otherImg1_, otherImg2_;
    std::weak_ptr<ui::Button> replyBtn_;  // never made
    std::weak_ptr<ui::Label> timeLabel_;
    std::weak_ptr<ui::ImageView> readImg_;
    std::weak_ptr<ui::Label> readLabel_;
    std::weak_ptr<ui::ImageView> bottomLine_;
};
