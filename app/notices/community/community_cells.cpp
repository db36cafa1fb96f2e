/*
 * Builds and fills two kinds of community rows. The constructors create the subviews once and
 * place them from the screen width and the image sizes, with fixed sizes standing in for images
 * that cannot be loaded. The show methods then change only texts and images, and write every one
 * of them each time, so a reused row carries nothing over. Placeholder texts are turned into empty
 * ones before they reach a label.
 */
#include "app/notices/community/community_cells.h"

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Float kAvatarSize = 40;
constexpr const char* kAvatarImage = "sample.png";
constexpr const char* kPositionImage = "position.png";

// The comparison is exact: "Null" or a single space counts as real text.
bool isEmptyText(const std::string& text) { return text.empty() || text == "NULL" || text == "null"; }
std::string shown(const std::string& text) { return isEmptyText(text) ? std::string() : text; }

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }

std::shared_ptr<ui::ImageView> roundAvatar() {
    auto avatar = std::make_shared<ui::ImageView>(ui::Rect(10, 15, kAvatarSize, kAvatarSize));
    avatar->setImage(ui::Image::named(kAvatarImage));
    // Half the side as corner radius makes the square a circle, and clipping cuts the image to it.
    avatar->layer().setCornerRadius(kAvatarSize / 2);
    avatar->setClipsToBounds(true);
    return avatar;
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, ui::Float size, const ui::Color& colour) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(colour);
    l->setTextAlignment(ui::TextAlignment::Left);
    return l;
}

}  // namespace

CommunityHouseCell::CommunityHouseCell(const std::string& identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    setAccessoryType(ui::TableViewCellAccessoryType::None);
    const ui::Float width = screenWidth();
    auto on = ui::Image::named(kOnImage);
    const ui::Size switchSize = on ? on->size() : ui::Size(50, 30);
    // The switch is placed first, from the right edge, and the labels take what is left. With a
    // width of 375 and the 50 by 30 fallback it starts at 315, so the labels are 245 wide and end
    // at 305, 10 short of it.
    const ui::Float switchX = width - 10 - switchSize.width;
    avatar_ = roundAvatar();
    nameLabel_ = label({60, 15, switchX - 10 - 60, 20}, 16, ui::Color::black());
    houseLabel_ = label({60, 35, switchX - 10 - 60, 20}, 13, ui::Color::gray());
    switchImage_ = std::make_shared<ui::ImageView>(
        ui::Rect(switchX, 35 - switchSize.height / 2, switchSize.width, switchSize.height));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{avatar_, nameLabel_, houseLabel_, switchImage_})
        contentView()->addSubview(v);
}

// Empty parts drop out together with their unit word: building "3", no unit and room "502" give
// "3幢502室". If all three are empty, so is the line.
std::string CommunityHouseCell::houseLine(const CommunityModel& house) {
    std::string line;
    if (!isEmptyText(house.community_building_no)) line = house.community_building_no + "幢";
    if (!isEmptyText(house.community_unit_no)) line += house.community_unit_no + "单元";
    if (!isEmptyText(house.community_room_no)) line += house.community_room_no + "室";
    return line;
}

void CommunityHouseCell::show(const CommunityModel& house) {
    nameLabel_->setText(shown(house.community_name));
    houseLabel_->setText(houseLine(house));
    // The name is kept separately because it cannot be read back from the loaded image.
    switchImageName_ = house.isDefault() ? kOnImage : kOffImage;
    switchImage_->setImage(ui::Image::named(switchImageName_));
    // What the switch says, for those who cannot see it.
    switchImage_->setAccessibilityLabel(std::string(house.isDefault() ? "开" : "关"));
}

NearbyCommunityCell::NearbyCommunityCell(const std::string& identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const ui::Float width = screenWidth();
    avatar_ = roundAvatar();
    // With a width of 375 the name runs from 60 to 280 and the distance from 280 to 350, which
    // leaves 25 at the right for the disclosure arrow.
    nameLabel_ = label({60, 15, width - 155, 20}, 16, ui::Color::black());
    distanceLabel_ = label({nameLabel_->frame().maxX(), 15, 70, 20}, 14, ui::Color::lightGray());
    auto mark = ui::Image::named(kPositionImage);
    const ui::Size markSize = mark ? mark->size() : ui::Size(10, 14);
    const ui::Float y = nameLabel_->frame().maxY() + 3;
    positionImage_ = std::make_shared<ui::ImageView>(ui::Rect(55, y, markSize.width, markSize.height));
    positionImage_->setImage(mark);
    // The address starts after the mark, whatever its size: the 10 by 14 fallback ends at 65, so
    // the address starts at 70 and is 280 wide, ending at 350 like the distance. Its height is at
    // least 16, even beside a lower mark.
    const ui::Float addressX = positionImage_->frame().maxX() + 5;
    addressLabel_ = label({addressX, y, width - 25 - addressX, std::max<ui::Float>(markSize.height, 16)}, 13,
                          ui::Color::gray());
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{avatar_, nameLabel_, distanceLabel_,
                                                                          positionImage_, addressLabel_})
        contentView()->addSubview(v);
}

void NearbyCommunityCell::show(const CommunityModel& community) {
    nameLabel_->setText(shown(community.community_name));
    distanceLabel_->setText(shown(community.community_distance));
    const std::string address = shown(community.community_address);
    addressLabel_->setText(address);
    // The mark is hidden with an empty address, and shown again when a reused row gets one.
    positionImage_->setHidden(address.empty());
}
