#pragma once

#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/wallet/password/yp_password_entry_vc.h"
#include "app/wallet/password/yp_password_flow_type.h"
#include "platform/ui/alert_view.h"
#include "platform/value/value.h"

// "确认密码": the confirmation, then the set or change request of the
// flow, and the way on by flow type. Main thread only.
class ZodOze_setPasswordStep2VC : public YPPasswordEntryVC, public Caller, public ui::AlertViewDelegate {
public:
    static constexpr const char* kSetPath = "/user/setTxPasswordProcess";
    static constexpr const char* kChangePath = "/user/modifyTxPasswordProcess";
    static constexpr int kSetAction = 5;
    static constexpr int kChangeAction = 6;
    static constexpr const char* kMismatchTitle = "密码输入不一致";
    static constexpr const char* kSetRefusedTitle = "原密码输入有误";

    explicit ZodOze_setPasswordStep2VC(YPPasswordFlowType type = YPPasswordFlowFirstSet);

    YPPasswordFlowType type() const { return type_; }
    const std::string& password() const { return password_; }
    void setPassword(std::string password) { password_ = std::move(password); }
    const std::string& YPOldPassword() const { return oldPassword_; }
    void setYPOldPassword(std::string password) { oldPassword_ = std::move(password); }
    const platform::Value& dataDic() const { return dataDic_; }
    void setDataDic(platform::Value request) { dataDic_ = std::move(request); }

    // How many screens (this one the first) the flow goes back after a
    // success and after the refusal's alert; 0 stays.
    static int backCountAfterSuccess(YPPasswordFlowType type);
    static int backCountAfterRefusal(YPPasswordFlowType type);

    void zodozePasswordCompleteWithPassword(const std::string& password) override;
    void finishLoadData(std::optional<std::string> data, int action) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    void sendRequest();
    // Returns to the n-th screen from the top of the stack (this one the
    // first); a shorter stack returns to its root.
    void goBack(int screens);

    YPPasswordFlowType type_;
    std::string password_;
    std::string oldPassword_;
    platform::Value dataDic_;
    std::shared_ptr<ui::AlertView> refusalAlert_;
};
