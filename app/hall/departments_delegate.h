#pragma once

namespace platform {
class Value;
}

// Told by the department list in its choosing mode which department the user
// tapped: the department's record ("F_UNITNAME", "F_SHORTNAME",
// "F_DISPLAYNAME", "F_HXID", "F_LXTEL").
class DepartmentsDelegate {
public:
    virtual ~DepartmentsDelegate() = default;
    virtual void didSelectDepartment(const platform::Value& /*department*/) {}
};
