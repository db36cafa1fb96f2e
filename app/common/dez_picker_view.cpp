/*
 * Wires an RNTPickerView sheet to a picker that passes the chosen row on. The picker must already
 * be held by a shared_ptr when its weak pointer goes to the sheet.
 */
#include "app/common/dez_picker_view.h"

std::shared_ptr<DEZPickerView> DEZPickerView::initWithStringArr(std::vector<std::string> items,
                                                                const std::string& title) {
    auto picker = std::make_shared<DEZPickerView>();
    picker->sheet_ = RNTPickerView::initWithStringArr(std::move(items), title);
    picker->sheet_->setDelegate(std::weak_ptr<RNTPickerViewDelegate>(picker));
    return picker;
}

void DEZPickerView::RNTPickerViewDidSelectIndex(int index) {
    if (auto receiver = delegate()) receiver->DEZPickerViewDidSelectIndex(index);
}
