#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/contacts/lists/base_table_view_cell.h"

namespace ui {
class Label;
}

// A row of found users: the contact row with a small label at its right
// ("添加" until the add-friend screen sets another text and colour).
class AddFriendCell : public BaseTableViewCell {
public:
    AddFriendCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                  std::optional<std::string> reuseIdentifier = std::nullopt);

    const std::shared_ptr<ui::Label>& addLabel() const { return addLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> addLabel_;
};
