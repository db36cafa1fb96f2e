#pragma once

namespace platform {
class Value;
}

// Told by the department list in its choosing mode which department the user
// tapped: the department's record ("F_UNITNAME", "F_SHORTNAME",
// "F_DISPLAYNAME", "F_HXID", "F_LXTEL"). A delegate that takes the choice
// answers true; one that keeps the default answers false, and the list then
// stays open.
class DepartmentsDelegate {
public:
    virtual ~DepartmentsDelegate() = default;
    virtual bool didSelectDepartment(const platform::Value& /*department*/) { return false; }
};
