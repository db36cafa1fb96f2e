/*
 * Builds the table cells of the hub's life page, each laid out once in its constructor with fixed
 * heights and horizontal positions taken mostly from the screen width. Small helpers make the
 * labels, pictures, dividers and clear buttons that the cells share. The constructors fill in
 * fixed captions and starting texts, and the owner then sets values through the member views or
 * the setters. The two count cells only supply pictures and words: their layout and number
 * colouring come from MyLifeCountCell, which relies on HubText.
 */
#include "app/shell/hub/my_life_cells.h"

#include "app/life/child_data_model.h"
#include "app/shell/hub/hub_text.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Color kDividerColor = ui::Color::rgb(240, 240, 240);

// Read when a cell is built, so the positions worked out from it do not follow a later change of
// width.
ui::Float screenWidth() { return ui::Screen::main().bounds().size.width; }

std::shared_ptr<ui::Label> label(const ui::Rect& frame, ui::Float fontSize, ui::Color color = ui::Color::gray()) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(fontSize));
    l->setTextColor(color);
    return l;
}

std::shared_ptr<ui::ImageView> icon(const ui::Rect& frame, const char* name = nullptr) {
    auto v = std::make_shared<ui::ImageView>(frame);
    // Clipping lets a corner radius on the layer cut the picture too, as the round head picture
    // below needs.
    v->setClipsToBounds(true);
    if (name) v->setImage(ui::Image::named(name));
    return v;
}

std::shared_ptr<ui::View> divider(const ui::Rect& frame, ui::Color color = kDividerColor) {
    auto v = std::make_shared<ui::View>(frame);
    v->setBackgroundColor(color);
    return v;
}

std::shared_ptr<ui::Button> clearButton(const ui::Rect& frame) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    b->setBackgroundColor(ui::Color::clear());
    return b;
}

// A text field that only shows: a title with a 20 × 20 picture on its left.
std::shared_ptr<ui::TextField> captionField(ui::Size size, ui::Point center, const char* text, const char* image) {
    auto f = std::make_shared<ui::TextField>(ui::Rect(0, 0, size.width, size.height));
    // The frame above gives only the size; the centre then places the field, so callers can think
    // in column centres.
    f->setCenter(center);
    f->setText(text);
    f->setTextColor(ui::Color::gray());
    f->setTextAlignment(ui::TextAlignment::Center);
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 20, 20));
    picture->setImage(ui::Image::named(image));
    f->setLeftView(picture);
    f->setLeftViewMode(ui::TextFieldViewMode::Always);
    // A text field would otherwise take a tap as the start of editing.
    f->setUserInteractionEnabled(false);
    return f;
}

}  // namespace

userIntroduceCell::userIntroduceCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const ui::Float W = screenWidth();
    MLHeadImageV = icon(ui::Rect(10, 5, 55, 55));
    // Half of the 55-point side, which makes the picture a circle.
    MLHeadImageV->layer().setCornerRadius(27.5);
    // Ends 20 points from the right edge, since W - 55 + 35 is W - 20.
    MLQRCodeImageV = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(W - 55, 15, 35, 35));
    MLQRCodeImageV->setImage(ui::Image::named("erweima"), ui::ControlState::Normal);
    MLQRCodeImageV->setAccessibilityLabel(std::string("二维码"));
    MLNameLabel = label(ui::Rect(75, 10, 150, 20), 14);
    MLMercustnoLabel = label(ui::Rect(75, 30, 150, 20), 14);
    // The views have different types, so each is converted to a plain view pointer to fit in one
    // list.
    for (const std::shared_ptr<ui::View>& v :
         {std::shared_ptr<ui::View>(MLHeadImageV), std::shared_ptr<ui::View>(MLQRCodeImageV),
          std::shared_ptr<ui::View>(MLNameLabel), std::shared_ptr<ui::View>(MLMercustnoLabel)})
        contentView()->addSubview(v);
}

// Several views share the right end of this row: the tip, the arrow, the car and bike pair, and
// the add button. The arrow and the add button start hidden but the pair starts visible, so a row
// that does not want the pair must call setGoHidden(true).
MyLifeHeadCell::MyLifeHeadCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const ui::Float W = screenWidth();
    MLHeadImageV = icon(ui::Rect(10, 10, 25, 25));
    MLTitleLabel = label(ui::Rect(45, 12, 120, 20), 16);
    MLTipLabel = label(ui::Rect(W - 190, 0, 180, 45), 14);
    MLTipLabel->setTextAlignment(ui::TextAlignment::Center);
    // Zero means no limit on lines, so a long tip wraps within its 180 points.
    MLTipLabel->setNumberOfLines(0);
    MLARRowImage = icon(ui::Rect(W - 30, 16, 13, 13), "arrowRight.png");
    MLARRowImage->setHidden(true);
    for (const std::shared_ptr<ui::View>& v : {std::shared_ptr<ui::View>(MLHeadImageV), std::shared_ptr<ui::View>(MLTitleLabel),
                                               std::shared_ptr<ui::View>(MLTipLabel), std::shared_ptr<ui::View>(MLARRowImage)})
        contentView()->addSubview(v);

    // Spans the last 160 points of the row, split into two 80-point buttons with a divider where
    // they meet.
    MLGoView = std::make_shared<ui::View>(ui::Rect(W - 160, 0, 160, 45));
    MLCarBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 80, 45));
    MLCarBtn->setImage(ui::Image::named("car"), ui::ControlState::Normal);
    MLBikeBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(80, 0, 80, 45));
    MLBikeBtn->setImage(ui::Image::named("bike"), ui::ControlState::Normal);
    MLGoView->addSubview(MLCarBtn);
    MLGoView->addSubview(MLBikeBtn);
    MLGoView->addSubview(divider(ui::Rect(80, 5, 1, 35)));
    contentView()->addSubview(MLGoView);

    MLRightBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(W - 80, 0, 80, 45));
    MLRightBtn->setTitle(std::string("添加"), ui::ControlState::Normal);
    MLRightBtn->setTitleColor(ui::Color::orange(), ui::ControlState::Normal);
    MLRightBtn->setHidden(true);
    // The button covers the same 80 points as the bike button, so when both are shown this one is
    // on top and takes the tap.
    addSubview(MLRightBtn);  // above the content view
}

void MyLifeHeadCell::setGoHidden(bool hidden) { MLGoView->setHidden(hidden); }

// Only whether there are children matters, not their data. With children the add button moves 20
// points left to make room for the arrow: on a 320-point screen its left edge goes from 240 to
// 220. Whether the button itself is hidden is left to the owner.
void MyLifeHeadCell::updateViewFrameWith(const std::vector<ChildDataModel>& children) {
    const ui::Float W = screenWidth();
    if (!children.empty()) {
        MLRightBtn->setFrame(ui::Rect(W - 100, 0, 80, 45));
        MLARRowImage->setHidden(false);
    } else {
        MLRightBtn->setFrame(ui::Rect(W - 80, 0, 80, 45));
    }
}

MyLifeCountCell::MyLifeCountCell(const std::string& reuseIdentifier, const std::string& leftImage,
                                 const std::string& leftTitle, const std::string& rightImage,
                                 const std::string& rightTitle)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // Ten points stay free at each side. On a 320-point screen half is 150, so the buttons cover
    // 10 to 160 and 160 to 310.
    const ui::Float half = (screenWidth() - 20) / 2;
    auto make = [&](ui::Float x, const std::string& image, const std::string& title) {
        auto b = clearButton(ui::Rect(x, 0, half, 55));
        b->setImage(ui::Image::named(image), ui::ControlState::Normal);
        b->setTitle(title, ui::ControlState::Normal);
        b->setTitleColor(ui::Color::gray(), ui::ControlState::Normal);
        b->titleLabel()->setFont(ui::Font::systemFont(16));
        // Moved, not narrowed: the title stays whole 10 points right of the image.
        b->setTitleEdgeInsets(ui::EdgeInsets(0, 10, 0, -10));
        contentView()->addSubview(b);
        return b;
    };
    auto left = make(10, leftImage, leftTitle);
    // The left count is for display only; just the right button reacts to taps.
    left->setUserInteractionEnabled(false);
    auto right = make(10 + half, rightImage, rightTitle);
    left_ = left;
    right_ = right;
}

// Replaces the button's title with one attributed text, so "未读" and "5" give "未读5条" with the 5 in
// orange. An empty count leaves the words without a number, all in the plain colour.
void MyLifeCountCell::setCount(ui::Button& button, std::string_view prefix, const std::string& count) {
    button.setAttributedTitle(HubText::number(prefix, count, "条", ui::Font::systemFont(16)), ui::ControlState::Normal);
}

// The titles given here stay on show until the setters below are called, so the owner should set
// both counts before the row appears.
MyNotificationCountCell::MyNotificationCountCell(const std::string& reuseIdentifier)
    : MyLifeCountCell(reuseIdentifier, "icon_numinform.png", "未读123条", "icon_numfeedback.png", "反馈123条") {}

// If there is no button the count is dropped; it is not kept for later.
void MyNotificationCountCell::setUnreadNum(const std::string& count) {
    if (auto b = unreadCount()) setCount(*b, "未读", count);
}
void MyNotificationCountCell::setReplyNum(const std::string& count) {
    if (auto b = replyCount()) setCount(*b, "反馈", count);
}

// As in the notification cell, these titles last only until the first counts are set.
MyHotNewsCountCell::MyHotNewsCountCell(const std::string& reuseIdentifier)
    : MyLifeCountCell(reuseIdentifier, "icon_numpublish.png", "已发布123条", "icon_numcomment.png", "评论123条") {}

void MyHotNewsCountCell::setPublishedNum(const std::string& count) {
    if (auto b = publishedCount()) setCount(*b, "已发布", count);
}
void MyHotNewsCountCell::setCommentNum(const std::string& count) {
    // The prefix is longer than in the starting title, so the words change along with the number.
    if (auto b = commentCount()) setCount(*b, "未读评论", count);
}

MyCommunityNotCell::MyCommunityNotCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const ui::Float W = screenWidth();
    auto picture = std::make_shared<ui::ImageView>(ui::Image::named("notice-icon"));
    // The image view takes its size from its image, and the rest of the row is placed from that. A
    // 20 × 20 picture would sit at y 12 and end at x 35, the title would start at 45, and its
    // width of W - 55 would leave 10 points free on the right.
    const ui::Size size = picture->frame().size;
    picture->setFrame(ui::Rect(15, 22 - size.height / 2, size.width, size.height));
    contentView()->addSubview(picture);
    const ui::Float x = picture->frame().maxX() + 10;
    titleLabel = label(ui::Rect(x, 0, W - picture->frame().maxX() - 20, 45), 16);
    contentView()->addSubview(titleLabel);
}

MyCommunityCell::MyCommunityCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // Two points are set aside for the separators. On a 320-point screen w is 106: the buttons
    // start at 0, 107 and 214, and the separators fill the gaps at 106 and 213.
    const ui::Float w = (screenWidth() - 2) / 3;
    // The slot is a reference to the member, so the helper fills the member itself.
    auto make = [&](std::shared_ptr<ui::Button>& slot, ui::Float x, const char* title, const char* image) {
        if (slot) return;
        slot = clearButton(ui::Rect(x, 0, w, 45));
        slot->setTitle(std::string(title), ui::ControlState::Normal);
        slot->setImage(ui::Image::named(image), ui::ControlState::Normal);
        slot->setTitleColor(ui::Color::gray(), ui::ControlState::Normal);
        slot->titleLabel()->setFont(ui::Font::systemFont(16));
        // The matching 10 and -10 shift the title right without narrowing it, and the top inset of
        // 2 lowers its centre by one point.
        slot->setTitleEdgeInsets(ui::EdgeInsets(2, 10, 0, -10));
        contentView()->addSubview(slot);
    };
    make(jfBtn, 0, "缴费", "pay-icon.png");
    make(bmzxBtn, w + 1, "便民中心", "center-icon.png");
    make(wdljBtn, 2 * (w + 1), "我的邻居", "neighbor-icon.png");
    auto separator = [&](std::shared_ptr<ui::View>& slot, ui::Float x) {
        if (slot) return;
        slot = divider(ui::Rect(x, 8, 1, 29), ui::Color::lightGray());
        slot->setAlpha(0.5);
        contentView()->addSubview(slot);
    };
    separator(line, w);
    separator(line1, 2 * w + 1);
}

// Two columns centred on a quarter and three quarters of the screen width, each with a caption
// above an orange value. The values start at zero and stay so until the owner sets the labels.
MyWalletCell::MyWalletCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const ui::Float W = screenWidth();
    contentView()->addSubview(captionField({80, 50}, {W / 4, 25}, " 余额", "yue"));
    MWAccountLabel = label(ui::Rect(0, 0, 60, 30), 17, ui::Color::orange());
    MWAccountLabel->setCenter({W / 4, 55});
    MWAccountLabel->setTextAlignment(ui::TextAlignment::Center);
    MWAccountLabel->setText("0.00元");
    contentView()->addSubview(MWAccountLabel);
    contentView()->addSubview(captionField({80, 50}, {3 * W / 4, 25}, " 银行卡", "yinhangka"));
    MWCardLabel = label(ui::Rect(0, 0, 60, 30), 17, ui::Color::orange());
    MWCardLabel->setCenter({3 * W / 4, 55});
    MWCardLabel->setTextAlignment(ui::TextAlignment::Center);
    MWCardLabel->setText("0张");
    contentView()->addSubview(MWCardLabel);
    contentView()->addSubview(divider(ui::Rect(W / 2, 10, 1, 65), ui::Color::lightGray()));
    const ui::Float half = frame().size.width / 2;
    // The clear buttons are added last so that they lie over the captions and values and receive
    // the taps of their half.
    MWLeftBtn = clearButton(ui::Rect(0, 0, half, 85));
    MWRightBtn = clearButton(ui::Rect(half, 0, half, 85));
    contentView()->addSubview(MWLeftBtn);
    contentView()->addSubview(MWRightBtn);
}

// The same two-column plan as the wallet cell, but with captions only and no value labels.
MyhealthCell::MyhealthCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const ui::Float W = screenWidth();
    contentView()->addSubview(captionField({80, 20}, {W / 4, 20}, " 预约", "yuyue"));
    contentView()->addSubview(captionField({80, 20}, {3 * W / 4, 20}, " 报告单", "baogaodan"));
    contentView()->addSubview(divider(ui::Rect(W / 2, 10, 1, 65), ui::Color::lightGray()));
    const ui::Float half = frame().size.width / 2;
    contentView()->addSubview(clearButton(ui::Rect(0, 0, half, 85)));
    contentView()->addSubview(clearButton(ui::Rect(half, 0, half, 85)));
}

MyFundSearchCell::MyFundSearchCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const ui::Float W = screenWidth();
    LeftImageView = icon(ui::Rect(10, 10, 25, 25));
    TipLable = label(ui::Rect(45, 10, 120, 20), 16);
    FundLable = label(ui::Rect(W - 170, 0, 160, 45), 18, ui::Color::orange());
    FundLable->setTextAlignment(ui::TextAlignment::Right);
    FundLable->setNumberOfLines(0);
    // Has the same frame as the amount label and starts hidden. The owner should show one of the
    // two at a time, or their texts overlap.
    FundCarBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(W - 170, 0, 160, 45));
    FundCarBtn->setTitleColor(ui::Color::gray(), ui::ControlState::Normal);
    FundCarBtn->titleLabel()->setFont(ui::Font::systemFont(18));
    FundCarBtn->setHidden(true);
    for (const std::shared_ptr<ui::View>& v : {std::shared_ptr<ui::View>(LeftImageView), std::shared_ptr<ui::View>(TipLable),
                                               std::shared_ptr<ui::View>(FundLable), std::shared_ptr<ui::View>(FundCarBtn)})
        contentView()->addSubview(v);
}

MFSearchResultCell::MFSearchResultCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // The three columns fill the screen width exactly. At 360 points they start at 0, 120 and 240,
    // with the dividers at 120 and 240.
    const ui::Float third = screenWidth() / 3;
    auto make = [&](ui::Float x) {
        auto l = label(ui::Rect(x, 0, third, 45), 14);
        l->setTextAlignment(ui::TextAlignment::Center);
        contentView()->addSubview(l);
        return l;
    };
    MFTimesLabel = make(0);
    MFCountLabel = make(third);
    MFPointLabel = make(2 * third);
    // Added after the labels, so the lines are drawn over the label edges they share.
    contentView()->addSubview(divider(ui::Rect(third, 7, 1, 30)));
    contentView()->addSubview(divider(ui::Rect(2 * third, 7, 1, 30)));
}

MyChildCell::MyChildCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // Taken from the content view and not the screen, unlike the other cells' widths. Both labels
    // start 55 points in and end at this width.
    const ui::Float width = contentView()->frame().size.width;
    headerImage = icon(ui::Rect(10, 10, 35, 35));
    name = label(ui::Rect(55, 10, width - 55, 17), 16);
    // The two lines of text cover y 10 to 27 and 28 to 45, together matching the height of the
    // picture beside them.
    schoolName = label(ui::Rect(55, 28, width - 55, 17), 18);
    schoolName->setTextAlignment(ui::TextAlignment::Left);
    schoolName->setNumberOfLines(0);
    contentView()->addSubview(headerImage);
    contentView()->addSubview(name);
    contentView()->addSubview(schoolName);
}
