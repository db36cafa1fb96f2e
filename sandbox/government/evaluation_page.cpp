/*
 * Renders the hall's rating form and the reply to it as plain functions of the request, with no
 * database and nothing stored. The form repeats the query values as hidden inputs, so the POST
 * carries them back and the reply can name the department without any session. Both functions
 * share kRatings, which draws the choices and later decides which rating is accepted.
 */
#include "sandbox/government/evaluation_page.h"

#include <string>

#include "sandbox/core/html_page.h"

namespace sandbox::government {

namespace {

constexpr const char* kFields[] = {"depUserAccount", "fGuid", "fName", "userAccount", "regionId"};
constexpr const char* kRatings[] = {"满意", "一般", "不满意"};

}  // namespace

Reply evaluationPage(const Request& request) {
    std::string query;
    std::string hidden;
    for (const char* name : kFields) {
        // A field missing from the query is shown and posted back as empty text. The value comes
        // from the address, so it is escaped both in the list and inside the attribute.
        const std::string value = request.query.count(name) ? request.query.at(name) : "";
        query += "<li>" + std::string(name) + ": " + htmlEscaped(value) + "</li>";
        hidden += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + htmlEscaped(value) + "\">";
    }
    std::string choices;
    for (const char* rating : kRatings)
        choices += "<label><input type=\"radio\" name=\"rating\" value=\"" + std::string(rating) + "\">" + rating +
                   "</label> ";
    return htmlPage("服务评价", "<h1>服务评价</h1><ul>" + query + "</ul><form method=\"post\" action=\"evaluate.html\">" +
                                    hidden + "<p>" + choices + "</p><button type=\"submit\">提交评价</button></form>");
}

Reply evaluationAnswer(const Request& request) {
    const std::string rating = request.field("rating").value_or("");
    bool known = false;
    // Only an exact match with one of the offered choices counts. This is also why the reply below
    // can insert the rating without escaping it; a new choice containing markup characters would
    // change that.
    for (const char* choice : kRatings) known = known || rating == choice;
    if (!known)
        return htmlPage("服务评价", "<h1>服务评价</h1><p class=\"answer\">请选择评价后再提交。</p>"
                                    "<p><a href=\"javascript:history.back()\">返回</a></p>");
    return htmlPage("评价结果", "<h1>服务评价</h1><p class=\"answer\">感谢您的评价：" + rating + "</p><p>部门 " +
                                    htmlEscaped(request.field("depUserAccount").value_or("")) + " 已收到。</p>");
}

}  // namespace sandbox::government
