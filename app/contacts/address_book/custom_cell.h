#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class CustomCell;

// Hears the press of a contact row's button.
class CustomCellDelegate {
public:
    virtual ~CustomCellDelegate() = default;
    virtual void CustomCellBtnClick(CustomCell&) {}
};

// A row of the address-book friends, 60 points high: the name, the number
// below it and one button at the right ("邀请" until the list sets
// another title). index and section say which row the cell shows.
class CustomCell : public ui::TableViewCell {
public:
    static constexpr ui::Float kHeight = 60;
    static constexpr const char* kDefaultTitle = "邀请";
    static constexpr const char* kButtonImage = "button2.png";

    explicit CustomCell(std::optional<std::string> reuseIdentifier = std::nullopt);
    ~CustomCell() override;

    const std::string& name() const { return name_; }
    const std::string& nameDesc() const { return nameDesc_; }
    // Keep the text and show it (the label changes only when it differs).
    void setName(const std::string& name);
    void setNameDesc(const std::string& nameDesc);

    int index() const { return index_; }
    int section() const { return section_; }
    void setIndex(int index) { index_ = index; }
    void setSection(int section) { section_ = section; }

    void setDelegate(std::weak_ptr<CustomCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& nameDescLabel() const { return nameDescLabel_; }
    const std::shared_ptr<ui::Button>& btn() const { return btn_; }

    // The button's touch-up: the delegate hears it.
    void btnClick();

    void layoutSubviews() override;

private:
    std::string name_;
    std::string nameDesc_;
    int index_ = 0;
    int section_ = 0;
    std::weak_ptr<CustomCellDelegate> delegate_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> nameDescLabel_;
    std::shared_ptr<ui::Button> btn_;
};
