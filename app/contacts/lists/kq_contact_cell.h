#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/session_model.h"
#include "platform/ui/table_view_cell.h"

namespace ui {
class GroupAvatarView;
}

// A list row with a selection mark in front of the avatar. The owning list
// sets the mark's picture ("CellNotSelected.png" or "CellGreySelected.png")
// and keeps the choice itself; the mark is not the table's own selection.
// The mark's frame always takes the size of "CellNotSelected.png". No bottom
// line and no long press. Main thread.
class KQ_ContactCell : public ui::TableViewCell {
public:
    static constexpr const char* kNotSelectedImage = "CellNotSelected.png";
    static constexpr const char* kSelectedImage = "CellGreySelected.png";
    static constexpr ui::Float kAvatarSide = 34;

    explicit KQ_ContactCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                            std::optional<std::string> reuseIdentifier = std::nullopt);
    ~KQ_ContactCell() override;

    const std::shared_ptr<ui::ImageView>& selectImgView() const { return selectImgView_; }
    const std::shared_ptr<ui::GroupAvatarView>& membersImageView() const { return membersImageView_; }

    void prepareCellWithData(const std::vector<SessionModel>& members);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    ui::Rect markFrame() const;

    std::shared_ptr<ui::ImageView> selectImgView_;
    std::shared_ptr<ui::GroupAvatarView> membersImageView_;
};
