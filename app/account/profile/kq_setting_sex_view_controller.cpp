/*
 * Offers two rows and saves the tapped one as the user's sex. configureCell reads the stored value
 * through chosenRow to decide which row gets the mark, and didSelectRow turns a row back into a
 * stored value, so the two mappings must stay inverse.
 */
#include "app/account/profile/kq_setting_sex_view_controller.h"

#include <charconv>

#include "app/common/user_utils.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

int KQ_SettingSexViewController::chosenRow(const std::string& sex) {
    int value = 0;
    auto [end, error] = std::from_chars(sex.data(), sex.data() + sex.size(), value);
    // The text must be a number to its last character: "2" gives row 1, while "", "2a" and "3"
    // give -1, which matches no row.
    if (error != std::errc() || end != sex.data() + sex.size()) return -1;
    return value == 1 || value == 2 ? value - 1 : -1;
}

void KQ_SettingSexViewController::viewDidLoad() {
    ProfileEditor::viewDidLoad();
    setTitle("性别");
}

void KQ_SettingSexViewController::configureCell(ui::TableViewCell& cell, int row) {
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, 90, 44));
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(ui::Color::black());
    label->setText(row == 0 ? "男" : "女");
    cell.contentView()->addSubview(label);
    if (chosenRow(UserUtils::userInfo().sex.value_or("")) != row) return;
    auto mark = std::make_shared<ui::ImageView>(ui::Image::named("pitch.png"));
    mark->setAccessibilityLabel("已选");
    // A missing image gives a zero size and so an invisible mark. With a 20 by 16 image and a
    // 320-point view the mark sits at x = 280, y = 14, centred in the 44-point height.
    const ui::Size size = mark->image() ? mark->image()->size() : ui::Size{0, 0};
    mark->setFrame(ui::Rect(view()->bounds().width() - 20 - size.width, (44 - size.height) / 2, size.width, size.height));
    cell.contentView()->addSubview(mark);
}

void KQ_SettingSexViewController::didSelectRow(int row) {
    // The value of the row: "1" for "男", "2" for "女".
    saveField(CityAccount::ProfileField::Sex, &UserInfo::sex, row == 0 ? "1" : "2");
}
