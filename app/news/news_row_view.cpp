/*
 * Creates a news row's subviews once and refills them from a set of frames whenever the row shows
 * another record. The parent view keeps the subviews alive while this class holds weak pointers,
 * so each placing method skips a subview that is gone. placeTitle also sets the row's own frame
 * and must come before placeBottomLine, which reads it. Pictures go either through
 * placeFirstPicture with clearOtherPictures or through placePictureStrip, and the subclass's
 * loadPicture supplies the images.
 */
#include "app/news/news_row_view.h"

#include <utility>

#include "app/news/news_row_frames.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

// The view is added to its parent before it is returned. That reference keeps it alive once the
// caller stores only a weak pointer.
template <class T>
std::shared_ptr<T> add(ui::View& parent) {
    auto view = std::make_shared<T>();
    parent.addSubview(view);
    return view;
}

std::shared_ptr<ui::Label> label(ui::View& parent, ui::Float size, int lines) {
    auto l = add<ui::Label>(parent);
    l->setFont(ui::Font::systemFont(size));
    l->setNumberOfLines(lines);
    return l;
}

}  // namespace

NewsRowView::NewsRowView(const ui::Rect& frame, Counters counters) : ui::View(frame) {
    // Two lines at most, in step with the taller title frames of NewsRowFrames.
    titleLabel_ = label(*this, 16, 2);
    auto subtitle = label(*this, 14, 0);
    subtitle->setTextColor(ui::Color::gray());
    subtitleLabel_ = subtitle;
    img_ = add<ui::ImageView>(*this);
    otherImg1_ = add<ui::ImageView>(*this);
    otherImg2_ = add<ui::ImageView>(*this);
    timeLabel_ = label(*this, 14, 1);
    readImg_ = add<ui::ImageView>(*this);
    readLabel_ = label(*this, 14, 1);
    // With ReadOnly the two collection pointers stay empty, so a subclass has to check them after
    // locking.
    if (counters == Counters::ReadAndPraise) {
        collectionImg_ = add<ui::ImageView>(*this);
        collectionLabel_ = label(*this, 14, 1);
    }
    auto line = add<ui::ImageView>(*this);
    line->setBackgroundColor(ui::Color::lightGray());
    bottomLine_ = line;
}

ui::ImagePtr NewsRowView::resizedImage(const std::string& name) {
    auto image = ui::Image::named(name);
    if (!image) return nullptr;
    const ui::Size size = image->size();
    // Caps of half the size leave the corners unstretched: a 20 by 10 image gets caps of 10 and 5.
    return image->stretchable(size.width / 2, size.height / 2);
}

void NewsRowView::placeTitle(const NewsRowFrames& frames, const std::string& title) {
    setFrame(frames.newsViewF());
    if (auto label = titleLabel()) {
        label->setText(title);
        label->setFrame(frames.titleF());
    }
}

void NewsRowView::placeFirstPicture(const NewsRowFrames& frames) {
    if (auto picture = img()) {
        loadPicture(*picture, 0);
        picture->setFrame(frames.imgIconF());
    }
}

void NewsRowView::clearOtherPictures(const NewsRowFrames& frames) {
    for (auto& [view, frame] : {std::pair{otherImg1(), frames.otherImg1F()}, std::pair{otherImg2(), frames.otherImg2F()}}) {
        if (!view) continue;
        // The frame alone is not enough: a reused row would still hold the pictures of its former
        // record.
        view->setImage(nullptr);
        view->setFrame(frame);
    }
}

void NewsRowView::placePictureStrip(const NewsRowFrames& frames) {
    const std::pair<std::shared_ptr<ui::ImageView>, ui::Rect> places[] = {
        {img(), frames.imgIconF()}, {otherImg1(), frames.otherImg1F()}, {otherImg2(), frames.otherImg2F()}};
    // The index belongs to the place, so a missing view is skipped without shifting the later
    // pictures.
    for (size_t i = 0; i < 3; ++i) {
        const auto& [view, frame] = places[i];
        if (!view) continue;
        loadPicture(*view, i);
        view->setFrame(frame);
    }
}

void NewsRowView::placeTimeAndCounter(const NewsRowFrames& frames, const std::string& time, const char* icon,
                                      const std::string& count) {
    if (auto label = timeLabel()) {
        label->setText(time);
        label->setFrame(frames.timeF());
    }
    if (auto view = readImg()) {
        view->setImage(ui::Image::named(icon));
        view->setFrame(frames.readImgF());
    }
    if (auto label = readLabel()) {
        label->setText(count);
        label->setFrame(frames.readLF());
    }
}

void NewsRowView::placeBottomLine() {
    // The line lies inside the row's bottom edge: in a row 80 high it covers 79.7 to 80. Called
    // before placeTitle, it would use the height of the previous record's row.
    if (auto line = bottomLine()) line->setFrame({0, frame().height() - 0.3, ui::Screen::main().bounds().width(), 0.3});
}
