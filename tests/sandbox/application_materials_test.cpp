// The online applications' materials and the own-applications list against
// the sandbox, through the application's hall exchange and its readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/hall/applications/material_sections.h"
#include "app/hall/materials/image_cell.h"
#include "platform/net/http_client.h"
#include "tests/sandbox/hall_sandbox_fixture.h"

namespace {

using SandboxApplicationsTest = HallSandboxTest;

constexpr const char* kEditable = "A0000000-0000-4000-8000-000000000001";  // state "1", with pictures

TEST_F(SandboxApplicationsTest, ANewApplicationListsItsMattersMaterialsAndIsSubmitted) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    // Storing matter M001 creates an application and returns its guid as newsxid. The key sxid
    // therefore changes its meaning: here it is the matter's id, but in the submit request below
    // it is the application's guid. The materials request takes that same guid as F_GUID.
    auto stored = exchange(HallOperations::kMatterStore, {{"sxid", "M001"}});
    ASSERT_TRUE(stored.succeeded());
    const std::string guid = stored.reply.data()["newsxid"].stringValue();

    auto materials = exchange(HallOperations::kAppMaterials, {{"F_GUID", guid}});
    ASSERT_TRUE(materials.succeeded());
    const auto sections = MaterialSections::readMaterials(materials.reply.data());
    // Has to stop the test on a mismatch, because indexes 0 to 2 are used next.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name(), "申请人身份证");
    EXPECT_EQ(sections[1].name(), "最低生活保障申请申请表");
    EXPECT_FALSE(sections[2].guid().empty());

    ASSERT_TRUE(exchange(HallOperations::kMatterSubmit, {{"sxid", guid}}).succeeded());
    auto list = exchange(HallOperations::kMyItems);
    ASSERT_TRUE(list.succeeded());
    // The application just submitted must head the list, although this resident has sample
    // applications as well.
    const platform::Value& first = list.reply.data()[0];
    EXPECT_EQ(first["F_GUID"].stringValue(), guid);
    // Submitting moves the application to state "2", which the deletion test below shows to be
    // refused for deletion.
    EXPECT_EQ(first["F_STATUS"].stringValue(), "2");
    EXPECT_FALSE(first["F_APPLICATIONCODE"].stringValue().empty());
    EXPECT_EQ(first["F_SHORTNAME"].stringValue(), "民政局");

    // Another resident's application is not theirs to read.
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    EXPECT_EQ(exchange(HallOperations::kAppMaterials, {{"F_GUID", guid}}).kind, HallOutcome::Kind::Refused);
    // Refused even though the guid is valid: the application belongs to 10002, and 10001 is signed
    // in now.
    EXPECT_EQ(exchange(HallOperations::kMatterSubmit, {{"sxid", guid}}).kind, HallOutcome::Kind::Refused);
}

TEST_F(SandboxApplicationsTest, StoredPicturesCarryTheirReviewStatesAndAPassedOneStays) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    auto history = exchange(HallOperations::kMaterialHistory, {{"sxid", kEditable}});
    ASSERT_TRUE(history.succeeded());
    std::uint64_t ids = 1;
    auto sections = MaterialSections::readHistory(history.reply.data(), ids);
    ASSERT_FALSE(sections.empty());
    auto& pictures = sections[0].pictures;
    ASSERT_EQ(pictures.size(), 3u);
    std::vector<std::string> reviews;
    for (const auto& picture : pictures) reviews.push_back(ImageCellWithStatus::reviewText(picture.ok));
    // The order matters beyond this check: index 0 is the failed picture, 1 the passed one and 2
    // the one not yet reviewed, and the deletions below pick them by index.
    EXPECT_EQ(reviews, (std::vector<std::string>{"未通过", "已通过", "未审核"}));

    // The pictures are served.
    platform::HttpRequest get;
    // The path from the history is used as the request URL unchanged, so it has to be a complete
    // address.
    get.url = pictures[0].path;
    const auto fetched = platform::HttpClient::sendSync(get);
    // Without a response there is no status to read, so this stops the test and prints the URL.
    ASSERT_TRUE(fetched.response) << get.url;
    EXPECT_EQ(fetched.response->status, 200);

    auto refused = exchange(HallOperations::kMaterialDelete, {{"clid", *pictures[1].guid}});
    EXPECT_EQ(refused.kind, HallOutcome::Kind::Refused);
    EXPECT_EQ(refused.reply.dataText(), "该资料审核已通过，不能进行删除操作");
    EXPECT_TRUE(exchange(HallOperations::kMaterialDelete, {{"clid", *pictures[0].guid}}).succeeded());
    // The same picture again: it is gone after the first deletion, and a repeat is refused instead
    // of being confirmed a second time.
    EXPECT_EQ(exchange(HallOperations::kMaterialDelete, {{"clid", *pictures[0].guid}}).kind,
              HallOutcome::Kind::Refused);
    auto after = exchange(HallOperations::kMaterialHistory, {{"sxid", kEditable}});
    // One of three pictures was deleted and the passed one stayed, which leaves two. The history
    // is read anew because sections still holds the earlier state.
    EXPECT_EQ(MaterialSections::readHistory(after.reply.data(), ids)[0].pictures.size(), 2u);
}

TEST_F(SandboxApplicationsTest, TheListHoldsEveryStateAndDeletesOnlyTheDeletableOnes) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    auto list = exchange(HallOperations::kMyItems);
    ASSERT_TRUE(list.succeeded());
    // Keeps one guid for each state; if two applications shared a state, the later one in the list
    // would win.
    std::map<std::string, std::string> byState;  // state → guid
    for (const auto& record : list.reply.data().items())
        byState[record["F_STATUS"].stringValue()] = record["F_GUID"].stringValue();
    // The lookups below need these entries: operator[] on a missing state would quietly insert an
    // empty guid and send that.
    for (const char* state : {"0", "1", "2", "3", "4", "5", "6", "7"}) EXPECT_TRUE(byState.count(state)) << state;

    // One state "2" among them refuses the whole request.
    auto refused = exchange(HallOperations::kItemDelete,
                            {{"guids", byState["0"] + "," + byState["2"]}, {"status", "0,2"}});
    // The application in state "0" must survive this refusal, although it could be deleted on its
    // own; the next request deletes it.
    EXPECT_EQ(refused.kind, HallOutcome::Kind::Refused);
    // guids and status are comma-separated lists in the same order, so the first guid goes with
    // "7" and the second with "0".
    auto deleted = exchange(HallOperations::kItemDelete,
                            {{"guids", byState["7"] + "," + byState["0"]}, {"status", "7,0"}});
    EXPECT_TRUE(deleted.succeeded());
    auto after = exchange(HallOperations::kMyItems);
    std::vector<std::string> states;
    for (const auto& record : after.reply.data().items()) states.push_back(record["F_STATUS"].stringValue());
    // Sorted because the order of the list is not the point here. Single digits sort as text just
    // as they do as numbers.
    std::sort(states.begin(), states.end());
    // Each remaining state appears exactly once, so the two deletions removed their own
    // applications and no others.
    EXPECT_EQ(states, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

}  // namespace
