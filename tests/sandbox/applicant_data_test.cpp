// The hall's applicant data and written consultations against the sandbox,
// through the application's hall exchange.
#include <gtest/gtest.h>

#include "tests/sandbox/hall_sandbox_fixture.h"

namespace {

class SandboxApplicantDataTest : public HallSandboxTest {
protected:
    static HallFields record(std::string_view address) {
        // The ampersand and spaces in contract have a meaning in form encoding, so reading the
        // value back unchanged shows that it was escaped on the way.
        return {{"name", "林晓"}, {"contract", "林晓 & 家人"}, {"mobilephone", "13800000001"}, {"address", address}};
    }
};

TEST_F(SandboxApplicantDataTest, ARecordIsAddedOnceThenReadAndUpdated) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto match = exchange(HallOperations::kUserMatch);
    ASSERT_TRUE(match.succeeded());
    // The answer is the text "false", not a JSON boolean, hence stringValue.
    EXPECT_EQ(match.reply.data()["result"].stringValue(), "false");
    // An update needs an existing record. Without one the outcome is Unconfirmed, which is
    // distinct from the Refused that a bad token gets.
    EXPECT_EQ(exchange(HallOperations::kUserUpdate, record("北门")).kind, HallOutcome::Kind::Unconfirmed);

    // Percent and equals signs test the encoding in the same way as the ampersand in record().
    EXPECT_TRUE(exchange(HallOperations::kUserAdd, record("北门 1% = 全部")).succeeded());
    EXPECT_EQ(exchange(HallOperations::kUserMatch).reply.data()["result"].stringValue(), "true");
    // A second add beside the record is not confirmed.
    EXPECT_EQ(exchange(HallOperations::kUserAdd, record("南门")).kind, HallOutcome::Kind::Unconfirmed);
    auto read = exchange(HallOperations::kUser);
    ASSERT_TRUE(read.succeeded());
    // Still the first address, which shows that the unconfirmed add for 南门 changed nothing.
    EXPECT_EQ(read.reply.data()["address"].stringValue(), "北门 1% = 全部");
    EXPECT_EQ(read.reply.data()["contract"].stringValue(), "林晓 & 家人");

    EXPECT_TRUE(exchange(HallOperations::kUserUpdate, record("南门")).succeeded());
    EXPECT_EQ(exchange(HallOperations::kUser).reply.data()["address"].stringValue(), "南门");
}

TEST_F(SandboxApplicantDataTest, AnotherResidentsTokenSeesOnlyItsOwnRecord) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    EXPECT_EQ(exchange(HallOperations::kUserMatch).reply.data()["result"].stringValue(), "true");  // sample data
    EXPECT_FALSE(exchange(HallOperations::kUser).reply.data()["mobilephone"].stringValue().empty());
    // Signing in again switches the resident within the same test; 10003 has no record, so the
    // match is "false" and the phone field is absent rather than empty.
    ASSERT_TRUE(signIn("10003", "vimbo-1003"));
    EXPECT_EQ(exchange(HallOperations::kUserMatch).reply.data()["result"].stringValue(), "false");
    EXPECT_TRUE(exchange(HallOperations::kUser).reply.data()["mobilephone"].isAbsent());
}

TEST_F(SandboxApplicantDataTest, WithoutAValidTokenNothingIsReadOrStored) {
    // No signIn here: the token is put into the fields by hand, once empty and once unknown, and
    // both must be refused for adding as well as for reading.
    for (const std::string token : {"", "not-a-token"}) {
        SCOPED_TRACE(token);
        HallFields fields = record("北门");
        fields.set("userToken", token);
        EXPECT_EQ(exchange(HallOperations::kUserAdd, fields).kind, HallOutcome::Kind::Refused);
        EXPECT_EQ(exchange(HallOperations::kUser, {{"userToken", token}}).kind, HallOutcome::Kind::Refused);
    }
    // Looks in the table itself, since a refusal alone would not prove that nothing was written.
    // This relies on no sample record using the name from record().
    EXPECT_FALSE(server.sandbox().database().scalar("SELECT 1 FROM hall_applicant_data WHERE name = '林晓'"));
}

TEST_F(SandboxApplicantDataTest, AConsultationIsStoredForAKnownDepartment) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    HallFields fields{{"F_TITLE", "社保转移"},   {"F_ANSWERID", "D002"}, {"F_ANSWERORG", "人社局"},
                      {"F_ZRRPHONE", "0551"},    {"F_FZRNAME", "0551"},  {"F_TELGK", "0"},
                      {"F_SFGK", "不公开"},      {"F_CONTEXT", "如何办理？"}};
    EXPECT_TRUE(exchange(HallOperations::kConsultAdd, fields).succeeded());
    // Only the department id changes, so the refusal can only be due to it.
    fields.set("F_ANSWERID", "NOPE");
    EXPECT_EQ(exchange(HallOperations::kConsultAdd, fields).kind, HallOutcome::Kind::Refused);
    auto& db = server.sandbox().database();
    // Joins the three stored values into one text. In SQL a NULL in any of them makes the whole
    // text NULL, so a missing column fails the comparison too. The join on residents shows that
    // the row belongs to the signed-in account.
    EXPECT_EQ(db.scalar("SELECT title || '/' || answer_id || '/' || public FROM hall_consultations c JOIN residents r "
                        "ON r.id = c.resident_id WHERE r.account = '10001'"),
              "社保转移/D002/不公开");
}

}  // namespace
