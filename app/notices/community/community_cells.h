#pragma once

#include <memory>
#include <string>

#include "app/notices/community_model.h"
#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The rows of the communities screen: one of the user's houses (name, the
// house line, the default switch image) and one nearby community (name,
// distance, the position mark and address). Texts "NULL" and "null" count
// as empty, as everywhere in these rows.
class CommunityHouseCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "CommunityHouseCell";
    static constexpr const char* kOnImage = "on-button.png";
    static constexpr const char* kOffImage = "off-button.png";

    explicit CommunityHouseCell(const std::string& identifier = kIdentifier);
    void show(const CommunityModel& house);

    const std::shared_ptr<ui::ImageView>& avatar() const { return avatar_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& houseLabel() const { return houseLabel_; }
    const std::shared_ptr<ui::ImageView>& switchImage() const { return switchImage_; }
    // The name of the switch image shown.
    const std::string& switchImageName() const { return switchImageName_; }

    // Building "%@幢", then unit "%@%@单元", then room "%@%@室", each only
    // when not empty.
    static std::string houseLine(const CommunityModel& house);

private:
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> houseLabel_;
    std::shared_ptr<ui::ImageView> switchImage_;
    std::string switchImageName_;
};

class NearbyCommunityCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "NearbyCommunityCell";

    explicit NearbyCommunityCell(const std::string& identifier = kIdentifier);
    void show(const CommunityModel& community);

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& distanceLabel() const { return distanceLabel_; }
    const std::shared_ptr<ui::ImageView>& positionImage() const { return positionImage_; }
    const std::shared_ptr<ui::Label>& addressLabel() const { return addressLabel_; }

private:
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> distanceLabel_;
    std::shared_ptr<ui::ImageView> positionImage_;
    std::shared_ptr<ui::Label> addressLabel_;
};
