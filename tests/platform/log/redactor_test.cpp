#include <gtest/gtest.h>

#include <string>

#include "platform/log/redactor.h"

namespace platform {
namespace {

struct Case {
    const char* input;
    const char* expected;
};

void expectRedactions(const Redactor& redactor, std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redactor.redact(c.input), c.expected);
    }
}

TEST(Redactor, HidesValuesOfSecretKeysInEveryForm) {
    Redactor redactor;
    expectRedactions(redactor, {
        {"userToken=abc123&pos=1", "userToken=***&pos=1"},
        {"GET /api?a=1&token=9f8e7d", "GET /api?a=1&token=***"},
        {R"({"model.token":"t0k3n"})", R"({"model.token":"***"})"},
        {"model.user_pwd=secret", "model.user_pwd=***"},
        {R"({ "password" : "hunter 2", "name": "Li" })", R"({ "password" : "***", "name": "Li" })"},
        {R"({"code": 4821, "msg":"ok"})", R"({"code": ***, "msg":"ok"})"},
        {"{'smsCode': '1234'}", "{'smsCode': '***'}"},
        {"PASSWORD=Abc&x=1", "PASSWORD=***&x=1"},
        {"newPassword=x1y2, oldPwd=z9", "newPassword=***, oldPwd=***"},
        {"idCard: 3301 end", "idCard: *** end"},
        {"{\n    randomCode = 8812;\n    phone = 13800001111;\n}", "{\n    randomCode = ***;\n    phone = 13800001111;\n}"},
        {"Authorization: Bearer eyJhbGci.payload.sig", "Authorization: Bearer ***"},
        {"user[password]=pa55&go=1", "user[password]=***&go=1"},
        {"pwd := abc, token=>xyz", "pwd := ***, token=>***"},
        {"<password>abc</password><name>Li</name>", "<password>***</password><name>Li</name>"},
        {"Cookie: sessionId=AB12; Path=/", "Cookie: sessionId=***; Path=/"},
        // escaped quotes inside a JSON string value are part of the value
        {R"({"pwd":"a\"b,c"})", R"({"pwd":"***"})"},
        {R"({"pwd":"ends in backslash\\","n":1})", R"({"pwd":"***","n":1})"},
        // a value that is a secret key with a value of its own: both are hidden
        {"secret: idCard = tn03;", "secret: *** = ***;"},
        {"smsCode: swordsecret : x", "smsCode: *** : ***"},
        // a key at the end of a line has no value: the next line has keys of its own
        {"secret:\n\"userToken\":\"K6A0\"", "secret:\n\"userToken\":\"***\""},
        {"password =\nnext line", "password =\nnext line"},
        {"password: token=abc&x=1", "password: ***&x=1"},
        {"password: token =abc&x=1", "password: *** =***&x=1"},
        {"pwd=code", "pwd=***"},
        {R"("userToken":"token" =%)", R"("userToken":"***" =%)"},
        // an unclosed value is hidden to the end
        {R"({"token":"abc)", R"({"token":"***)"},
    });
}

TEST(Redactor, HidesValuesInEncodedAndNestedForms) {
    Redactor redactor;
    expectRedactions(redactor, {
        // percent-encoded query inside a query
        {"next=%2Fhome%3FuserToken%3Dabc123%26pos%3D1", "next=%2Fhome%3FuserToken%3D***%26pos%3D1"},
        // percent-encoded JSON
        {"data=%7B%22token%22%3A%22t0k3n%22%2C%22a%22%3A1%7D", "data=%7B%22token%22%3A%22***%22%2C%22a%22%3A1%7D"},
        // JSON inside a JSON string, with a quote escaped twice inside the value
        {R"({"body":"{\"pwd\":\"p\\\"w\",\"n\":1}"})", R"({"body":"{\"pwd\":\"***\",\"n\":1}"})"},
        {R"(\u0022verifyCode\u0022:\u0022665544\u0022)", R"(\u0022verifyCode\u0022:\u0022***\u0022)"},
    });
}

TEST(Redactor, HidesFreeStandingIdentityNumbers) {
    Redactor redactor;
    expectRedactions(redactor, {
        {"holder 110105194912310021 checked", "holder *** checked"},
        {"id=11010519491231002X", "id=***"},
        {"id 11010519491231002x.", "id ***."},
        {"old card 110105491231002 ok", "old card *** ok"},
        {"ID110105194912310021", "ID***"},
        {"q=%20110105194912310021", "q=%20***"},
        // the digits after an escape can belong to it or to the number
        {"rate 5%110101199001011234 ok", "rate 5%*** ok"},
        {"a%21110101199001011234", "a%21***"},
        {"a%2A110101199001011234&b", "a%2A***&b"},
        {R"(x\u0021110101199001011234")", R"(x\u0021***")"},
        {"%2111010519491231002X!", "%21***!"},
        // longer or shorter digit runs are something else
        {"order 2024050112345678901 done", "order 2024050112345678901 done"},
        {"phone 13812345678, ts 1700000000000", "phone 13812345678, ts 1700000000000"},
        {"11010519491231002XY", "11010519491231002XY"},
    });
}

TEST(Redactor, HidesRegisteredValuesWhereverTheyAppear) {
    Redactor redactor;
    redactor.registerSecret("S3cr3tValue");
    redactor.registerSecret("p@ss w&rd/\"q\"");
    redactor.registerSecret("abc");  // too short to register
    expectRedactions(redactor, {
        {"user said S3cr3tValue twice:S3cr3tValue!", "user said *** twice:***!"},
        {"retry with p%40ss%20w%26rd%2F%22q%22", "retry with ***"},
        {"form p%40ss+w%26rd%2f%22q%22 sent", "form *** sent"},
        {R"(json "p@ss w&rd\/\"q\"" seen)", R"(json "***" seen)"},
        {"abc stays", "abc stays"},
    });
    redactor.unregisterSecret("S3cr3tValue");
    EXPECT_EQ(redactor.redact("S3cr3tValue"), "S3cr3tValue");
    redactor.clearSecrets();
    EXPECT_EQ(redactor.redact("p@ss w&rd/\"q\""), "p@ss w&rd/\"q\"");
}

TEST(Redactor, OverlappingAndRepeatedRegisteredValuesAreMaskedWhole) {
    Redactor redactor;
    redactor.registerSecret("abcd");
    redactor.registerSecret("xxabcdxx");
    redactor.registerSecret("zzzz");
    std::string many, masked;
    for (int i = 0; i < 2000; ++i) {
        many += "abcd,";
        masked += "***,";
    }
    expectRedactions(redactor, {
        {"[xxabcdxx] [abcd] [xabcdx]", "[***] [***] [x***x]"},
        {"abcdabcd", "******"},
        {"zzzzzz", "***zz"},
        {"xxabcdxxabcd", "******"},
    });
    EXPECT_EQ(redactor.redact(many), masked);
}

TEST(Redactor, AddedKeysAreSecretInAnyCase) {
    Redactor redactor;
    EXPECT_EQ(redactor.redact("memberPin=7777"), "memberPin=7777");
    redactor.addSecretKey("memberPin");
    expectRedactions(redactor, {
        {"memberPin=7777", "memberPin=***"},
        {"MEMBERPIN: 1", "MEMBERPIN: ***"},
        {R"({"model.memberpin":"12"})", R"({"model.memberpin":"***"})"},
    });
}

TEST(Redactor, LeavesHarmlessTextAlone) {
    Redactor redactor;
    for (const char* text : {
             "tokenType=bearer&expires_in=3600",
             "errorCode=0&msg=ok&zipCode=100000",
             "Token expired, please log in again",
             "password reset requested",
             "progress: 50% done in 12.5 ms",
             "https://example.org/list?page=2&size=20",
             R"({"token":null,"user":{"name":"Wang"},"list":[1,2]})",
             "std::token::parse failed",
             "encode=1&decode=0",
             "",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(redactor.redact(text), text);
    }
}

}  // namespace
}  // namespace platform
