/*
 * Tests the background text search over a list of std::any elements. A request passes a source, a
 * text, a key selector and a result block; the block is called later with the matching elements,
 * and SearchResults turns that into a blocking next(). The util is shared between tests and keeps
 * its last block, which one test uses on purpose. The final test also checks the matching
 * predicate by itself.
 */
#include <any>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/lists/realtime_search_util.h"

namespace {

struct SearchRecord {
    std::string subject;
    // When false, the selector below gives no key, so the record cannot match even if its subject
    // contains the text.
    bool hasKey = true;
};

// Collects what the util hands over on its queue. The block holds the
// state, so an answer that comes after the test (a stopped search may still
// answer) finds it alive.
class SearchResults {
public:
    RealtimeSearchUtil::ResultBlock block() {
        // The lambda copies the shared pointer, not this object, so blocks from one SearchResults
        // feed the same answer list. The lock is needed because the block may run on another
        // thread than next().
        return [state = state_](const RealtimeSearchUtil::Source& results) {
            std::lock_guard lock(state->mutex);
            state->answers.push_back(results);
            state->changed.notify_all();
        };
    }
    // Hands out answers in arrival order, with taken_ marking the next one to read. An answer that
    // came before the call is returned at once. After ten seconds without one the result is null,
    // which callers must check before using it.
    RealtimeSearchUtil::Source next() {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return state_->answers.size() > taken_; });
        return state_->answers.size() > taken_ ? state_->answers[taken_++] : nullptr;
    }

private:
    // Lives on the heap behind a shared pointer, so the mutex and condition stay valid as long as
    // any block still refers to them.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<RealtimeSearchUtil::Source> answers;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::size_t taken_ = 0;
};

std::vector<std::string> searchSubjects(const RealtimeSearchUtil::Source& results) {
    std::vector<std::string> subjects;
    // The elements come back typed as SearchRecord, and their order is kept for comparison with
    // the expected lists.
    for (const auto& record : RealtimeSearchUtil::itemsOf<SearchRecord>(results)) subjects.push_back(record.subject);
    return subjects;
}

// Returns no key both for an element of another type, where the pointer form of any_cast gives
// null, and for a record marked as having none.
RealtimeSearchUtil::KeySelector subjectKey() {
    return [](const std::any& element) -> std::optional<std::string> {
        const auto* record = std::any_cast<SearchRecord>(&element);
        if (!record || !record->hasKey) return std::nullopt;
        return record->subject;
    };
}

TEST(RealtimeSearchTest, FiltersByCaseInsensitivePlainSubstringInSourceOrder) {
    auto source = RealtimeSearchUtil::sourceOf(std::vector<SearchRecord>{
        {"Weekend HIKERS", true}, {"hikers no key", false}, {"Café", true}, {"chess club", true}, {"HIKE", true}});
    auto& util = RealtimeSearchUtil::currentUtil();
    SearchResults results;
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // "HIKE" finds "Weekend HIKERS" and "HIKE" but not "hikers no key", which has no key. "hikers"
    // does not find "HIKE", because the whole text must occur in the subject.
    for (const Case& c : std::vector<Case>{{"HIKE", {"Weekend HIKERS", "HIKE"}},
                                           {"hikers", {"Weekend HIKERS"}},
                                           {"CAFÉ", {"Café"}},   // case folding beyond ASCII
                                           {"cafe", {}},         // no accent folding
                                           {"zzz", {}}}) {
        util.realtimeSearchWithSource(source, c.text, subjectKey(), results.block());
        // Each answer is awaited before the next request is made, so answers and cases stay
        // paired.
        auto answer = results.next();
        ASSERT_TRUE(answer) << c.text;
        EXPECT_EQ(searchSubjects(answer), c.expected) << c.text;
    }
    // An empty text answers the source itself.
    util.realtimeSearchWithSource(source, std::string(), subjectKey(), results.block());
    // This compares shared pointers: the answer must be the very same source object, not an equal
    // copy.
    EXPECT_EQ(results.next(), source);
}

TEST(RealtimeSearchTest, WithoutASelectorOnlyTextElementsCanMatch) {
    auto source = std::make_shared<std::vector<std::any>>(
        std::vector<std::any>{std::any(std::string("Alpha")), std::any(42), std::any(std::string("beta"))});
    SearchResults results;
    // With no selector the strings serve as their own keys. The integer 42 has no text and is
    // passed over, while "A" is found in both "Alpha" and "beta".
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(source, std::string("A"), nullptr, results.block());
    auto answer = results.next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(RealtimeSearchUtil::itemsOf<std::string>(answer), (std::vector<std::string>{"Alpha", "beta"}));
}

TEST(RealtimeSearchTest, AMissingInputHandsTheSourceToTheKeptBlockAtOnce) {
    auto& util = RealtimeSearchUtil::currentUtil();
    SearchResults kept;
    auto first = RealtimeSearchUtil::sourceOf(std::vector<SearchRecord>{{"one", true}});
    // This complete search leaves its block in the util, which the second request relies on.
    util.realtimeSearchWithSource(first, std::string("one"), subjectKey(), kept.block());
    ASSERT_TRUE(kept.next());
    auto other = RealtimeSearchUtil::sourceOf(std::vector<SearchRecord>{{"two", true}});
    // Both the text and the block are missing here. The util falls back to the block kept from the
    // first search and gives it the new source unfiltered.
    util.realtimeSearchWithSource(other, std::nullopt, subjectKey(), nullptr);
    EXPECT_EQ(kept.next(), other);
}

TEST(RealtimeSearchTest, AStoppedSearchMayStillAnswerAndTheStandAlonePredicateMatchesAlike) {
    auto& util = RealtimeSearchUtil::currentUtil();
    SearchResults results;
    auto source = RealtimeSearchUtil::sourceOf(std::vector<SearchRecord>{{"late", true}});
    // "la" and "te" both occur in "late", so the check below holds whichever of the two searches
    // answers first.
    util.realtimeSearchWithSource(source, std::string("la"), subjectKey(), results.block());
    util.realtimeSearchStop();
    util.realtimeSearchWithSource(source, std::string("te"), subjectKey(), results.block());
    // The last request always answers; the stopped one may or may not.
    auto answer = results.next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(searchSubjects(answer), std::vector<std::string>{"late"});

    // The first argument is the text searched for and the second the string searched in. Either
    // one absent gives false. An empty text matches "abc", but "x" is not found in an empty
    // string.
    EXPECT_FALSE(RealtimeSearchUtil::realtimeSearchString(std::nullopt, std::string("x")));
    EXPECT_FALSE(RealtimeSearchUtil::realtimeSearchString(std::string("x"), std::nullopt));
    EXPECT_FALSE(RealtimeSearchUtil::realtimeSearchString(std::string("x"), std::string()));
    EXPECT_TRUE(RealtimeSearchUtil::realtimeSearchString(std::string(), std::string("abc")));
    EXPECT_TRUE(RealtimeSearchUtil::realtimeSearchString(std::string("BC"), std::string("abcd")));
    // An accent makes a different letter, in line with the "cafe" case above.
    EXPECT_FALSE(RealtimeSearchUtil::realtimeSearchString(std::string("e"), std::string("é")));
}

}  // namespace
