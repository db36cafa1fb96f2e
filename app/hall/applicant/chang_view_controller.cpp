/*
 * Fills the form from the stored record and chooses between adding and updating by what that read
 * found. Building the view starts the read; a submit parks its values in waitingSave_, and
 * requestData() sends them once readReplied() has marked the read as answered.
 */
#include "app/hall/applicant/chang_view_controller.h"

#include <utility>

#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "platform/ui/toast.h"

ChangViewController::ChangViewController() = default;
ChangViewController::~ChangViewController() = default;

void ChangViewController::initBaseView() {
    ApplicantForm::initBaseView();
    isUpdate_ = false;
    flg_ = 0;
    requestData();
}

void ChangViewController::requestData() {
    if (flg_ == 1) {
        // Emptied while being taken, so one submit is sent once.
        if (auto values = std::exchange(waitingSave_, std::nullopt)) sendSave(*values);
        return;
    }
    HallExchange::Options options;
    options.view = view();
    // A refused read is silent: the form stays empty, in add mode.
    options.quietRefusal = true;
    auto me = sharedAs<ChangViewController>();
    HallExchange::send(HallOperations::kUser, {}, kReadAction, options,
                       [me](const HallOutcome& outcome) { me->readReplied(outcome); });
}

void ChangViewController::readReplied(const HallOutcome& outcome) {
    // Set even without a reply; otherwise a failed read would hold submits back for good.
    readAnswered_ = true;
    if (outcome.kind != HallOutcome::Kind::NoReply) {
        // The mode goes by the record whatever the flag says.
        const ApplicantData stored = ApplicantData::fromData(outcome.reply.data());
        isUpdate_ = stored.onFile();
        if (outcome.succeeded() && !waitingSave_) fill(stored);
    }
    // Only after isUpdate_ is settled. A waiting save implies flg_ is 1, so this call sends it
    // instead of reading again.
    if (waitingSave_) requestData();
}

void ChangViewController::submitAction() {
    flg_ = 1;
    if (isSaving() || waitingSave_) return;
    const ApplicantData values = typed();
    if (!values.complete()) {
        ui::Toast::show(kIncomplete, view());
        return;
    }
    waitingSave_ = values;
    if (readAnswered_) requestData();
}

void ChangViewController::sendSave(const ApplicantData& values) {
    save(isUpdate_ ? HallOperations::kUserUpdate : HallOperations::kUserAdd, kSaveAction, values, nullptr);
}
