#pragma once

#include <string>

#include "app/wallet/password/yp_password_entry_vc.h"
#include "app/wallet/password/yp_password_flow_type.h"
#include "platform/value/value.h"

// "输入新密码": the first step of every payment-password flow. Its back
// button first closes the waiting order of a pushed payment (type 4).
class ZodOze_setPasswordStep1VC : public YPPasswordEntryVC {
public:
    explicit ZodOze_setPasswordStep1VC(YPPasswordFlowType type = YPPasswordFlowFirstSet);

    YPPasswordFlowType type() const { return type_; }
    void setType(YPPasswordFlowType type) { type_ = type; }
    const std::string& YPOldPassword() const { return oldPassword_; }
    void setYPOldPassword(std::string password) { oldPassword_ = std::move(password); }
    // The pushed payment request (type 4), else empty.
    const platform::Value& dataDic() const { return dataDic_; }
    void setDataDic(platform::Value request) { dataDic_ = std::move(request); }

    void zodozePasswordCompleteWithPassword(const std::string& password) override;

protected:
    void backClick() override;

private:
    YPPasswordFlowType type_;
    std::string oldPassword_;
    platform::Value dataDic_;
};
