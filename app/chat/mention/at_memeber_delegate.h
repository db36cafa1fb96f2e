#pragma once

#include <string>

// What the mention picker reports: the chosen member's messaging account.
class AtMemeberDelegate {
public:
    virtual ~AtMemeberDelegate() = default;
    virtual void didSelectMember(const std::string& account) = 0;
};
