// The school server's children of a parent account, each with the state of
// the school's review.
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"

namespace sandbox::school {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS school_children (
    id INTEGER PRIMARY KEY,
    parent_account TEXT NOT NULL,
    name TEXT NOT NULL,
    sex TEXT NOT NULL DEFAULT '0',
    school_id TEXT NOT NULL DEFAULT '',
    school_name TEXT NOT NULL DEFAULT '',
    class_id TEXT NOT NULL DEFAULT '',
    approve_state TEXT NOT NULL DEFAULT '0',
    is_enable TEXT NOT NULL DEFAULT '1',
    picture TEXT NOT NULL DEFAULT ''
);
)";

void seedChildren(Context& context) {
    struct Child {
        const char* name;
        const char* sex;
        const char* school;
        const char* state;
    };
    constexpr Child kChildren[] = {{"林小满", "0", "文三路小学", "1"}, {"林小禾", "1", "学军幼儿园", "0"}};
    for (const auto& sample : sampleResidents()) {
        int n = 0;
        for (const auto& child : kChildren)
            context.db.run("INSERT INTO school_children (parent_account, name, sex, school_id, school_name, class_id, "
                           "approve_state) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           {std::string(sample.account), std::string(child.name), std::string(child.sex),
                            "S" + std::to_string(++n), std::string(child.school), std::string("C1"),
                            std::string(child.state)});
    }
}

// "home/index/getChildList": the children of an account.
Reply getChildList(const Request& request, Context& context) {
    auto account = request.field("userAccount");
    if (!account || account->empty()) return Reply::json(failureReply(ServerId::School, "缺少参数 userAccount"));
    platform::Value data = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT id, name, sex, school_id, school_name, class_id, approve_state, is_enable, picture "
             "FROM school_children WHERE parent_account = ? ORDER BY id",
             {*account}))
        data.push(platform::Value::object({
            {"pkid", row[0].value_or("")},
            {"stu_name", row[1].value_or("")},
            {"stu_sex", row[2].value_or("")},
            {"stu_school_id", row[3].value_or("")},
            {"school_name", row[4].value_or("")},
            {"stu_class_id", row[5].value_or("")},
            {"approve_state", row[6].value_or("")},
            {"is_enable", row[7].value_or("")},
            {"stu_pic", row[8].value_or("")},
        }));
    return Reply::json(platform::Value::object({{"flag", "1"}, {"data", data}}));
}

}  // namespace

void installChildren(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedChildren);
    installer.routes(ServerId::School).post("/CMS/api.php/home/index/getChildList", getChildList);
}

}  // namespace sandbox::school
