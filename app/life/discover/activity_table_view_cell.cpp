/*
 * Builds an activity card in code: a picture with a title band and a button over its lower edge,
 * and below it a row of icons and labels. The constructor runs initViews, where each view of that
 * row after the first icon takes its x from the right edge of the one before, so the order of
 * creation is the order on the screen. Frames come from the main screen's width and the icons' own
 * sizes at that moment.
 */
#include "app/life/discover/activity_table_view_cell.h"

#include "app/life/discover/activity.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Color kMeta = ui::Color::rgb(174, 174, 174);

// A picture that is not found counts as 0 by 0, so the layout goes on without reading a null
// image.
ui::Size sizeOf(const ui::ImagePtr& image) { return image ? image->size() : ui::Size(0, 0); }

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const ui::Font& font, const ui::Color& colour) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(font);
    made->setTextColor(colour);
    made->setNumberOfLines(1);
    return made;
}

std::shared_ptr<ui::ImageView> picture(const char* name, ui::Float x, ui::Float y) {
    auto image = ui::Image::named(name);
    auto view = std::make_shared<ui::ImageView>(ui::Rect(x, y, sizeOf(image).width, sizeOf(image).height));
    view->setImage(image);
    return view;
}

}  // namespace

ActivityTableViewCell::ActivityTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    initViews();
}

void ActivityTableViewCell::initViews() {
    setBackgroundColor(ui::Color::white());
    const ui::Float s = ui::Screen::main().bounds().width();
    const ui::Size cart = sizeOf(ui::Image::named("shopChart.png"));
    auto& content = *contentView();
    if (!imageView_) {
        imageView_ = std::make_shared<ui::ImageView>(ui::Rect(5, 0, s - 10, 170));
        imageView_->setContentMode(ui::ContentMode::ScaleToFill);
        imageView_->setImage(ui::Image::named("默认_活动报名_720-400.png"));
        content.addSubview(imageView_);
    }
    // The dark band is a label of its own under the title. It starts 10 points further left, and
    // both end where the button begins.
    if (!backTitle_) {
        backTitle_ = label(ui::Rect(5, 143, s - cart.width - 10, 27), ui::Font::boldSystemFont(14), ui::Color::white());
        backTitle_->setBackgroundColor(ui::Color::black().withAlpha(0.8));
        content.addSubview(backTitle_);
    }
    // On a screen 320 wide with a cart picture 40 wide, the title is 260 wide and runs from 15 to
    // 275; the button then runs from 275 to 315, the right edge of the wide picture.
    if (!titleView_) {
        titleView_ = label(ui::Rect(15, 143, s - cart.width - 20, 27), ui::Font::boldSystemFont(14), ui::Color::white());
        content.addSubview(titleView_);
    }
    if (!buttonView_) {
        buttonView_ = std::make_shared<ui::Button>(ui::Rect(titleView_->frame().maxX(), 143, cart.width, 27));
        buttonView_->setBackgroundImage(ui::Image::named("shopChart.png"), ui::ControlState::Normal);
        content.addSubview(buttonView_);
    }
    if (!fenleiLabelView_) {
        fenleiLabelView_ = label(ui::Rect(10, 176, 0, 15), ui::Font::systemFont(14), ui::Color::rgb(82, 82, 82));
        content.addSubview(fenleiLabelView_);
    }
    // The icon row starts at 176 + 15 + 5 = 196, read from the category label's frame, so moving
    // that label moves the row.
    const ui::Float y = fenleiLabelView_->frame().maxY() + 5;
    if (!image3View_) {
        image3View_ = picture("time.png", 10, y);
        content.addSubview(image3View_);
    }
    // Makes a label at the shared y only when the field is still empty, and stores it through the
    // reference so that the next view can read its frame.
    auto metaLabel = [&](std::shared_ptr<ui::Label>& made, ui::Float x, ui::Float width, ui::Float height) {
        if (made) return;
        made = label(ui::Rect(x, y, width, height), ui::Font::systemFont(14), kMeta);
        content.addSubview(made);
    };
    metaLabel(timeView_, image3View_->frame().maxX(), 0, 25);
    timeView_->setTextAlignment(ui::TextAlignment::Right);
    if (!image1View_) {
        image1View_ = picture("zan.png", timeView_->frame().maxX(), y);
        content.addSubview(image1View_);
    }
    metaLabel(collectLabelView_, image1View_->frame().maxX(), 0, 25);
    collectLabelView_->setTextAlignment(ui::TextAlignment::Right);
    metaLabel(line2View_, collectLabelView_->frame().maxX(), 5, 35);
    if (!image2View_) {
        image2View_ = picture("comment.png", line2View_->frame().maxX(), y);
        content.addSubview(image2View_);
    }
    metaLabel(commentView_, image2View_->frame().maxX(), 0, 25);
    commentView_->setTextAlignment(ui::TextAlignment::Right);
    metaLabel(line3View_, commentView_->frame().maxX(), 5, 35);
}

// White is set again on each layout pass, so another colour given to the cell does not outlast the
// next one.
void ActivityTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    setBackgroundColor(ui::Color::white());
}

void ActivityTableViewCell::configureForActivity(const Activity& activity, int row) {
    downloadImage(activity, row);
    reCalculateHeightWithActivity(activity);
}
