#pragma once

#include "app/wallet/password/yp_password_entry_vc.h"

// "修改密码": the old password, handed untested to the first step of the
// change (the server tests it with the change request).
class ZodOze_setPasswordValidate : public YPPasswordEntryVC {
public:
    ZodOze_setPasswordValidate();
    void zodozePasswordCompleteWithPassword(const std::string& password) override;
};
