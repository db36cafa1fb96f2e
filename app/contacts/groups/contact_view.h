#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/common/ui_image_view_custom.h"

namespace ui {
class Button;
}  // namespace ui

// One tile of a member grid: the member's picture with a caption, and a
// delete badge in the top right corner shown while the grid is edited. A tap
// on the badge hands the tile's index to the grid's owner. The group details
// and the group blacklist build their grids from these. Main thread only.
class ContactView : public UIImageViewCustom {
public:
    // Image of the delete badge.
    static constexpr const char* kDeleteImage = "group_invitee_delete";

    explicit ContactView(const ui::Rect& frame = ui::Rect::zero());
    ~ContactView() override;

    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    bool editing() const { return editing_; }
    // Shows the badge while editing; the same value again changes nothing.
    void setEditing(bool editing);

    std::string remark() const;
    void setRemark(const std::string& remark);
    // The picture is the tile's inner image view (the tile's own image stays
    // empty), so both read and write that one.
    const ui::ImagePtr& image() const;
    void setImage(ui::ImagePtr image) override;

    // The member's messaging account.
    const std::string& username() const { return username_; }
    void setUsername(std::string username) { username_ = std::move(username); }

    const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
    // What a tap on the badge does, given the tile's index.
    const std::function<void(int)>& deleteContact() const { return deleteContact_; }
    void setDeleteContact(std::function<void(int)> action) { deleteContact_ = std::move(action); }

    // Calls deleteContact with the index when one is set.
    void deleteAction();

private:
    int index_ = 0;
    bool editing_ = false;
    std::string username_;
    std::shared_ptr<ui::Button> deleteButton_;
    std::function<void(int)> deleteContact_;
};
