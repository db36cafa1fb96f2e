#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class Button;
class WebView;
}

// A school's introduction page with "新增子女" (the parent form with this
// school preset) and "联系电话" (dials the school, asking first).
class ZVQ_SchoolDetail : public KQ_BaseViewController {
public:
    static constexpr ui::Color kButtonColor = ui::Color::rgb(71, 201, 188);

    const std::string& titileName() const { return titileName_; }
    void setTitileName(std::string name) { titileName_ = std::move(name); }
    const std::string& tel() const { return tel_; }
    void setTel(std::string tel) { tel_ = std::move(tel); }
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& school_pkid() const { return school_pkid_; }
    void setSchool_pkid(std::string id) { school_pkid_ = std::move(id); }
    const std::string& school_name() const { return school_name_; }
    void setSchool_name(std::string name) { school_name_ = std::move(name); }
    const std::string& useAccount() const { return useAccount_; }
    void setUseAccount(std::string account) { useAccount_ = std::move(account); }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;
    void addNewChild();
    // Dials the dial-pad characters of the number; false when none is left.
    bool callPhone();

private:
    std::string titileName_, tel_, url_, school_pkid_, school_name_, useAccount_;
    std::shared_ptr<ui::WebView> webView_;
};
