#pragma once

#include <string>

#include "platform/ui/table_view_cell.h"

// The framework's violation cell: no content of its own; selection and
// layout are its base's. No screen makes one.
class ZKIllegalInfoTableViewCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
};
