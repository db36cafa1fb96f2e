#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/news/news_model.h"

// The readers of the headline servlet's replies (one per reply shape) and
// of a body page's script height. Kept apart from the forms so that they
// depend on nothing but the reply reader and the records.
namespace HeadlineRequests {

// A page of records. Nothing for no reply, a body that is no JSON object, a
// "result" other than 0 (a missing or empty one counts as 1) or an "item"
// that is neither a list nor an object; a missing "item" is an empty page.
struct Page {
    std::vector<NewsModel> records;  // in reply order; a single object: the whole reply
    long long totalPage = 0;         // "totalPage"; 0 when missing or no number
};
std::optional<Page> readPage(const std::optional<std::string>& body);

// "headlineView": the whole reply as the record, under the same rules.
std::optional<NewsModel> readRecord(const std::optional<std::string>& body);

// The height of a body page from its script's "document.body.scrollHeight"
// answer: a finite number of 0 or more, cut to `limit`; nothing for any
// other text ("abc", "-5", "12px", "nan", "").
std::optional<float> pageHeight(const std::string& scriptAnswer, float limit);

}  // namespace HeadlineRequests
