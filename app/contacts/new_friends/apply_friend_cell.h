#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/index_path.h"
#include "platform/ui/table_view_cell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

// What the accept and reject buttons of a row report.
class ApplyFriendCellDelegate {
public:
    virtual ~ApplyFriendCellDelegate() = default;
    virtual void applyCellAddFriendAtIndexPath(const ui::IndexPath& /*indexPath*/) {}
    virtual void applyCellRefuseFriendAtIndexPath(const ui::IndexPath& /*indexPath*/) {}
};

// One row of the new-friends list: avatar, name, the application's text,
// and either the accept and reject buttons (pending) or the state text
// (handled).
class ApplyFriendCell : public ui::TableViewCell {
public:
    ApplyFriendCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    // The row height for a content text: 60 without text; else the text's
    // height in system 14 wrapped by characters within 140 points, plus 40
    // when above 20.
    static ui::Float heightWithContent(const std::optional<std::string>& content);

    std::shared_ptr<ApplyFriendCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ApplyFriendCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<ui::IndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(std::optional<ui::IndexPath> indexPath) { indexPath_ = indexPath; }

    const std::shared_ptr<ui::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<ui::Button>& refuseButton() const { return refuseButton_; }
    const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }
    const std::shared_ptr<ui::Label>& stateLabel() const { return stateLabel_; }

    void addFriend();
    void refuseFriend();

    void layoutSubviews() override;

private:
    // The delegate is the list screen, which outlives its cells; held weakly
    // so a cell never keeps it.
    std::weak_ptr<ApplyFriendCellDelegate> delegate_;
    std::optional<ui::IndexPath> indexPath_;
    std::shared_ptr<ui::ImageView> headerImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Button> addButton_;
    std::shared_ptr<ui::Button> refuseButton_;
    std::shared_ptr<ui::View> bottomLineView_;
    std::shared_ptr<ui::Label> stateLabel_;
};
