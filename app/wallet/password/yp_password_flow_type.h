#pragma once

// The flow the first payment-password step serves, given by its opener.
enum YPPasswordFlowType : int {
    YPPasswordFlowFirstSet = 0,     // the first password
    YPPasswordFlowChange = 1,       // a change, with the old password
    YPPasswordFlowForgotByCard = 2, // forgotten: after the card check
    YPPasswordFlowForgotBySms = 3,  // forgotten: after the SMS code
    YPPasswordFlowSetThenPay = 4,   // the first password while a pushed balance payment waits
};
