#pragma once

#include <string>

#include "app/hall/applicant/applicant_form.h"

// The applicant-data form a hall function opens when the resident has none
// on file: starts empty, adds the record ("yhdl/yhdl_userAdd") and, once the
// server confirmed it, returns to its caller and opens what the caller was
// after: `from` 0 (an online application: the guide page opens it again),
// 1 (a consultation: the consultation home; the form is presented), 2 (affair
// tracking: the tracking screen).
class CompleteUserInfo : public ApplicantForm {
public:
    static constexpr int kSaveAction = 0;
    enum From : int { kApplication = 0, kConsultation = 1, kTracking = 2 };

    CompleteUserInfo();
    ~CompleteUserInfo() override;

    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }
    // The guide page's matter and the department's telephone.
    const std::string& guid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }
    const std::string& phone() const { return phone_; }
    void setPhone(std::string phone) { phone_ = std::move(phone); }

    void submitAction() override;
    // The address keyboard's "Done".
    void dismissKeyBoard();

protected:
    void initBaseView() override;

private:
    void openContinuation(const std::shared_ptr<ui::NavigationController>& navigation) const;

    int from_ = kApplication;
    std::string guid_;
    std::string phone_;
};
