/*
 * Translates result codes into texts and wraps them in the dictionary the older layer answers
 * with. getErrorInfo looks the text up through textOfCode and adds the code and payload when they
 * are there. For "000003" without a payload the result holds errCode "000003" and errInfo
 * "登录帐号为空".
 */
#include "framework/core/requests/zk_old_lib_error_list.h"

#include <array>
#include <utility>

namespace {

// The layer's own codes (0000xx) and the server's result codes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 37> kCodes{{
    {"000000", "操作成功"},
    {"000001", "不允许为空的参数中出现了为空参数"},
    {"000002", "指定内容写入文件失败"},
    {"000003", "登录帐号为空"},
    {"000004", "登录密码为空"},
    {"000005", "当前时间获取失败"},
    {"000006", "字符串加密失败"},
    {"000007", "url组合失败"},
    {"000008", "字符串utf-8编码失败"},
    {"000009", "http请求对象创建失败"},
    {"000010", "http请求发送失败"},
    {"000011", "http请求结果为空"},
    {"000012", "json数据转换失败"},
    {"000013", "从服务器下载图片失败"},
    {"000014", "从服务器下载图片成功，但数据转换失败"},
    {"000015", "从服务器下载图片成功，但本地保存失败"},
    {"000016", "账户类型错误"},
    {"000017", "图片上传失败"},
    {"900001", "传入参数为空符串或null"},
    {"900002", "用户不存在"},
    {"900003", "密钥验证失败"},
    {"900004", "用户已存在"},
    {"900005", "输入手机号码的格式有误"},
    {"900006", "短信发送量已达上限"},
    {"900007", "传入的SIM卡无效"},
    {"900008", "短信发送失败"},
    {"900009", "短信验证码不正确"},
    {"900010", "验证码信息不存在,请先获取验证码"},
    {"900011", "请求的数据不存在"},
    {"900012", "匿名用户无权限"},
    {"900013", "日期格式非法,正确格式20130101"},
    {"900014", "传入的cth-lcodes/htc-lcodes参数解析后有效数据为空"},
    {"999990", "请求的数据为null"},
    {"999998", "无效参数导致的未知错误"},
    {"999999", "系统维护中"},
    {"100001", "路况数据缓存失效请sdk获取但请上传服务器"},
    {"199999", "路况数据获取异常请sdk获取但无需上传服务器"},
}};

}  // namespace

// Walks the table from the top and takes the first match. The returned view points at a string
// literal and so stays valid for the whole run. The array's size is written out: a new entry needs
// the count raised with it, and a count too high would leave blank pairs that match an empty code.
std::string_view ZKOldLibErrorList::textOfCode(std::string_view code) {
    for (const auto& [known, text] : kCodes)
        if (known == code) return text;
    return "未知错误";
}

platform::Value ZKOldLibErrorList::getErrorInfo(const std::optional<std::string>& code, const platform::Value& payload) {
    platform::Value result = platform::Value::object();
    if (code) result.set("errCode", *code);
    // Set even without a code, so a caller can rely on errInfo being present.
    result.set("errInfo", code ? textOfCode(*code) : std::string_view("未知错误"));
    // Only an absent payload is left out; a JSON null passed in is kept as outInfo.
    if (!payload.isAbsent()) result.set("outInfo", payload);
    return result;
}
