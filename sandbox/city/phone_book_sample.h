#pragma once

#include "platform/value/value.h"

namespace sandbox::city {

// A sample phone address book for trying the address-book friends, in the
// form the program reads from its home's Library/AddressBook/people.json:
// the first resident's phone, with the second and fourth residents'
// numbers (a friend and a resident to add), the third resident (a friend)
// with a second number, a name with a "+" and a "+" number, and another
// stranger.
platform::Value samplePhoneBook();

}  // namespace sandbox::city
