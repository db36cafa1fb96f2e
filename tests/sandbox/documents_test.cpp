// The hall's document library and handling records against the sandbox,
// through the application's exchange, uploader and readers.
#include <gtest/gtest.h>

#include "app/hall/documents/document_record.h"
#include "app/hall/materials/material_upload.h"
#include "app/hall/tracking/handling_record.h"
#include "platform/net/http_client.h"
#include "platform/ui/image.h"
#include "tests/sandbox/hall_sandbox_fixture.h"

namespace {

// Turns the callback-based upload into a call that returns its outcome, so a test can upload and
// then compare the lists before and after.
class SandboxDocumentsTest : public HallSandboxTest {
protected:
    MaterialUploadOutcome upload(ui::ImagePtr picture) {
        std::optional<MaterialUploadOutcome> got;
        MaterialUpload::start(HallOperations::kMeansUpload, HallFields{{"name", "image"}}, std::move(picture), "zlid",
                              [&](const MaterialUploadOutcome& outcome) { got = outcome; });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }, 10.0));
        // If ten seconds pass without an outcome, the expectation above records the failure and a
        // default outcome is returned, so the caller carries on without reading an empty optional.
        return got.value_or(MaterialUploadOutcome{});
    }
};

// Gives 0 when no response came at all, which keeps a failed connection apart from the 200 and 404
// the tests look for.
int statusOf(const std::string& url) {
    platform::HttpRequest get;
    get.url = url;
    const auto fetched = platform::HttpClient::sendSync(get);
    return fetched.response ? fetched.response->status : 0;
}

TEST_F(SandboxDocumentsTest, AResidentListsAddsAndDeletesOnlyTheirOwnDocuments) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    auto listed = exchange(HallOperations::kMeansList);
    ASSERT_TRUE(listed.succeeded());
    auto documents = DocumentRecord::listFromReply(listed.reply.data());
    // The size is checked fatally before the first entry is indexed; the same guard stands before
    // the third entry after the upload.
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0]->name, "居民身份证");
    EXPECT_EQ(statusOf(documents[0]->url), 200);

    const MaterialUploadOutcome uploaded = upload(ui::Image::fromColor(ui::Color::rgb(9, 9, 9), {6, 4}));
    ASSERT_TRUE(uploaded.stored()) << uploaded.message;
    documents = DocumentRecord::listFromReply(exchange(HallOperations::kMeansList).reply.data());
    ASSERT_EQ(documents.size(), 3u);
    // The new document comes last, and its guid is the identifier the upload returned. That
    // identifier is what the deletions below send.
    EXPECT_EQ(documents[2]->guid, uploaded.identifier);
    // The address is kept because the list no longer gives it after the deletion, when the file
    // itself must answer 404.
    const std::string added = documents[2]->url;
    EXPECT_EQ(statusOf(added), 200);

    // Another resident sees none of them and cannot delete them.
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    EXPECT_EQ(DocumentRecord::listFromReply(exchange(HallOperations::kMeansList).reply.data()).size(), 0u);
    auto foreign = exchange(HallOperations::kMeansDelete, {{"guid", uploaded.identifier}});
    // The guid is a real one, so the refusal depends on who is signed in: the same request
    // succeeds below once 10002 is back.
    EXPECT_EQ(foreign.kind, HallOutcome::Kind::Refused);

    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    EXPECT_TRUE(exchange(HallOperations::kMeansDelete, {{"guid", uploaded.identifier}}).succeeded());
    // Three documents less the deleted one leaves the two samples.
    EXPECT_EQ(DocumentRecord::listFromReply(exchange(HallOperations::kMeansList).reply.data()).size(), 2u);
    EXPECT_EQ(statusOf(added), 404);
}

TEST_F(SandboxDocumentsTest, AnUploadWithoutASignedInResidentIsRefused) {
    // This test does not sign in before the upload, and the refusal must bring a message with it.
    auto refused = upload(ui::Image::fromColor(ui::Color::rgb(1, 2, 3)));
    EXPECT_EQ(refused.kind, MaterialUploadOutcome::Kind::Refused);
    EXPECT_FALSE(refused.message.empty());
}

TEST_F(SandboxDocumentsTest, HandlingRecordsRatingsAndReturnReasonsOfTheSampleApplications) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    auto finished = HandlingRecord::fromReply(exchange(HallOperations::kItemHandle, {{"code", "SB20261102001"}}).reply.data());
    ASSERT_EQ(finished.steps.size(), 3u);
    EXPECT_TRUE(finished.offersRating());
    EXPECT_EQ(finished.steps[0].endDate, "2026-11-02");
    auto handling = HandlingRecord::fromReply(exchange(HallOperations::kItemHandle, {{"code", "SB20261015002"}}).reply.data());
    EXPECT_EQ(handling.steps.size(), 9u);
    EXPECT_EQ(handling.status, 4);

    // The rating sends back the organization, operator and operation name read from the finished
    // record, so that record has to be fetched first.
    HallFields rating{{"F_SERVICE_ORGANIZATION", finished.organization},
                      {"F_OPERATOR", finished.operatorName},
                      {"F_SERVICE_OPERATIONNAME", finished.operationName},
                      {"F_APPLICATIONCODE", "SB20261102001"},
                      {"F_VALUE", "1"}};
    EXPECT_EQ(exchange(HallOperations::kItemRating, rating).kind, HallOutcome::Kind::Succeeded);
    // The record is fetched afresh, because the copy read earlier does not change when the rating
    // is stored.
    EXPECT_EQ(HandlingRecord::fromReply(exchange(HallOperations::kItemHandle, {{"code", "SB20261102001"}}).reply.data())
                  .isdiscussion,
              1);
    // The same fields sent again are refused, so an application takes one rating.
    EXPECT_EQ(exchange(HallOperations::kItemRating, rating).kind, HallOutcome::Kind::Refused);
    // Only the code changes, to the application read above with nine steps and status 4; the other
    // fields still come from the finished one.
    rating.set("F_APPLICATIONCODE", "SB20261015002");
    EXPECT_EQ(exchange(HallOperations::kItemRating, rating).kind, HallOutcome::Kind::Refused);

    auto reason = exchange(HallOperations::kReturnReason, {{"sxid", "SQ-10002-7"}});
    // Looks for a phrase inside the reason, so the words around it may change.
    EXPECT_NE(returnReasonFromReply(reason.reply.data()).find("材料不全"), std::string::npos);
    EXPECT_EQ(returnReasonFromReply(exchange(HallOperations::kReturnReason, {{"sxid", "SQ-10002-5"}}).reply.data()), "");

    // Another resident's numbers have no steps.
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // The same code gave three steps to 10002 above, so the empty record comes from the change of
    // resident.
    EXPECT_TRUE(HandlingRecord::fromReply(exchange(HallOperations::kItemHandle, {{"code", "SB20261102001"}}).reply.data())
                    .empty());
    EXPECT_EQ(returnReasonFromReply(exchange(HallOperations::kReturnReason, {{"sxid", "SQ-10002-7"}}).reply.data()), "");
}

}  // namespace
