/*
 * Builds and fills one row of the reader news feed. initViews creates the views once; setHotModel
 * then picks one of three layouts by the number of pictures. Each layout runs layoutCommon first,
 * hangs the pictures below the text and finally moves the bottom bar under the lowest view. Taps
 * of all the active buttons meet in didTapCellButton, which tells them apart by tag and passes
 * them to the delegate. Since rows are reused, a layout has to set or hide whatever an earlier
 * record may have left behind.
 */
#include "app/news/hot_news_list_cell.h"

#include <algorithm>
#include <cmath>

#include "app/news/hot_model.h"
#include "app/news/hot_news_pictures.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"

namespace {

constexpr ui::Color grey(int n) { return ui::Color::rgb(n, n, n); }
ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }

std::shared_ptr<ui::View> hairline(const ui::Rect& frame) {
    auto line = std::make_shared<ui::View>(frame);
    line->setBackgroundColor(grey(215));
    return line;
}

// The height of the post's text in the 12-point font within W − 20.
ui::Size textSize(const std::string& text, ui::Float limit) {
    const ui::Float W = screenWidth();
    // The limit bounds the height of the measured box; kFloatMax leaves it open. layoutCommon and
    // cellHeightForHotModel both measure here, so a change of font or margin has to be made for
    // the label as well.
    return ui::TextMeasurer::shared().boundingRect(text, ui::Font::systemFont(12), {W - 20, limit}).size;
}

// A missing sex or any other value gives nullptr, which makes layoutCommon clear the icon left by
// an earlier record.
const char* sexPicture(const std::optional<std::string>& sex) {
    if (sex == "1") return "iconfont-man.png";
    if (sex == "2") return "iconfont-women.png";
    return nullptr;
}

}  // namespace

HotNewsListCell::HotNewsListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<HotNewsListCell> HotNewsListCell::make(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<HotNewsListCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    // Has to wait until the shared pointer owns the cell, because initViews asks for a shared
    // reference to it.
    cell->initViews();
    return cell;
}

void HotNewsListCell::awakeFromNib() { initViews(); }

// Each view is created only while its pointer is still empty, so a second call adds nothing twice.
// Most frames given here are starting values that the layouts replace, but the time label's size
// and the bar's size are kept from here.
void HotNewsListCell::initViews() {
    const ui::Float W = screenWidth();
    auto content = contentView();
    auto self = sharedAs<HotNewsListCell>();
    // One handler serves every button, so a button passed here needs a tag that didTapCellButton
    // knows.
    auto tapTarget = [this, self](const std::shared_ptr<ui::Button>& button) {
        button->addTarget(self, [this](ui::Control& sender) { didTapCellButton(static_cast<ui::Button&>(sender)); },
                          ui::ControlEvents::TouchUpInside);
    };
    auto label = [](const ui::Rect& frame, const char* placeholder) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setFont(ui::Font::systemFont(12));
        l->setTextColor(grey(73));
        l->setBackgroundColor(ui::Color::clear());
        l->setText(placeholder);
        return l;
    };
    if (!avatar_) {
        avatar_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        avatar_->setFrame({10, 10, 40, 40});
        avatar_->setBackgroundColor(grey(240));
        avatar_->layer().setCornerRadius(20);
        avatar_->setClipsToBounds(true);
        avatar_->setTag(kAvatarTag);
        avatar_->setAccessibilityLabel("头像");
        tapTarget(avatar_);
        content->addSubview(avatar_);
    }
    if (!nameLabel_) content->addSubview(nameLabel_ = label({60, 10, 40, 20}, "昵称"));
    if (!sexImage_) {
        sexImage_ = std::make_shared<ui::ImageView>(ui::Rect(150, 10, 20, 20));
        sexImage_->setContentMode(ui::ContentMode::Center);
        content->addSubview(sexImage_);
    }
    if (!titleLabel_) {
        titleLabel_ = label({10, 10, W - 20, 40}, "内容");
        titleLabel_->setNumberOfLines(0);
        content->addSubview(titleLabel_);
    }
    for (int i = 0; i < 3; ++i) {
        if (pictures_[i]) continue;
        auto picture = ui::Button::buttonWithType(ui::ButtonType::Custom);
        picture->setFrame({10 + 100.0 * i, 60, 90, 70});
        picture->setBackgroundColor(grey(238));
        picture->setHidden(true);
        picture->setClipsToBounds(true);
        picture->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
        // The tags run 2, 3, 4 for the indexes 0, 1, 2; the tap handler subtracts kFirstPictureTag
        // to get the index back.
        picture->setTag(kFirstPictureTag + i);
        picture->setAccessibilityLabel("图片" + std::to_string(i + 1));
        tapTarget(picture);
        content->addSubview(picture);
        pictures_[i] = picture;
    }
    if (!timeLabel_) content->addSubview(timeLabel_ = label({10, 140, W - 70, 20}, "时间"));
    auto counter = [&](const ui::Rect& frame, const char* image) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(frame);
        button->setBackgroundColor(ui::Color::clear());
        button->setImage(ui::Image::named(image), ui::ControlState::Normal);
        button->setTitleColor(grey(73), ui::ControlState::Normal);
        button->titleLabel()->setFont(ui::Font::systemFont(12));
        button->setTitleEdgeInsets({0, 10, 0, 0});
        button->setTitle("0", ui::ControlState::Normal);
        return button;
    };
    if (!commentCount_) {
        commentCount_ = counter({0, 0, W / 2, 35}, "icon_comment2.png");
        // The comment count is for display: it is disabled and gets no tap target.
        commentCount_->setEnabled(false);
    }
    if (!praiseCount_) {
        praiseCount_ = counter({W / 2, 0, W / 2, 35}, "icon_good2.png");
        praiseCount_->setTag(kPraiseTag);
        praiseCount_->setAccessibilityLabel("点赞");
        tapTarget(praiseCount_);
    }
    // The bar is 45 high: 35 for the two counters and 10 for the grey band below. The counters are
    // its subviews, so they must exist by now, and moving the bar moves them along.
    if (!bottonView_) {
        bottonView_ = std::make_shared<ui::View>(ui::Rect(0, 0, W, 45));
        bottonView_->setBackgroundColor(ui::Color::white());
        bottonView_->addSubview(commentCount_);
        bottonView_->addSubview(praiseCount_);
        bottonView_->addSubview(hairline({0, 0, W, 0.5}));
        // Centred both ways between the counters: 20 high around 17.5, the middle of the 35, and
        // 0.5 wide around W / 2.
        bottonView_->addSubview(hairline({W / 2 - 0.25, 17.5 - 10, 0.5, 20}));
        auto band = std::make_shared<ui::View>(ui::Rect(0, 35, W, 10));
        band->setBackgroundColor(grey(240));
        band->addSubview(hairline({0, 0, W, 0.5}));
        bottonView_->addSubview(band);
        content->addSubview(bottonView_);
        // The row's top line has no pointer of its own; it stands inside this block so that it is
        // added once.
        content->addSubview(hairline({0, 0, W, 0.5}));
    }
}

void HotNewsListCell::setHotModel(const HotModel& model) {
    const std::size_t pictures = model.pictureCount();
    if (pictures == 0)
        setNoneImageWithHotModel(model);
    else if (pictures == 1)
        setSingleImageWithHotModel(model);
    else
        setMultiImageWithHotModel(model);
}

// Fills the parts from top to bottom, each placed from the one before: name, sex icon, time, text.
// The layouts need the text's final frame, so this must run before they place pictures or the bar.
void HotNewsListCell::layoutCommon(const HotModel& model, ui::Float textLimit) {
    const ui::Float W = screenWidth();
    avatar_->setFrame({10, 10, 40, 40});
    HotNewsPictures::loadInto(*avatar_, model.user_avatar.value_or(""), ui::Image::named("hot_icon"));

    nameLabel_->setFrame({60, 10, W - 70, 20});
    nameLabel_->setText(model.user_name.value_or(""));
    const ui::Size name =
        ui::TextMeasurer::shared().boundingRect(nameLabel_->text(), nameLabel_->font(), {W - 70, 20}).size;
    // The measured size is rounded up so that the label is not a fraction too small. A width of
    // 41.2 becomes 42, which puts the sex icon at 60 + 42 + 3 = 105.
    nameLabel_->setFrame({60, 10, std::ceil(name.width), std::ceil(name.height)});

    ui::Rect sex = sexImage_->frame();
    sex.origin.x = nameLabel_->frame().maxX() + 3;
    sexImage_->setFrame(sex);
    // Keeps the x just set and changes the height position alone, so it has to follow setFrame.
    sexImage_->setCenter({sexImage_->center().x, nameLabel_->center().y});
    const char* sexName = sexPicture(model.user_sex);
    sexImage_->setImage(sexName ? ui::Image::named(sexName) : nullptr);

    const ui::Rect t = timeLabel_->frame();
    timeLabel_->setFrame({nameLabel_->frame().minX(), nameLabel_->frame().maxY(), t.width(), t.height()});
    timeLabel_->setText(model.hot_news_modify_time.value_or(""));

    const ui::Size text = textSize(model.hot_news_content.value_or(""), textLimit);
    titleLabel_->setText(model.hot_news_content.value_or(""));
    // The text starts 10 below the avatar, which ends at 50. Rounding up could pass the limit, so
    // the height is cut to it again.
    titleLabel_->setFrame({10, 60, std::ceil(text.width), std::min(textLimit, std::ceil(text.height))});

    commentCount_->setTitle(model.hot_news_comment_count.value_or(""), ui::ControlState::Normal);
    praiseCount_->setTitle(model.hot_news_praise_count.value_or(""), ui::ControlState::Normal);
    praiseCount_->setImage(ui::Image::named(model.is_praiseed == "1" ? "zanon-button.png" : "zanoff-button.png"),
                           ui::ControlState::Normal);
}

void HotNewsListCell::placeBottomBar(ui::Float lowestBottom) {
    ui::Rect bar = bottonView_->frame();
    // Changes y alone. With a gap of 10 and a bar of 45, the row's content ends 55 below the given
    // bottom.
    bar.origin.y = lowestBottom + 10;
    bottonView_->setFrame(bar);
}

void HotNewsListCell::loadPicture(int index, const std::string& path) {
    auto& picture = pictures_[index];
    picture->setHidden(false);
    // Drops the picture of an earlier record at once, so that it does not show while the new one
    // loads. The frame is the caller's job.
    picture->setImage(nullptr, ui::ControlState::Normal);
    HotNewsPictures::loadInto(*picture, path, nullptr);
}

void HotNewsListCell::setNoneImageWithHotModel(const HotModel& model) {
    for (auto& picture : pictures_) picture->setHidden(true);
    layoutCommon(model, ui::kFloatMax);
    placeBottomBar(titleLabel_->frame().maxY());
}

void HotNewsListCell::setSingleImageWithHotModel(const HotModel& model) {
    layoutCommon(model, ui::kFloatMax);
    // Half the screen's width is the picture's height: on a width of 320 it is 160 high and 210
    // wide.
    const ui::Float S = screenWidth() * 160 / 320;
    pictures_[0]->setFrame({10, titleLabel_->frame().maxY() + 10, S * 1.3125, S});
    // Reads the list without a test of its own; setHotModel comes here only when the count is one.
    loadPicture(0, model.pic->front().headline_pic_path.value_or(""));
    pictures_[1]->setHidden(true);
    pictures_[2]->setHidden(true);
    placeBottomBar(pictures_[0]->frame().maxY());
}

void HotNewsListCell::setMultiImageWithHotModel(const HotModel& model) {
    // Hides all three first; loadPicture shows again just those the record fills, so with two
    // pictures the third stays hidden.
    for (auto& picture : pictures_) picture->setHidden(true);
    layoutCommon(model, kMultiPictureTextLimit);
    const ui::Float W = screenWidth();
    const ui::Float S = W * 95 / 320;
    // The two gaps share what three squares leave between margins of 10. On a width of 320, S is
    // 95 and the gap 7.5, giving x 10, 112.5 and 215, and the last square ends at 310.
    const ui::Float gap = (W - 20 - 3 * S) / 2;
    const ui::Float top = titleLabel_->frame().maxY() + 10;
    // Further pictures are left out, as the row has three buttons.
    const std::size_t shown = std::min<std::size_t>(model.pictureCount(), 3);
    for (std::size_t i = 0; i < shown; ++i) {
        pictures_[i]->setFrame({10 + i * (S + gap), top, S, S});
        loadPicture(static_cast<int>(i), (*model.pic)[i].headline_pic_path.value_or(""));
    }
    // The squares share top and size, so the first one's bottom stands for all.
    placeBottomBar(pictures_[0]->frame().maxY());
}

// Adds up the same distances as the layouts without needing a cell. For a text 30 high on a width
// of 320: no picture 30 + 60 + 45 + 10 = 145, one picture 30 + 60 + 10 + 160 + 10 + 45 = 315.
ui::Float HotNewsListCell::cellHeightForHotModel(const HotModel& model) {
    const ui::Float W = screenWidth();
    const ui::Float T = textSize(model.hot_news_content.value_or(""), ui::kFloatMax).height;
    const std::size_t pictures = model.pictureCount();
    if (pictures == 0) return T + 60 + 45 + 10;
    return T + 60 + 10 + W * (pictures == 1 ? 160 : 95) / 320 + 10 + 45;
}

void HotNewsListCell::didTapCellButton(ui::Button& button) {
    // Held for the whole call, so the delegate cannot go away during it; if it is already gone,
    // the tap is dropped.
    auto delegate = delegate_.lock();
    if (!delegate) return;
    const int tag = button.tag();
    if (tag >= kFirstPictureTag && tag < kFirstPictureTag + 3)
        delegate->didTapImageCount(tag - kFirstPictureTag, *this);
    else if (tag == kPraiseTag)
        delegate->didTapPraiseInCell(*this);
    else if (tag == kAvatarTag)
        delegate->didTapAvatarInCell(*this);
}
