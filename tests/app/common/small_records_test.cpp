/*
 * Checks how loosely typed reply values turn into record fields, and how a paging record adds up
 * rows. Reading a dictionary entry as text turns missing, null and container values into empty
 * text. The session record is filled in two ways with different rules: one reads attachment keys
 * and blanks the word null, the other keeps that word as given.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/common/model_text.h"
#include "app/common/pageing_request_record.h"
#include "app/common/session_model.h"

namespace {

using platform::Value;

TEST(ModelTextTest, ReadsReplyFieldsAsRecordTexts) {
    Value dict = Value::object({{"null", nullptr},
                                {"NULLword", "NULL"},
                                {"nullword", "null"},
                                {"Nullword", "Null"},
                                {"empty", ""},
                                {"text", "张三"},
                                {"int", 12},
                                {"double", 1.5},
                                {"flag", true},
                                {"list", Value::array({"a"})},
                                {"object", Value::object({{"a", "b"}})},
                                {"model.username", "dotted"}});
    struct Case {
        const char* key;
        const char* text;
    };
    // Only the spellings NULL and null count as nothing, while Null passes as ordinary text.
    // Numbers and flags become text, with true giving 1, and a name containing a dot is found as
    // one whole key.
    for (Case c : {Case{"missing", ""}, Case{"null", ""}, Case{"NULLword", ""}, Case{"nullword", ""},
                   Case{"Nullword", "Null"}, Case{"empty", ""}, Case{"text", "张三"}, Case{"int", "12"},
                   Case{"double", "1.5"}, Case{"flag", "1"}, Case{"list", ""}, Case{"object", ""},
                   Case{"model.username", "dotted"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(modelText(dict, c.key), c.text);
    }
    EXPECT_EQ(modelText(Value("not a dictionary"), "text"), "");
    EXPECT_EQ(modelText(Value::null(), "text"), "");
}

TEST(SessionModelTest, InitDataReadsTheAttachmentKeys) {
    SessionModel full = SessionModel::initData(Value::object(
        {{"attachment.name", "report.pdf"}, {"attachment.url", "http://h/f/1"}, {"attachment.type", "null"}}));
    EXPECT_EQ(full.name, "report.pdf");
    EXPECT_EQ(full.imageURL, "http://h/f/1");
    EXPECT_EQ(full.fileType, "");
    EXPECT_EQ(full.user_account, std::nullopt);

    // The plain name entry is a decoy: initData reads attachment.name, which is null here, so the
    // name ends up empty and not x.
    SessionModel sparse =
        SessionModel::initData(Value::object({{"attachment.name", nullptr}, {"attachment.type", 3}, {"name", "x"}}));
    EXPECT_EQ(sparse.name, "");
    EXPECT_EQ(sparse.imageURL, "");
    EXPECT_EQ(sparse.fileType, "3");
    EXPECT_EQ(sparse.user_account, std::nullopt);

    // Without a dictionary the fields stay unset, whereas a dictionary that merely lacks a key
    // gives empty text, as imageURL shows above.
    SessionModel none = SessionModel::initData(Value());
    EXPECT_EQ(none.name, std::nullopt);
    EXPECT_EQ(none.imageURL, std::nullopt);
    EXPECT_EQ(none.fileType, std::nullopt);
}

TEST(SessionModelTest, InitializeDataWithInfoTakesValuesAsGiven) {
    SessionModel model;
    model.name = "old";
    model.imageURL = "old.png";
    model.fileType = "jpg";
    model.initializeDataWithInfo(Value::object({{"name", "null"}, {"image_url", nullptr}}));
    EXPECT_EQ(model.name, "null");
    EXPECT_EQ(model.imageURL, "");
    EXPECT_EQ(model.fileType, "jpg");

    model.initializeDataWithInfo(Value::object({{"name", 42}}));
    EXPECT_EQ(model.name, "42");
    // The second dictionary has no image_url, so the earlier empty text is replaced by no value. A
    // missing key clears this field, while null sets it to empty text.
    EXPECT_EQ(model.imageURL, std::nullopt);
}

TEST(PageingRequestRecordTest, AShortPageEndsTheListAndRowsAddUp) {
    PageingRequestRecord record;
    record.strkey = "news";
    record.nPerRequestCount = 20;
    // A full page of 20 says nothing about the end, so the list stays open. The 7 rows that follow
    // are fewer than 20 and close it, and the next start index is 20 + 7 = 27.
    record.requestNewComeRow(20);
    EXPECT_FALSE(record.isRequestAll());
    EXPECT_EQ(record.getNextRequestStartIndex(), 20);
    record.requestNewComeRow(7);
    EXPECT_TRUE(record.isRequestAll());
    EXPECT_EQ(record.getNextRequestStartIndex(), 27);
    record.requestNewComeRow(20);  // the end stays set
    EXPECT_TRUE(record.bEndRequest);
    EXPECT_EQ(record.nCurRequesttedCount, 47);

    PageingRequestRecord full;
    full.nPerRequestCount = 20;
    full.nCurRequesttedCount = std::numeric_limits<std::int32_t>::max() - 5;
    // The plain sum would be 15 above the largest 32-bit value. The count must stop at that
    // maximum, as signed overflow is undefined.
    full.requestNewComeRow(20);
    EXPECT_EQ(full.getNextRequestStartIndex(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
