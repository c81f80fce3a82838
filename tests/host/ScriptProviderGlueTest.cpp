// A plug-in's script provider as the host's engine reaches it: methods and
// properties by four-character ID on the objects that carry them, parameters
// and results converted both ways, proxies that keep their identity, and
// failures that become script errors with the provider's code and text.
#include <gtest/gtest.h>

#include <memory>

#include "HostScriptProvider.h"
#include "HostScripts.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IPageList.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

// Runs short JavaScript snippets against one test provider and compares the text, object or error
// that comes back. The fixture's constructor ties the IDs to script names, parameter lists and
// object types, and its destructor takes that registration off again. A call goes from the
// script's name to HandleMethod, which pulls its parameters out of the request and appends a
// result to it; the test sees that result after the engine has turned it back into a script value.
// kLabelData is the key that joins two roads: kMake stores a label under it and AccessProperty
// reads it back.
constexpr ScriptID kEcho = MakeScriptID("tsEc");
constexpr ScriptID kMake = MakeScriptID("tsMk");
constexpr ScriptID kWho = MakeScriptID("tsWh");
constexpr ScriptID kFail = MakeScriptID("tsFl");
constexpr ScriptID kNotHandled = MakeScriptID("tsNo");
constexpr ScriptID kLabel = MakeScriptID("tsLb");
constexpr ScriptID kThing = MakeScriptID("tsTh");
constexpr ScriptID kP1 = MakeScriptID("tsP1");
constexpr ScriptID kP2 = MakeScriptID("tsP2");
constexpr PMIID kLabelData{0x7A7A01};

// Echoes its parameters as a list of their types and texts; makes proxies;
// tells the type of its target; fails with its own code.
class TestProvider : public CScriptProvider {
 public:
  ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) override {
    ScriptData out;
    if (method == kEcho) {
      std::vector<ScriptData> items;
      // Both slots are reported in a fixed order, so the list has two items even when an argument
      // is left out; "absent" then holds its place.
      for (ScriptID p : {kP1, kP2}) {
        ScriptData in, item;
        if (request->ExtractRequestData(p, in) != kSuccess) {
          item.SetPMString(PMString::Verbatim("absent"));
        } else {
          PMString text;
          in.GetValueAsString(text);
          item.SetPMString(PMString::Verbatim(in.GetTypeAsString().GetUTF8String() + ":" + text.GetUTF8String()));
        }
        items.push_back(item);
      }
      out.SetList(items);
    } else if (method == kMake) {
      ScriptData in;
      PMString label;
      if (request->ExtractRequestData(kP1, in) == kSuccess) in.GetPMString(label);
      // The application serves as the second argument for the proxy's creation and is given back
      // at once. The proxy's own reference is kept until SetObject has been handed the object.
      IScript* app = HostScripting::QueryApplicationObject();
      IScript* proxy = HostScripting::CreateProxyScriptObject(kThing, app);
      app->Release();
      proxy->SetStringData(kLabelData, label);
      out.SetObject(proxy);
      proxy->Release();
    } else if (method == kWho) {
      char t[5] = {0};
      // The type is a four-character code with its first character in the highest byte: i = 0
      // shifts by 24 and i = 3 by 0. The fifth char of t stays zero and ends the string.
      for (int i = 0; i < 4; ++i) t[i] = static_cast<char>((target->GetObjectType() >> (8 * (3 - i))) & 0xFF);
      out.SetPMString(PMString::Verbatim(t));
    } else if (method == kFail) {
      // Leaves before AppendReturnData, so the request carries no result; GetErrorString supplies
      // the text for this code.
      return 0x7A7A42;
    } else {
      // kNotHandled is registered but has no branch here, so it takes this road and ends as
      // kScriptErrorUnknownID.
      return CScriptProvider::HandleMethod(method, request, target);
    }
    request->AppendReturnData(target, method, out);
    return kSuccess;
  }
  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override {
    if (property != kLabel) return CScriptProvider::AccessProperty(property, request, target);
    // A write succeeds without storing a value, so an assignment in a script raises no error and
    // the next read gives the old label.
    if (!request->IsPropertyGet()) return kSuccess;  // read-only
    PMString label;
    target->GetStringData(kLabelData, label);
    ScriptData out;
    out.SetPMString(label);
    request->AppendReturnData(target, property, out);
    return kSuccess;
  }
  PMString GetErrorString(ErrorCode code) override {
    return code == 0x7A7A42 ? PMString::Verbatim("the test provider refused") : PMString();
  }
};

class ScriptProviderGlueTest : public qztest::SessionTest {
 protected:
  ScriptProviderGlueTest() {
    const std::vector<ScriptID> all{kApplicationObjectType, kDocumentObjectType, kPageObjectType, kPageItemObjectType,
                                    kThing};
    // An entry holds the ID, the script name, the parameter IDs in the order of the script's
    // arguments, and the object types that carry the member. With {kP1, kP2} the first argument
    // arrives as kP1.
    handle_ = HostScripting::Register(std::make_shared<TestProvider>(),
                                      {{kEcho, "Echo", {kP1, kP2}, {kApplicationObjectType}},
                                       {kMake, "Make", {kP1}, {kApplicationObjectType}},
                                       {kWho, "Who", {}, all},
                                       {kFail, "Fail", {}, {kApplicationObjectType}},
                                       {kNotHandled, "NotHandled", {}, {kApplicationObjectType}}},
                                      {{kLabel, "label", {kThing}}});
  }
  ~ScriptProviderGlueTest() override { HostScripting::Unregister(handle_); }

  // A script error is recorded as a non-fatal failure together with the script, and the text that
  // came back is still returned, so the test goes on.
  std::string Value(const std::string& script) {
    const HostScripts::Result r = HostScripts::RunJavaScript(PMString::Verbatim(script));
    EXPECT_EQ(r.error, kSuccess) << script << " -> " << r.value.GetUTF8String();
    return r.value.GetUTF8String();
  }
  int handle_ = 0;
};

TEST_F(ScriptProviderGlueTest, ParametersArriveByPositionAsTheirTypes) {
  struct Case {
    const char* call;
    const char* echoed;
  } cases[] = {
      {"app.Echo('a\\'b', 3)", "String:a'b,Number:3"},
      {"app.Echo(true, 2.5)", "Boolean:true,Number:2.5"},
      {"app.Echo(['x', '', 'y'])", "List:x,,y,absent"},
      {"app.Echo(undefined, null)", "absent,absent"},
      {"app.Echo(new File('/tmp/a b.txt'))", "String:/tmp/a b.txt,absent"},
      {"app.Echo({geometricBounds: [1, 2]})", "Object:{\"geometricBounds\":[1,2]},absent"},
  };
  // The added join flattens the two echoed items, so commas inside a list argument look like the
  // one between items: ['x', '', 'y'] gives "List:x,,y", then ",absent".
  for (const Case& c : cases) EXPECT_EQ(Value(c.call + std::string(".join(',')")), c.echoed) << c.call;
}

TEST_F(ScriptProviderGlueTest, MethodsAreCalledOnTheObjectsThatCarryThem) {
  UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
  EXPECT_EQ(Value("app.Who()"), "capp");
  EXPECT_EQ(Value("app.activeDocument.Who()"), "docu");
  EXPECT_EQ(Value("app.activeDocument.pages.item(0).Who()"), "page");
  EXPECT_EQ(Value("app.Make('x').Who()"), "tsTh");
  // Echo is registered for the application alone, so on a document the member does not exist,
  // which is different from failing when called.
  EXPECT_EQ(Value("typeof app.activeDocument.Echo"), "undefined");
}

TEST_F(ScriptProviderGlueTest, ProxiesKeepTheirIdentityAndPropertiesAreReadOnly) {
  EXPECT_EQ(Value("var a = app.Make('one'), b = app.Make('one'); [a.label, a === b, a.label === b.label].join()"),
            "one,false,true");
  EXPECT_EQ(Value("var t = app.Make('kept'); t.label = 'changed'; t.label"), "kept");
}

TEST_F(ScriptProviderGlueTest, AFailureIsAScriptErrorWithTheProvidersCodeTextAndTheCallersLine) {
  // The catch turns the failure into the script's value, so Value sees a success here. The
  // uncaught failure below delivers the same code in r.error, with lines counted from 1.
  EXPECT_EQ(Value("try { app.Fail(); } catch (e) { e.number + ' ' + e.message }"),
            std::to_string(0x7A7A42) + " the test provider refused");
  const HostScripts::Result r = HostScripts::RunJavaScript(PMString::Verbatim("var x = 1;\napp.Fail();\n"));
  EXPECT_EQ(r.error, 0x7A7A42);
  EXPECT_EQ(r.line, 2);
  const HostScripts::Result unknown = HostScripts::RunJavaScript(PMString::Verbatim("app.NotHandled()"));
  EXPECT_EQ(unknown.error, kScriptErrorUnknownID);
}

// A member taken off the objects that carry it names itself in its error;
// put on another object that carries it, it works there.
TEST_F(ScriptProviderGlueTest, AMemberTakenOffItsObjectSaysWhichAndWorksWhereItIsCarried) {
  // f() is called with no object before it, so there is no target to hand to the provider, and the
  // error is kFailure instead of a provider's code.
  const HostScripts::Result detached = HostScripts::RunJavaScript(PMString::Verbatim("var f = app.Who;\nf();\n"));
  EXPECT_EQ(detached.error, kFailure);
  EXPECT_EQ(detached.value.GetUTF8String(), "Error: Object is invalid: Who needs a script object");
  EXPECT_EQ(detached.line, 2);
  // call and apply supply the target by hand. The label getter sits on the proxy's prototype, so
  // it is fetched from there and given t.
  EXPECT_EQ(Value("var t = app.Make('x'); [app.Who.call(t), app.Echo.apply(app, [1, 'b']).join(','), "
                  "Object.getOwnPropertyDescriptor(Object.getPrototypeOf(t), 'label').get.call(t)].join(' ')"),
            "tsTh Number:1,String:b x");
}

TEST_F(ScriptProviderGlueTest, AScriptsReturnedObjectsReachTheCaller) {
  const HostScripts::Result r = HostScripts::RunJavaScript(PMString::Verbatim("[app.Make('a'), app.Make('b')]"));
  ASSERT_EQ(r.error, kSuccess) << r.value.GetUTF8String();
  std::vector<IScript*> objects;
  ASSERT_EQ(r.data.GetObjectList(objects), kSuccess);
  // Stops the test unless there are two objects, as objects[1] is used below.
  ASSERT_EQ(objects.size(), 2u);
  PMString label;
  EXPECT_TRUE(objects[1]->GetStringData(kLabelData, label));
  EXPECT_EQ(label.GetUTF8String(), "b");
  // The list hands out references that the caller has to release.
  for (IScript* o : objects) o->Release();
}

TEST_F(ScriptProviderGlueTest, ADocumentNamedByTheCallerIsTheActiveOneForItsScripts) {
  const UIDRef first = UtilsBoss::Query<IDocumentCommands>()->New("First.indd");
  UtilsBoss::Query<IDocumentCommands>()->New("Second.indd");
  EXPECT_EQ(Value("app.activeDocument.name"), "Second.indd");
  {
    // Overrides the active document by its database until the closing brace; the read after the
    // block shows that Second.indd comes back.
    HostScripting::ScopedActiveDocument active(first.GetDataBase());
    EXPECT_EQ(Value("app.activeDocument.name"), "First.indd");
  }
  EXPECT_EQ(Value("app.activeDocument.name"), "Second.indd");
}

}  // namespace
