#pragma once

#include <string>

// What the school and class pickers hand back to the child form.
class ChuanZhiDelegate {
public:
    virtual ~ChuanZhiDelegate() = default;
    // The chosen school's name and id.
    virtual void ChuanZhi(const std::string& name, const std::string& schoolId) = 0;
};

class ZVQ_detailVc2Delegate {
public:
    virtual ~ZVQ_detailVc2Delegate() = default;
    // "GRADE CLASS" and the class's id.
    virtual void ClassName(const std::string& text, const std::string& pkid) = 0;
};
