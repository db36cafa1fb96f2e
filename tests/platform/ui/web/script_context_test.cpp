/*
 * Exercises the bridge between page scripts and native objects from the bottom up. Selectors
 * become export names, script text is parsed into calls, assignments and reads, and native text is
 * written as literals the same parser reads back. On top of these, a context routes a call to a
 * registered object or to a scripted page, which answers from rules and defined functions and
 * records what it was asked. Failures come back as exceptions in the result and are kept by the
 * context. Calls can also run on a script thread, where waiting for the main loop requires that
 * loop to be running.
 */
#include "platform/ui/script_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/ui/script_syntax.h"
#include "tests/support/main_loop_fixture.h"

namespace {

using platform::Value;
using ui::ScriptContext;
using ui::ScriptObject;
using ui::ScriptResult;
using ui::ScriptStatement;

TEST(ScriptExportTest, ExportNamesJoinTheSelectorParts) {
    // The first part is kept as it is and later parts get a capital first letter. Empty parts add
    // nothing, so "a::b" gives "aB", and a leading digit has no capital, so "x:1y:" gives "x1y".
    const std::pair<const char*, const char*> cases[] = {
        {"call:", "call"},
        {"payWithOrder:channel:", "payWithOrderChannel"},
        {"a:b:c:", "aBC"},
        {"callAppPay::", "callAppPay"},
        {"TestTowParameter:SecondParameter:", "TestTowParameterSecondParameter"},
        {"callExpressPreOrd::::::::", "callExpressPreOrd"},
        {"goBack", "goBack"},
        {"a::b", "aB"},
        {"x:1y:", "x1y"},
    };
    for (const auto& [selector, expected] : cases) EXPECT_EQ(ui::exportName(selector), expected) << selector;
}

TEST(ScriptSyntaxTest, ReadsCallsAssignmentsAndNames) {
    // One statement gathers the awkward forms: outer spaces, the "window." prefix that is dropped
    // from the name, escaped quotes of both kinds, a hex number and surplus semicolons.
    ScriptStatement s = ui::parseScriptStatement("  window.jsBridge.trigger('a\\'b', \"c\\\"d\", -2.5, 7, 0x1F, true, null, undefined) ;; ");
    ASSERT_EQ(s.kind, ScriptStatement::Kind::Call);
    EXPECT_EQ(s.name, "jsBridge.trigger");
    ASSERT_EQ(s.arguments.size(), 8u);
    EXPECT_EQ(s.arguments[0], Value("a'b"));
    EXPECT_EQ(s.arguments[1], Value("c\"d"));
    EXPECT_EQ(s.arguments[2], Value(-2.5));
    // The type is checked apart from the value, since a whole number must arrive as an integer and
    // not as a floating 7.
    EXPECT_EQ(s.arguments[3].type(), Value::Type::Integer);
    EXPECT_EQ(s.arguments[3], Value(7));
    EXPECT_EQ(s.arguments[4], Value(31));
    EXPECT_EQ(s.arguments[5], Value(true));
    EXPECT_TRUE(s.arguments[6].isNull());
    // null and undefined stay distinct: the first is a null value, the second counts as an
    // argument that was not given.
    EXPECT_TRUE(s.arguments[7].isAbsent());

    s = ui::parseScriptStatement("cx_backfunction()");
    EXPECT_EQ(s.kind, ScriptStatement::Kind::Call);
    EXPECT_EQ(s.name, "cx_backfunction");
    EXPECT_TRUE(s.arguments.empty());

    // Bracket access and spaces around the dot lead to the same name as the plain dotted form, so
    // lookups need one spelling.
    s = ui::parseScriptStatement("window['jsBridge'] . popNotificationObject(12)");
    EXPECT_EQ(s.kind, ScriptStatement::Kind::Call);
    EXPECT_EQ(s.name, "jsBridge.popNotificationObject");

    s = ui::parseScriptStatement("document.location.href = \"jsbridge://NotificationReady\";");
    EXPECT_EQ(s.kind, ScriptStatement::Kind::Assignment);
    EXPECT_EQ(s.name, "document.location.href");
    EXPECT_EQ(s.assigned, Value("jsbridge://NotificationReady"));

    s = ui::parseScriptStatement("document.title");
    EXPECT_EQ(s.kind, ScriptStatement::Kind::Read);
    EXPECT_EQ(s.name, "document.title");

    s = ui::parseScriptStatement("f('\\u4E2D\\u{1F600}\\x41\\n')");
    ASSERT_EQ(s.arguments.size(), 1u);
    // The C++ literal is split before "A" because a hex escape takes as many hex digits as follow,
    // and \x80A would be read as one. The emoji is one code point but four UTF-8 bytes.
    EXPECT_EQ(s.arguments[0], Value("中\xF0\x9F\x98\x80" "A\n"));

    // What a headless page cannot answer by shape alone.
    for (const char* other : {"a(); b()", "f(x)", "f(g())", "a == 'b'", "f('open", "f('a'", "1 + 2", "",
                              "window['jsBridge']?'true':'false'", "f('a\nb')", "f('\\1')", "x = y"}) {
        // Variables, nested calls, comparisons, open quotes and raw line breaks in a string all
        // end up as Other, so a statement is never half understood and then run.
        EXPECT_EQ(ui::parseScriptStatement(other).kind, ScriptStatement::Kind::Other) << other;
    }
}

TEST(ScriptSyntaxTest, StringLiteralsReadBackAsTheSameText) {
    // The length 8 is given for the text with a zero byte, since a plain C string would end after
    // "nul".
    const std::string texts[] = {
        "",
        "plain",
        "{\"title\":\"He said \\\"hi\\\"\",\"path\":\"C:\\\\x\"}",
        "line\nbreak\r\nand\ttab",
        "</script><script>alert(1)</script>",
        "it's",
        std::string("nul\0byte", 8),
        "\xE2\x80\xA8 and \xE2\x80\xA9 end lines",
        "中文 \xF0\x9F\x98\x80",
    };
    for (const std::string& text : texts) {
        std::string literal = ui::javaScriptStringLiteral(text);
        EXPECT_EQ(literal.find('\n'), std::string::npos) << literal;
        // A "</script>" inside the text would end the surrounding script element in a page, so no
        // "</" may appear in the literal.
        EXPECT_EQ(literal.find("</"), std::string::npos) << literal;
        // The line separator U+2028 is written escaped, as older JavaScript engines take it for
        // the end of a line inside a string.
        EXPECT_EQ(literal.find("\xE2\x80\xA8"), std::string::npos) << literal;
        // The literal goes in twice, so one that ends too early or too late spoils the second
        // argument or the count.
        ScriptStatement s = ui::parseScriptStatement("initCashier(" + literal + ", " + literal + ")");
        ASSERT_EQ(s.kind, ScriptStatement::Kind::Call) << literal;
        ASSERT_EQ(s.arguments.size(), 2u);
        EXPECT_EQ(s.arguments[0], Value(text)) << literal;
    }
    // Ill-formed UTF-8 goes in repaired rather than as raw bytes.
    EXPECT_EQ(ui::javaScriptStringLiteral("a\xFF"), "\"a\xEF\xBF\xBD\"");
}

TEST(ScriptSyntaxTest, ValuesReadAsPageTexts) {
    EXPECT_EQ(ui::scriptValueText(Value()), "");
    EXPECT_EQ(ui::scriptValueText(Value::null()), "");
    EXPECT_EQ(ui::scriptValueText(Value(true)), "true");
    EXPECT_EQ(ui::scriptValueText(Value(false)), "false");
    EXPECT_EQ(ui::scriptValueText(Value(3)), "3");
    EXPECT_EQ(ui::scriptValueText(Value(0.5)), "0.5");
    EXPECT_EQ(ui::scriptValueText(Value("x")), "x");
    // A null element leaves an empty place between its commas, the way JavaScript joins arrays.
    EXPECT_EQ(ui::scriptValueText(Value::array({1, "a", Value::null(), true})), "1,a,,true");
    EXPECT_EQ(ui::scriptValueText(Value::object({{"a", 1}})), "[object Object]");
}

TEST(ScriptObjectTest, MethodsGetOneArgumentPerColon) {
    auto object = ScriptObject::create();
    std::vector<Value> seen;
    // The two colons fix the argument count at two: a missing argument is filled in as absent and
    // a third is dropped. exportFunction has no selector to count, so it gets the arguments as
    // they were passed.
    object->exportMethod("payWithOrder:channel:", [&](const std::vector<Value>& args) {
        seen = args;
        return Value("paid");
    });
    object->exportFunction("raw", [&](const std::vector<Value>& args) { return Value(static_cast<int>(args.size())); });
    EXPECT_TRUE(object->hasExport("payWithOrderChannel"));
    // The selector itself is not a key; only the joined export name finds the method.
    EXPECT_FALSE(object->hasExport("payWithOrder:channel:"));

    auto r = object->invoke("payWithOrderChannel", {Value("o1")});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value, Value("paid"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Value("o1"));
    EXPECT_TRUE(seen[1].isAbsent());

    object->invoke("payWithOrderChannel", {Value(1), Value(2), Value(3)});
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(object->invoke("raw", {Value(1), Value(2), Value(3)})->value, Value(3));
    EXPECT_FALSE(object->invoke("missing", {}));

    // Two selectors with one export name: the later export answers.
    object->exportMethod("callOnlinePay:::", [](const std::vector<Value>&) { return Value(" 在线支付"); });
    // Three colons or two, both selectors shorten to "callOnlinePay", so this export takes the
    // name over from the one before.
    object->exportMethod("callOnlinePay::", [](const std::vector<Value>&) { return Value(" callOnlinePay"); });
    EXPECT_EQ(object->invoke("callOnlinePay", {})->value, Value(" callOnlinePay"));
}

// Built on the main loop fixture because the script thread test needs a loop it can run while
// waiting.
class ScriptContextTest : public MainLoopTest {};

TEST_F(ScriptContextTest, RegisteredObjectsAreCalledUnderTheirExportNames) {
    auto context = ScriptContext::create();
    auto object = ScriptObject::create();
    object->exportMethod("getUserInfosByIndex:", [](const std::vector<Value>& args) {
        return Value("entry " + args[0].stringValue());
    });
    (*context)["RuvoAppPayJS"] = object;
    EXPECT_EQ(std::shared_ptr<ScriptObject>((*context)["RuvoAppPayJS"]), object);

    ScriptResult r = context->call("RuvoAppPayJS", "getUserInfosByIndex", {Value(2)});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.value, Value("entry 2"));
    // A page script reaches it the same way.
    EXPECT_EQ(context->evaluateScript("RuvoAppPayJS.getUserInfosByIndex(4)").text(), "entry 4");
    // A call answered by a native object is not entered in the page's own record of function
    // calls.
    EXPECT_TRUE(context->page()->functionCalls().empty());

    std::vector<std::string> thrown;
    context->setExceptionHandler([&](ScriptContext&, const std::string& message) { thrown.push_back(message); });
    // An unknown method and an unknown object both fail through the result and also reach the
    // handler, giving two messages in order.
    EXPECT_FALSE(context->call("RuvoAppPayJS", "nothing", {}).ok());
    EXPECT_FALSE(context->call("Other", "getUserInfosByIndex", {}).ok());
    ASSERT_EQ(thrown.size(), 2u);
    EXPECT_NE(thrown[0].find("RuvoAppPayJS.nothing"), std::string::npos);
    // The context keeps the latest exception, so the second failure has replaced the first.
    EXPECT_EQ(context->exception(), thrown[1]);

    // A native method that throws fails in the page, not in the process.
    object->exportMethod("boom", [](const std::vector<Value>&) -> Value { throw std::runtime_error("bad card"); });
    r = context->call("RuvoAppPayJS", "boom", {});
    ASSERT_TRUE(r.exception);
    EXPECT_NE(r.exception->find("bad card"), std::string::npos);
    // A failed result reads as empty text, so callers must look at the exception to tell it from
    // an empty answer.
    EXPECT_EQ(r.text(), "");

    // Replacing the global releases the old object.
    std::weak_ptr<ScriptObject> old = object;
    // The test's own reference has to go first; after that the context's is the one left to keep
    // the object alive, and replacing the global shows whether it lets go.
    object.reset();
    (*context)["RuvoAppPayJS"] = ScriptObject::create();
    EXPECT_TRUE(old.expired());
    // Setting a null object removes the name altogether instead of leaving an empty global behind.
    context->setObject("RuvoAppPayJS", nullptr);
    EXPECT_TRUE(context->globalNames().empty());
}

TEST_F(ScriptContextTest, ScriptThreadCallsRunOffTheMainThreadAndMayWaitForIt) {
    auto context = ScriptContext::create();
    auto object = ScriptObject::create();
    // Atomic because the script thread writes them and the test's thread reads them. Their
    // starting values are the opposite of what is expected, so a method that never ran fails the
    // checks.
    std::atomic<bool> onMain{true}, onScriptQueue{false};
    std::atomic<int> mainWork{0};
    object->exportMethod("callAppPay::", [&](const std::vector<Value>& args) {
        onMain = platform::RunLoop::main().isLoopThread();
        onScriptQueue = ScriptContext::scriptQueue()->isCurrent();
        // Work that must happen on the main queue, with the script waiting.
        platform::RunLoop::main().runSync([&] { mainWork = 1; });
        return Value(args[0].stringValue() + "/" + args[1].stringValue());
    });
    context->setObject("RuvoAppPayJS", object);

    auto future = context->callOnScriptThread("RuvoAppPayJS", "callAppPay", {Value("ref"), Value("alipay")});
    // Polls with a zero wait while the loop keeps turning. Calling get() straight away would
    // deadlock: the main thread would wait for the script and the script for the main loop.
    ASSERT_TRUE(runUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ScriptResult r = future.get();
    EXPECT_EQ(r.value, Value("ref/alipay"));
    EXPECT_FALSE(onMain);
    EXPECT_TRUE(onScriptQueue);
    EXPECT_EQ(mainWork, 1);
    EXPECT_EQ(ScriptContext::scriptQueue()->name(), "WebThread");

    // Missing targets fail there too, without hanging.
    auto missing = context->callOnScriptThread("Nobody", "x", {});
    // A plain wait is enough here because the failure needs nothing from the main loop; the five
    // seconds turn a hang into a failed test.
    ASSERT_EQ(missing.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(missing.get().ok());
}

TEST_F(ScriptContextTest, ScriptedPageAnswersAndRecords) {
    auto page = ui::ScriptedPage::create();
    page->answer("window['jsBridge']?'true':'false'", "true");
    // A rule given a predicate covers a whole family of scripts, where answer() covers one exact
    // text.
    page->answerMatching([](const std::string& s) { return s.starts_with("getValue("); }, "matched");
    page->answerMatching([](const std::string& s) { return s.find("throw") != std::string::npos; },
                         [](const std::string&) { return ScriptResult::throwing("Error: scripted"); });
    page->defineFunction("jsBridge.popNotificationObject", [](const std::vector<Value>& args) {
        return Value("{\"name\":\"n\",\"userInfo\":{\"id\":" + args[0].stringValue() + "}}");
    });
    std::vector<Value> backArgs;
    // Defined with "window." but called below without it; both spellings mean the same function.
    page->defineFunction("window.cx_backfunction", [&](const std::vector<Value>& args) {
        backArgs = args;
        return Value();
    });
    auto context = ScriptContext::create(page, {"Cashier", "http://h/p.html"});

    // Spaces and the closing semicolon around the script do not keep the exact answer from
    // matching.
    EXPECT_EQ(context->evaluateScript("  window['jsBridge']?'true':'false' ; ").text(), "true");
    EXPECT_EQ(context->evaluateScript("getValue(1)").text(), "matched");
    EXPECT_EQ(context->evaluateScript("jsBridge.popNotificationObject(5)").text(),
              "{\"name\":\"n\",\"userInfo\":{\"id\":5}}");
    EXPECT_EQ(context->evaluateScript("cx_backfunction('a', 2)").text(), "");
    EXPECT_EQ(backArgs, (std::vector<Value>{Value("a"), Value(2)}));
    EXPECT_EQ(context->evaluateScript("document.title").text(), "Cashier");
    EXPECT_EQ(context->evaluateScript("window.location.href").text(), "http://h/p.html");
    // A script that no rule answers and that cannot be parsed gives empty text, unlike a call to
    // an undefined function, which throws.
    EXPECT_EQ(context->evaluateScript("something.unknown + 1").text(), "");
    EXPECT_EQ(context->evaluateScript("please throw").text(), "");
    EXPECT_EQ(context->exception(), "Error: scripted");
    ScriptResult undefinedCall = context->evaluateScript("initCashier('{}', '{}')");
    ASSERT_TRUE(undefinedCall.exception);
    EXPECT_NE(undefinedCall.exception->find("initCashier"), std::string::npos);
    // callFunction skips script text, so these two calls show up among the function calls but not
    // among the evaluated scripts.
    EXPECT_TRUE(context->callFunction("cx_backfunction", {Value(true)}).ok());
    EXPECT_FALSE(context->callFunction("notDefined", {}).ok());

    // Scripts are recorded just as they were passed in, outer spaces and semicolon included.
    EXPECT_EQ(page->evaluatedScripts(),
              (std::vector<std::string>{"  window['jsBridge']?'true':'false' ; ", "getValue(1)",
                                        "jsBridge.popNotificationObject(5)", "cx_backfunction('a', 2)",
                                        "document.title", "window.location.href", "something.unknown + 1",
                                        "please throw", "initCashier('{}', '{}')"}));
    std::vector<ui::ScriptCall> calls = page->functionCalls();
    // Four calls come from scripts and two from callFunction. Calls that failed count too, so
    // initCashier and notDefined are among them.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], (ui::ScriptCall{"getValue", {Value(1)}}));  // answered by a rule, still a call
    EXPECT_EQ(calls[1], (ui::ScriptCall{"jsBridge.popNotificationObject", {Value(5)}}));
    EXPECT_EQ(calls[3], (ui::ScriptCall{"initCashier", {Value("{}"), Value("{}")}}));
    // One call came from a script and one from callFunction, and the lookup accepts the "window."
    // prefix as well.
    EXPECT_EQ(page->callsOf("window.cx_backfunction").size(), 2u);

    // An exact answer set again replaces the first; records can be cleared.
    page->answer("window['jsBridge']?'true':'false'", "false");
    EXPECT_EQ(context->evaluateScript("window['jsBridge']?'true':'false'").text(), "false");
    // Clears the records of scripts and calls together.
    page->clearRecords();
    EXPECT_TRUE(page->evaluatedScripts().empty());
    EXPECT_TRUE(page->functionCalls().empty());
}

}  // namespace
