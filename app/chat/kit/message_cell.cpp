/*
 * Builds, fills and lays out the rows of a chat table. A cell's subviews are made once in setUp;
 * each new model then passes through fillBubble, which sets content and visibility, and
 * layoutSubviews, which sets frames. bubbleSize is the shared measure: the row height and the
 * bubble's frame both come from it, so a change to either must keep the two in step. Gestures,
 * links and the resend button reach the delegate through weak references, and are dropped if the
 * cell or the delegate is gone.
 */
#include "app/chat/kit/message_cell.h"

#include <algorithm>
#include <cmath>

#include "app/chat/model/message_model.h"
#include "platform/messaging/message.h"
#include "platform/text/regular_expression.h"
#include "platform/text/utf16.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/link_label.h"
#include "platform/ui/text_measurer.h"

namespace {

constexpr ui::Float kMargin = 10;
constexpr ui::Float kNameHeight = 18;
constexpr ui::Float kPadding = 10;
constexpr ui::Float kPictureSide = 120;
constexpr ui::Float kStateSide = 24;
const ui::Color kSentBubble = ui::Color::rgb(162, 229, 99);
const ui::Color kReceivedBubble = ui::Color::white();

// Used both to measure a text and to draw it; with two different fonts the bubble would not fit
// its text.
ui::Font textFont() { return ui::Font::systemFont(15); }

// The values index the name table in cellIdentifierForMessageModel, so their order matters there.
enum Kind : std::int64_t { kText = 1, kImage = 2, kVideo = 3, kLocation = 4, kVoice = 5 };

// An empty result means no caption, and fillBubble then hides the label. A voice message of 12
// seconds gives 12''; a type outside the enum gets the fallback text.
std::string captionOf(const MessageModel& model) {
    switch (model.type) {
    case kVoice: return std::to_string(model.time) + "''";
    case kLocation: return "\U0001F4CD " + model.address;
    case kVideo: return "\u25B6";
    case kText: case kImage: return {};
    default: return "[暂不支持的消息]";
    }
}

// 62% of the table's width but at least 80: a table 320 wide allows 198.4.
ui::Float maxBubbleWidth(ui::Float tableWidth) { return std::max<ui::Float>(80, tableWidth * 0.62); }

// Fits the picture into a 120 × 120 square with its proportions kept, so 640 × 480 is scaled by
// 0.1875 to 120 × 90. Small pictures are enlarged the same way. The lower limit of 40 wins over
// the proportions: 1200 × 120 would be 120 × 12 and becomes 120 × 40.
ui::Size pictureSize(const MessageModel& model) {
    platform::im::MediaSize size = model.thumbnailSize.width > 0 ? model.thumbnailSize : model.size;
    // With no usable size the square itself is used, which also keeps the divisions below away
    // from zero.
    if (size.width <= 0 || size.height <= 0) return {kPictureSide, kPictureSide};
    const double scale = std::min(kPictureSide / size.width, kPictureSide / size.height);
    return {std::max<ui::Float>(40, size.width * scale), std::max<ui::Float>(40, size.height * scale)};
}

// The bubble's size for the model's content.
ui::Size bubbleSize(const MessageModel& model, ui::Float tableWidth) {
    const ui::Float maxWidth = maxBubbleWidth(tableWidth);
    switch (model.type) {
    case kText: {
        // A blank stands in for empty text so that the bubble is still measured with a character
        // in it.
        auto box = ui::TextMeasurer::shared().boundingRect(model.content.empty() ? " " : model.content, textFont(),
                                                           ui::Size(maxWidth - 2 * kPadding, 100000));
        // Rounded up, since a fraction lost here could make the label wrap or cut its last line.
        // The padding is the same that layoutSubviews takes off again.
        return {std::ceil(box.size.width) + 2 * kPadding, std::ceil(box.size.height) + 2 * kPadding};
    }
    case kImage:
    case kVideo: return pictureSize(model);
    // Grows by 3 per second up to 60 seconds: 10 seconds give 94, a minute or more gives 244,
    // unless maxWidth is smaller.
    case kVoice: return {std::min<ui::Float>(maxWidth, 64 + 3 * static_cast<ui::Float>(std::min<std::int64_t>(model.time, 60))), 40};
    case kLocation: return {std::min<ui::Float>(maxWidth, 190), 60};
    default: return {std::min<ui::Float>(maxWidth, 150), 40};
    }
}

// Addresses in a text, as links over their UTF-16 ranges.
std::vector<ui::LinkLabel::Link> linksIn(const std::string& text) {
    // Static, so the pattern is built on the first call only; if that fails, every text simply has
    // no links.
    static const auto pattern =
        platform::RegularExpression::make("(https?://|www\\.)[A-Za-z0-9\\-._~:/?#\\[\\]@!$&'()*+,;=%]+", true);
    std::vector<ui::LinkLabel::Link> links;
    if (!pattern) return links;
    for (const auto& match : pattern->matches(text)) {
        std::string address = platform::utf16Substring(text, match.range.location, match.range.length);
        if (address.rfind("http", 0) != 0) address = "http://" + address;
        links.push_back({ui::Range(match.range.location, match.range.length), address});
    }
    return links;
}

// Calls one delegate method with the cell. The locked pointer keeps the delegate alive during the
// call; without a delegate nothing happens.
template <class Member>
void relay(MessageCell& cell, Member member) {
    if (auto d = cell.delegate()) ((*d).*member)(cell);
}

}  // namespace

// setUp takes a weak pointer from self(), which needs a cell already owned by a shared_ptr, so it
// cannot run in the constructor.
std::shared_ptr<MessageCell> MessageCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<MessageCell>(reuseIdentifier);
    cell->setUp();
    return cell;
}

MessageCell::MessageCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

// A sent voice message gives MessageCellVoiceSender; a type outside 1 to 5 falls back to Other,
// which keeps the array index in range.
std::string MessageCell::cellIdentifierForMessageModel(const MessageModel& model) {
    static const char* const kinds[] = {"Other", "Text", "Image", "Video", "Location", "Voice"};
    const char* kind = model.type >= 1 && model.type <= 5 ? kinds[model.type] : kinds[0];
    return std::string("MessageCell") + kind + (model.isSender ? "Sender" : "Receiver");
}

// Must agree with layoutSubviews, which starts the bubble below the same margin and name row. The
// avatar sets the minimum: a bubble 38 high gives 60 for a sent message and 78 for a received one.
ui::Float MessageCell::heightForMessageModel(const MessageModel& model, ui::Float tableWidth) {
    const ui::Float name = model.isSender ? 0 : kNameHeight;
    return kMargin + name + std::max(kAvatarSide, bubbleSize(model, tableWidth).height) + kMargin;
}

void MessageCell::setUp() {
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The handlers are stored in the cell's own subviews, so a strong pointer here would keep the
    // cell alive for good.
    std::weak_ptr<MessageCell> weak = std::static_pointer_cast<MessageCell>(self());
    auto on = [weak](auto member) {
        return [weak, member](ui::GestureRecognizer& recognizer) {
            auto cell = weak.lock();
            if (!cell) return;
            // A long press reports once, when it begins; a tap when it ends.
            const auto state = recognizer.state();
            const bool longPress = dynamic_cast<ui::LongPressGestureRecognizer*>(&recognizer) != nullptr;
            if (longPress ? state == ui::GestureRecognizerState::Began : state == ui::GestureRecognizerState::Ended)
                relay(*cell, member);
        };
    };

    avatar_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, kAvatarSide, kAvatarSide));
    avatar_->setImage(ui::Image::named("chatListCellHead.png"));
    avatar_->layer().setCornerRadius(4);
    avatar_->setClipsToBounds(true);
    avatar_->setUserInteractionEnabled(true);
    avatar_->setAccessibilityLabel("avatar");
    avatar_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(on(&MessageCellDelegate::messageCellAvatarTapped)));
    auto avatarPress = std::make_shared<ui::LongPressGestureRecognizer>(on(&MessageCellDelegate::messageCellAvatarLongPressed));
    avatarPress->setMinimumPressDuration(kLongPressDuration);
    avatar_->addGestureRecognizer(avatarPress);
    contentView()->addSubview(avatar_);

    name_ = std::make_shared<ui::Label>();
    name_->setFont(ui::Font::systemFont(12));
    name_->setTextColor(ui::Color::rgb(128, 128, 128));
    contentView()->addSubview(name_);

    bubble_ = std::make_shared<ui::View>();
    bubble_->layer().setCornerRadius(6);
    bubble_->setClipsToBounds(true);
    bubble_->setUserInteractionEnabled(true);
    bubble_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(on(&MessageCellDelegate::messageCellBubbleTapped)));
    auto bubblePress = std::make_shared<ui::LongPressGestureRecognizer>(on(&MessageCellDelegate::messageCellBubbleLongPressed));
    bubblePress->setMinimumPressDuration(kLongPressDuration);
    bubble_->addGestureRecognizer(bubblePress);
    contentView()->addSubview(bubble_);

    text_ = std::make_shared<ui::LinkLabel>();
    text_->setFont(textFont());
    text_->setNumberOfLines(0);
    // The URL goes out without the cell, so this handler calls the delegate directly instead of
    // using relay.
    text_->setLinkHandler([weak](const std::string& url) {
        if (auto cell = weak.lock())
            if (auto d = cell->delegate()) d->chatTextCellUrlPressed(url);
    });
    bubble_->addSubview(text_);
    picture_ = std::make_shared<ui::ImageView>();
    picture_->setBackgroundColor(ui::Color::rgb(220, 220, 220));
    bubble_->addSubview(picture_);
    caption_ = std::make_shared<ui::Label>();
    caption_->setFont(ui::Font::systemFont(14));
    caption_->setNumberOfLines(2);
    bubble_->addSubview(caption_);

    unplayed_ = std::make_shared<ui::View>(ui::Rect(0, 0, 8, 8));
    unplayed_->setBackgroundColor(ui::Color::rgb(230, 60, 60));
    unplayed_->layer().setCornerRadius(4);
    contentView()->addSubview(unplayed_);

    resend_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, kStateSide, kStateSide));
    resend_->setTitle(std::string("!"), ui::ControlState::Normal);
    resend_->setBackgroundColor(ui::Color::rgb(230, 60, 60));
    resend_->layer().setCornerRadius(kStateSide / 2);
    resend_->setAccessibilityLabel("resend");
    resend_->addAction(
        [weak](ui::Control&) {
            if (auto cell = weak.lock()) relay(*cell, &MessageCellDelegate::messageCellResendTapped);
        },
        ui::ControlEvents::TouchUpInside);
    contentView()->addSubview(resend_);

    read_ = std::make_shared<ui::Label>();
    read_->setFont(ui::Font::systemFont(11));
    read_->setTextColor(ui::Color::rgb(150, 150, 150));
    read_->setText("已读");
    contentView()->addSubview(read_);

    activity_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    contentView()->addSubview(activity_);
    // No model is set yet; this puts the parts into the state of a default MessageModel.
    fillBubble();
}

// Null is allowed and shows a default model. The cell does not watch the model, so after a change
// in delivery, read or played state it must be set again. Layout is requested because the side and
// the bubble's size depend on the model.
void MessageCell::setMessageModel(std::shared_ptr<MessageModel> model) {
    model_ = std::move(model);
    fillBubble();
    setNeedsLayout();
}

// The load is cancelled before the placeholder is set, otherwise a late picture for the previous
// row could replace it. The model and bubble stay as they are until the next setMessageModel.
void MessageCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    avatar_->cancelImageLoad();
    avatar_->setImage(ui::Image::named("chatListCellHead.png"));
    name_->setText("");
}

// Sets each part's visibility both ways, shown or hidden, because a reused cell still carries the
// state of its last message.
void MessageCell::fillBubble() {
    const MessageModel empty;
    const MessageModel& model = model_ ? *model_ : empty;
    bubble_->setBackgroundColor(model.isSender ? kSentBubble : kReceivedBubble);
    text_->setHidden(model.type != kText);
    if (model.type == kText) text_->setText(model.content, linksIn(model.content));
    const bool pictured = model.type == kImage || model.type == kVideo;
    picture_->setHidden(!pictured);
    // The full image is preferred, with the thumbnail in its place until there is one.
    if (pictured) picture_->setImage(model.image ? model.image : model.thumbnailImage);
    caption_->setText(captionOf(model));
    caption_->setHidden(caption_->text().empty());
    caption_->setTextAlignment(model.type == kVideo ? ui::TextAlignment::Center : ui::TextAlignment::Left);
    caption_->setTextColor(model.type == kVideo ? ui::Color::white() : ui::Color::rgb(40, 40, 40));
    name_->setHidden(model.isSender);
    unplayed_->setHidden(!(model.type == kVoice && !model.isSender && !model.isPlayed));

    using platform::im::DeliveryState;
    // A model without a message counts as delivered, so it shows neither spinner nor resend
    // button.
    const auto state = model.message ? model.message->deliveryState() : DeliveryState::Delivered;
    const bool mine = model.isSender;
    resend_->setHidden(!(mine && state == DeliveryState::Failed));
    const bool sending = mine && (state == DeliveryState::Delivering || state == DeliveryState::Pending);
    activity_->setHidden(!sending);
    if (sending)
        activity_->startAnimating();
    else
        activity_->stopAnimating();
    // Read receipts are shown only for own messages in one-to-one chats.
    read_->setHidden(!(mine && !model.isChatGroup && model.message && model.message->isReadAcked()));
}

// Places the parts from the model's side inwards. The height matches heightForMessageModel only if
// that was given the width the content view has here.
void MessageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const MessageModel empty;
    const MessageModel& model = model_ ? *model_ : empty;
    const ui::Float width = contentView()->bounds().size.width;
    const ui::Size bubble = bubbleSize(model, width);
    const ui::Float top = kMargin + (model.isSender ? 0 : kNameHeight);
    if (model.isSender) {
        avatar_->setFrame(ui::Rect(width - kMargin - kAvatarSide, kMargin, kAvatarSide, kAvatarSide));
        // Laid out from the right edge: with a width of 320 the avatar starts at 270, and a bubble
        // 100 wide starts at 162.
        bubble_->setFrame(ui::Rect(avatar_->frame().minX() - 8 - bubble.width, top, bubble.width, bubble.height));
    } else {
        avatar_->setFrame(ui::Rect(kMargin, kMargin, kAvatarSide, kAvatarSide));
        name_->setFrame(ui::Rect(avatar_->frame().maxX() + 8, kMargin, width * 0.6, kNameHeight - 2));
        bubble_->setFrame(ui::Rect(avatar_->frame().maxX() + 8, top, bubble.width, bubble.height));
    }
    const ui::Rect inner(kPadding, kPadding, bubble.width - 2 * kPadding, bubble.height - 2 * kPadding);
    text_->setFrame(inner);
    picture_->setFrame(ui::Rect(0, 0, bubble.width, bubble.height));
    // A video's caption covers the whole picture so that its centred play sign lies in the middle;
    // it was added after the picture and so is drawn over it.
    caption_->setFrame(model.type == kVideo ? ui::Rect(0, 0, bubble.width, bubble.height) : inner);
    const ui::Rect b = bubble_->frame();
    const ui::Float stateY = b.midY() - kStateSide / 2;
    // The state goes on the bubble's side away from the avatar. Spinner and resend button can
    // share the place, as one delivery state never shows both.
    const ui::Float stateX = model.isSender ? b.minX() - 6 - kStateSide : b.maxX() + 6;
    resend_->setFrame(ui::Rect(stateX, stateY, kStateSide, kStateSide));
    activity_->setFrame(ui::Rect(stateX, stateY, kStateSide, kStateSide));
    read_->setFrame(ui::Rect(b.minX() - 34, b.maxY() - 16, 30, 16));
    unplayed_->setFrame(ui::Rect(b.maxX() + 6, b.minY() + 4, 8, 8));
}

ChatTimeCell::ChatTimeCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, std::string(kIdentifier)) {
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    textLabel()->setFont(ui::Font::systemFont(12));
    textLabel()->setTextColor(ui::Color::rgb(150, 150, 150));
    textLabel()->setTextAlignment(ui::TextAlignment::Center);
}

// The base class lays out first, so that the full-width frame set here is the one that stays and
// the time is centred in the row.
void ChatTimeCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    textLabel()->setFrame(contentView()->bounds());
}
