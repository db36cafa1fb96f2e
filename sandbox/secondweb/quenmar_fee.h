#pragma once

#include <string>

// Quenmar's registration fee on its main page: the patient's phone, the fee
// and "支付", which asks "/web/quenm/fee/order" for a gateway order and
// hands it to the web container's "qnmPay".
namespace sandbox::secondweb {

std::string quenmarFeeBlock();

}  // namespace sandbox::secondweb
