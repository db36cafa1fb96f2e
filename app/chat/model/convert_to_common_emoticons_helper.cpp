/*
 * Swaps emoji and bracketed codes in chat text by running one shared table of pairs through
 * literal replacement, forwards or backwards. MessageModelManager::modelWithMessage uses the
 * code-to-emoji direction for the text of a message body. A new row takes effect in both
 * directions at once, so its emoji and its code must each be unique in the table.
 */
#include "app/chat/model/convert_to_common_emoticons_helper.h"

#include "platform/text/text_utils.h"
#include "platform/value/value.h"

// Built on the first call and shared after that. The pairs hold views, which stay valid because
// they point into string literals.
const std::vector<ConvertToCommonEmoticonsHelper::Pair>& ConvertToCommonEmoticonsHelper::table() {
    static const std::vector<Pair> pairs = {
        {"\U0001F60A", "[):]"},  {"\U0001F603", "[:D]"},  {"\U0001F609", "[;)]"},  {"\U0001F62E", "[:-o]"},
        {"\U0001F60B", "[:p]"},  {"\U0001F60E", "[(H)]"}, {"\U0001F621", "[:@]"},  {"\U0001F616", "[:s]"},
        {"\U0001F633", "[:$]"},  {"\U0001F61E", "[:(]"},  {"\U0001F62D", "[:'(]"}, {"\U0001F610", "[:|]"},
        {"\U0001F607", "[(a)]"}, {"\U0001F62C", "[8o|]"}, {"\U0001F606", "[8-|]"}, {"\U0001F631", "[+o(]"},
        {"\U0001F385", "[<o)]"}, {"\U0001F634", "[|-)]"}, {"\U0001F615", "[*-)]"}, {"\U0001F637", "[:-#]"},
        {"\U0001F62F", "[:-*]"}, {"\U0001F60F", "[^o)]"}, {"\U0001F611", "[8-)]"}, {"\U0001F496", "[(|)]"},
        {"\U0001F494", "[(u)]"}, {"\U0001F319", "[(S)]"}, {"\U0001F31F", "[(*)]"}, {"\U0001F31E", "[(#)]"},
        {"\U0001F308", "[(R)]"}, {"\U0001F61A", "[(})]"}, {"\U0001F60D", "[({)]"}, {"\U0001F48B", "[(k)]"},
        {"\U0001F339", "[(F)]"}, {"\U0001F342", "[(W)]"}, {"\U0001F44D", "[(D)]"},
    };
    return pairs;
}

std::string ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(std::string_view text) {
    std::string result(text);
    for (const auto& pair : table()) result = platform::replaceAll(result, pair.emoji, pair.code);
    return result;
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(std::string_view text) {
    std::string result(text);
    // A code the user typed by hand is converted too: "ok [:D]" comes out as "ok 😃".
    for (const auto& pair : table()) result = platform::replaceAll(result, pair.code, pair.emoji);
    return result;
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const platform::Value& value) {
    if (!value.isString()) return {};
    const std::string text = value.stringValue();
    return convertToSystemEmoticons(std::string_view(text));
}
