#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

class HotModel;
class HotNewsListCell;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// What the owner of reader news rows hears of taps; every method is
// optional.
class HotNewsListCellDelegate {
public:
    virtual ~HotNewsListCellDelegate() = default;
    virtual void didTapAvatarInCell(HotNewsListCell& /*cell*/) {}
    virtual void didTapPraiseInCell(HotNewsListCell& /*cell*/) {}
    // index 0 to 2 of the tapped picture.
    virtual void didTapImageCount(int /*index*/, HotNewsListCell& /*cell*/) {}
};

// One reader news post as a row of the feed: the poster's round avatar,
// name and sex icon, the time, the text, up to three pictures and a bottom
// bar with the comment count and the praise button. It lays itself out
// anew for every record it is given and keeps no record. Main thread.
class HotNewsListCell : public ui::TableViewCell {
public:
    static constexpr int kAvatarTag = 1;
    static constexpr int kFirstPictureTag = 2;  // 2, 3, 4
    static constexpr int kPraiseTag = 5;
    static constexpr ui::Float kMultiPictureTextLimit = 40;

    // Made through make(), so the buttons can target the cell.
    HotNewsListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<HotNewsListCell> make(const std::string& reuseIdentifier);

    void initViews();
    void awakeFromNib();

    void setHotModel(const HotModel& model);
    // The row height the cell's own layout needs (the feed uses a rule of its own).
    static ui::Float cellHeightForHotModel(const HotModel& model);

    void didTapCellButton(ui::Button& button);

    std::weak_ptr<HotNewsListCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<HotNewsListCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::Button>& avatar() const { return avatar_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& sexImage() const { return sexImage_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& imageView(int index) const { return pictures_[index]; }
    const std::shared_ptr<ui::Button>& commentCount() const { return commentCount_; }
    const std::shared_ptr<ui::Button>& praiseCount() const { return praiseCount_; }
    const std::shared_ptr<ui::View>& bottonView() const { return bottonView_; }

private:
    void setNoneImageWithHotModel(const HotModel& model);
    void setSingleImageWithHotModel(const HotModel& model);
    void setMultiImageWithHotModel(const HotModel& model);
    // The steps every layout shares; `textLimit` caps the text's height.
    void layoutCommon(const HotModel& model, ui::Float textLimit);
    void placeBottomBar(ui::Float lowestBottom);
    void loadPicture(int index, const std::string& path);

    std::weak_ptr<HotNewsListCellDelegate> delegate_;
    std::shared_ptr<ui::Button> avatar_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> sexImage_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> pictures_[3];
    std::shared_ptr<ui::Button> commentCount_;
    std::shared_ptr<ui::Button> praiseCount_;
    std::shared_ptr<ui::View> bottonView_;
};
