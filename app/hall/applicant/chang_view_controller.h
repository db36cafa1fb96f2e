#pragma once

#include <optional>

#include "app/hall/applicant/applicant_form.h"

// The editor of the stored applicant data, opened from the profile: reads
// the record when its view is built ("yhdl/yhdl_user"), then saves the
// fields with "yhdl/yhdl_userUpdate" when a record was on file, else with
// "yhdl/yhdl_userAdd", and returns to `viewController` once the server
// confirmed the save.
//
// A submit made while the read is still open is checked at once and sent
// when the read has answered (or failed), so the save never adds a second
// record beside an existing one; the typed values it carries are not
// replaced by the read.
class ChangViewController : public ApplicantForm {
public:
    static constexpr int kReadAction = 0;
    static constexpr int kSaveAction = 1;

    ChangViewController();
    ~ChangViewController() override;

    // 0 until the first submit, then 1.
    int flg() const { return flg_; }
    // The read found a record: saves update it.
    bool isUpdate() const { return isUpdate_; }
    bool readAnswered() const { return readAnswered_; }

    void submitAction() override;
    // Reads the record (flg 0) or sends the save (flg 1).
    void requestData();

protected:
    void initBaseView() override;

private:
    void readReplied(const HallOutcome& outcome);
    void sendSave(const ApplicantData& values);

    int flg_ = 0;
    bool isUpdate_ = false;
    bool readAnswered_ = false;
    // A submit that waits for the read.
    std::optional<ApplicantData> waitingSave_;
};
