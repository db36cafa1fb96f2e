#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/session_model.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view_cell.h"

namespace ui {
class GroupAvatarView;
class LongPressGestureRecognizer;
}

// Told of a long press on a row.
class BaseTableCellDelegate {
public:
    virtual ~BaseTableCellDelegate() = default;
    virtual void cellImageViewLongPressAtIndexPath(const ui::IndexPath& /*indexPath*/) {}
};

// The list row that contacts and groups share: a 34-point avatar at the
// left (a picture, or a group's members composed), the text label beside
// it, a one-point line along the bottom, and a long press on the whole row
// that reports the row's index path to the delegate once the press begins
// (only with a delegate and an index path). Main thread.
class BaseTableViewCell : public ui::TableViewCell {
public:
    static constexpr ui::Float kAvatarSide = 34;
    static constexpr ui::Color kLineColor = ui::Color::rgb(207, 210, 213, 0.7);

    explicit BaseTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               std::optional<std::string> reuseIdentifier = std::nullopt);
    ~BaseTableViewCell() override;

    std::shared_ptr<BaseTableCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BaseTableCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<ui::IndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(std::optional<ui::IndexPath> indexPath) { indexPath_ = std::move(indexPath); }

    const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }
    const std::shared_ptr<ui::GroupAvatarView>& membersImageView() const { return membersImageView_; }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPressRecognizer() const { return longPress_; }

    // The group's composed avatar from its member rows.
    void prepareCellWithData(const std::vector<SessionModel>& members);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void longPressed();

    std::weak_ptr<BaseTableCellDelegate> delegate_;
    std::optional<ui::IndexPath> indexPath_;
    std::shared_ptr<ui::View> bottomLineView_;
    std::shared_ptr<ui::GroupAvatarView> membersImageView_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
};
