/*
 * Turns one cached row into a single line of log text.
 */
#include "app/contacts/address_book_model.h"

#include "platform/text/text_utils.h"

std::string AddressBookModel::description() const {
    auto shown = [](const std::optional<std::string>& field) -> std::string_view {
        return field ? std::string_view(*field) : std::string_view("(null)");
    };
    // The arguments follow the placeholders, name before phone, which is not the order of the
    // fields in the struct.
    return platform::formatWithObjects("recordID;%@ name:%@  phone:%@  state:%@  needUpdate:%@  ",
                                       {shown(recordID), shown(name), shown(phone), shown(state), shown(needUpdate)});
}
