#pragma once

#include <string_view>

class NSStringValid {
public:
    // One or more characters from U+4E00 to U+9FA5 and nothing else.
    static bool isChinese(std::string_view text);
};
