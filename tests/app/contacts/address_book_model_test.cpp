/*
 * Checks the printed form of an address-book row: fixed field order, "(null)" for an unset field,
 * "%@" kept literally.
 */
#include <gtest/gtest.h>

#include "app/contacts/address_book_model.h"

TEST(AddressBookModelDescription, FieldsInTheirOrderAndPercentSignsKept) {
    AddressBookModel row;
    row.recordID = "7";
    row.name = "王%@五";
    row.phone = "+8613800000005";
    row.state = "2";
    EXPECT_EQ(row.description(), "recordID;7 name:王%@五  phone:+8613800000005  state:2  needUpdate:(null)  ");
}
