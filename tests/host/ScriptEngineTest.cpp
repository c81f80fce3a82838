// The host's JavaScript engine: scripts run against the host's documents,
// the scripts the model plug-in builds run as built, arguments reach scripts
// as data, and a runaway script stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HostLayout.h"
#include "HostScripts.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IStory.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

HostScripts::Result RunScript(const std::string& script) { return HostScripts::RunJavaScript(PMString::Verbatim(script)); }
std::string Value(const std::string& script) {
  const HostScripts::Result r = RunScript(script);
  EXPECT_EQ(r.error, kSuccess) << script << " -> " << r.value.GetUTF8String();
  return r.value.GetUTF8String();
}

class ScriptEngineTest : public qztest::SessionTest {
 protected:
  ScriptEngineTest() {
    doc_ = UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
    db_ = doc_.GetDataBase();
    page_ = UIDRef(db_, InstantiateInterface<IPageList>(doc_)->GetNthPageUID(0));
  }
  std::string MakeFile(const std::string& name) {
    const fs::path path = documents_.path() / name;
    qztest::WriteFile(path, name);
    return path.string();
  }
  // The page items on the first page.
  UIDList Frames() const { return HostLayout::GetFramesOnPage(page_); }
  UIDRef doc_;
  IDataBase* db_ = nullptr;
  UIDRef page_;
};

TEST_F(ScriptEngineTest, AnswersTheLastStatementsValueOrTheErrorWithItsLine) {
  struct Case {
    const char* script;
    ErrorCode error;
    const char* value;  // the value, or a part of the error's text
    int32 line;
  } cases[] = {
      {"1 + 2", kSuccess, "3", 0},
      {"var a = 'x'; a + 'y';", kSuccess, "xy", 0},
      {"var nothing;", kSuccess, "", 0},
      {"[1, 2].join('-')", kSuccess, "1-2", 0},
      {"var a = 1;\nvar = ;\n", kFailure, "SyntaxError", 2},
      {"var a = 1;\n\nnull.x;", kFailure, "TypeError", 3},
      {"throw new Error('mine');", kFailure, "Error: mine", 1},
      {"app.activeDocument.pages[5].name", kFailure, "TypeError", 1},
      // Values of the script's own that throw as the host reads them.
      // Their line is the line they were thrown from.
      {"var e = new Error('x');\nObject.defineProperty(e, 'lineNumber', {get: function () { throw 1; }});\nthrow e;",
       kFailure, "Error: x", 3},
      {"throw {toString: function () { throw new Error('inner'); }};", kFailure, "", 1},
      // Values that are no error objects carry no line of their own.
      {"var a = 1;\n\nthrow 42;", kFailure, "42", 3},
      {"function f() {\n  throw 'no';\n}\nf();", kFailure, "no", 2},
      {"try {\n  throw 1;\n} catch (e) {}\nthrow {};", kFailure, "object", 4},
      {"({toString: function () { throw new Error('no'); }})", kSuccess, "Error: no", 0},
  };
  for (const Case& c : cases) {
    const HostScripts::Result r = RunScript(c.script);
    EXPECT_EQ(r.error, c.error) << c.script;
    if (c.error == kSuccess)
      EXPECT_EQ(r.value.GetUTF8String(), c.value) << c.script;
    else
      EXPECT_NE(r.value.GetUTF8String().find(c.value), std::string::npos) << c.script << " -> " << r.value.GetUTF8String();
    EXPECT_EQ(r.line, c.line) << c.script;
  }
}

TEST_F(ScriptEngineTest, TheResponderStillAnswersAndEveryScriptIsRecorded) {
  HostScripts::SetResponder([](const std::string&) { return HostScripts::Result{kSuccess, PMString("answered")}; });
  EXPECT_EQ(Value("app.activeDocument.pages.length"), "answered");
  HostScripts::SetResponder(nullptr);
  EXPECT_EQ(Value("app.activeDocument.pages.length"), "1");
  EXPECT_EQ(HostScripts::RecordedScripts(),
            (std::vector<std::string>{"app.activeDocument.pages.length", "app.activeDocument.pages.length"}));
}

TEST_F(ScriptEngineTest, ReadsTheDocumentsPagesFramesAndLayers) {
  UIDRef second = UtilsBoss::Query<IDocumentCommands>()->New("Second.indd");
  InterfacePtr<IPageList>(InstantiateInterface<IPageList>(second))->InsertPage(1, 400, 300);
  const UID frame = HostLayout::CreateFrame(page_, PMRect(10, 20, 110, 70));
  InstantiateInterface<IPageItem>(UIDRef(db_, frame))->SetLayerName("Pictures");
  HostLayout::PlaceStory(page_, PMRect(0, 100, 200, 300), "Text", URI::FromFile(IDFile(MakeFile("story.txt"))));

  EXPECT_EQ(Value("app.documents.length + ',' + app.documents.count()"), "2,2");
  EXPECT_EQ(Value("app.documents.item(0).name + ',' + app.documents[1].name + ',' + app.documents.item(1).index"),
            "Layout.indd,Second.indd,1");
  EXPECT_EQ(Value("app.documents.item('Second.indd').pages.length"), "2");
  EXPECT_EQ(Value("app.activeDocument.name"), "Second.indd") << "the new document is in front";

  InterfacePtr<IDocumentList>(QueryDocumentList())->SetFrontDoc(doc_);
  EXPECT_EQ(Value("var p = app.activeDocument.pages[0]; p.rectangles.length + ',' + p.textFrames.length"), "1,1");
  EXPECT_EQ(Value("app.activeDocument.rectangles[0].geometricBounds.join(',')"), "20,10,70,110")
      << "top, left, bottom, right";
  EXPECT_EQ(Value("app.activeDocument.rectangles[0].parent.name"), "1");
  EXPECT_EQ(Value("app.activeDocument.textFrames[0].parentStory.contents"), "Text");
  EXPECT_EQ(Value("var names = []; var ls = app.activeDocument.layers;"
                  "for (var i = 0; i < ls.length; ++i) names.push(ls[i].name); names.join('|')"),
            "Layer 1|Pictures");
  EXPECT_EQ(Value("app.activeDocument.rectangles[0].itemLayer.name"), "Pictures");
  EXPECT_EQ(Value("app.hasOwnProperty('documents') + ',' + app.hasOwnProperty('wordsflow')"), "true,false");
}

TEST_F(ScriptEngineTest, WithoutADocumentTheActiveDocumentIsAnError) {
  ASSERT_EQ(UtilsBoss::Query<IDocumentCommands>()->Close(doc_, 0), kSuccess);
  EXPECT_EQ(Value("app.documents.length"), "0");
  const HostScripts::Result r = RunScript("app.activeDocument.name");
  EXPECT_EQ(r.error, kFailure);
  EXPECT_NE(r.value.GetUTF8String().find("No documents are open"), std::string::npos);
}

// The model's layer check, as it builds it.
std::string LayerCheck(const std::string& literal) {
  return " var oResult = \"false\"; var oLayer = app.activeDocument.layers.item(" + literal +
         "); if(oLayer.isValid) oResult = \"true\"; oResult;";
}

TEST_F(ScriptEngineTest, TheModelsLayerCheckAnswersFromTheDocumentsLayers) {
  const UID frame = HostLayout::CreateFrame(page_, PMRect(0, 0, 10, 10));
  InstantiateInterface<IPageItem>(UIDRef(db_, frame))->SetLayerName("Bob's \"text\"");
  EXPECT_EQ(Value(LayerCheck("\"Layer 1\"")), "true");
  EXPECT_EQ(Value(LayerCheck("\"Bob\\'s \\\"text\\\"\"")), "true") << "the model's escaped literal";
  EXPECT_EQ(Value(LayerCheck("\"Missing\"")), "false");
}

// The model's placement on a page, as it builds it.
std::string PlaceOnPage(int page, const std::string& path, const std::string& point, const std::string& layer,
                        const std::string& record) {
  std::string script = "var nPageItemCount = app.activeDocument.pages.length;var oResult = \"\";";
  script += "if (nPageItemCount > 0)oResult = app.activeDocument.pages[" + std::to_string(page) + "].place(File (";
  script += "'" + path + "')," + point;
  script += layer.empty() ? std::string(",\"\"") : ", app.activeDocument.layers.item(\"" + layer + "\")";
  script += std::string(",") + "false" + "," + "false";
  if (!record.empty()) script += "," + record;
  script += ");oResult;";
  return script;
}

TEST_F(ScriptEngineTest, TheModelsPlacementPutsARectangleWithTheFilesLinkOnThePage) {
  const std::string pdf = MakeFile("job 1.pdf");
  const HostScripts::Result r = RunScript(PlaceOnPage(0, pdf, "[36,72]", "", ""));
  ASSERT_EQ(r.error, kSuccess) << r.value.GetUTF8String();
  EXPECT_EQ(r.value.GetUTF8String(), "[object Rectangle]");
  const UIDList frames = Frames();
  ASSERT_EQ(frames.Length(), 1) << "the page now holds the rectangle";
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc_);
  const UIDList fed = links->GetLinksOfObject(frames[0]);
  ASSERT_EQ(fed.Length(), 1);
  EXPECT_EQ(InstantiateInterface<ILink>(UIDRef(db_, fed[0]))->GetResourcePath().GetUTF8String(), pdf);
  const PMRect bounds = InstantiateInterface<IGeometry>(frames.GetRef(0))->GetStrokeBoundingBox();
  EXPECT_EQ(bounds.Left(), 36.0);
  EXPECT_EQ(bounds.Top(), 72.0);

  // On a named layer, with the bounds of the properties record.
  const UID other = HostLayout::CreateFrame(page_, PMRect(0, 0, 10, 10));
  InstantiateInterface<IPageItem>(UIDRef(db_, other))->SetLayerName("Art");
  ASSERT_EQ(RunScript(PlaceOnPage(0, pdf, "[0,0]", "Art", "{geometricBounds:[5,6,7,8]}")).error, kSuccess);
  EXPECT_EQ(Value("var r = app.activeDocument.rectangles; var l = r[r.length - 1];"
                  "l.itemLayer.name + ' ' + l.geometricBounds.join(',') + ' ' + l.links[0].name"),
            "Art 5,6,7,8 job 1.pdf");

  const HostScripts::Result missing = RunScript(PlaceOnPage(0, pdf, "[0,0]", "Nowhere", ""));
  EXPECT_EQ(missing.error, kFailure) << "a layer the document lacks places nothing";
  EXPECT_EQ(Frames().Length(), 3);
}

TEST_F(ScriptEngineTest, PlacingIntoAFrameReplacesWhatItShows) {
  HostLayout::PlaceStory(page_, PMRect(0, 0, 100, 100), "Text", URI::FromFile(IDFile(MakeFile("story.txt"))));
  const std::string image = MakeFile("photo.jpg");
  HostScripts::SetScriptArg("path", image);
  EXPECT_EQ(Value("var f = app.activeDocument.textFrames[0]; f.place(File(app.scriptArgs.getValue('path')));"
                  "var r = app.activeDocument.rectangles[0]; r.links.length + ' ' + r.links[0].filePath"),
            "1 " + image);
  EXPECT_EQ(Value("app.activeDocument.textFrames.length"), "0");
}

// A script opens a document file, edits it and saves it: the file on disk
// holds the edit. A file that is missing or no document is an error, and
// nothing more is open after it.
TEST_F(ScriptEngineTest, AScriptOpensEditsAndSavesADocumentFile) {
  const fs::path file = documents_.path() / "quay.indd";
  qztest::WriteFile(file,
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<hostdocument format=\"2\" kind=\"layout\" name=\"quay.indd\" nextuid=\"7\" workspaceflag=\"0\">\n"
                    " <labels/>\n"
                    " <sections><section uid=\"2\" start=\"0\" name=\"\" prefix=\"\"/></sections>\n"
                    " <pages><page uid=\"3\" width=\"612\" height=\"792\"/></pages>\n"
                    " <stories/>\n"
                    " <items>\n"
                    "  <item uid=\"6\" page=\"3\" layer=\"Layer 1\" left=\"72\" top=\"72\" right=\"372\" "
                    "bottom=\"272\" content=\"0\" grey=\"200\"><labels/></item>\n"
                    " </items>\n"
                    " <links/>\n"
                    " <storylist/>\n"
                    "</hostdocument>\n");
  HostScripts::SetScriptArg("file", file.string());
  HostScripts::SetScriptArg("picture", MakeFile("harbour.png"));
  EXPECT_EQ(Value("var a = app.scriptArgs, d = app.open(new File(a.getValue('file')));"
                  "d.pages.item(0).place(new File(a.getValue('picture')), [100, 400]);"
                  "d.save(); d.name + ' ' + d.pages.item(0).rectangles.length"),
            "quay.indd 2");
  const std::string saved = qztest::ReadFile(file);
  EXPECT_NE(saved.find("harbour.png"), std::string::npos) << "the placed picture's link is in the file\n" << saved;
  EXPECT_NE(saved.find("left=\"100\" top=\"400\""), std::string::npos) << saved;

  InterfacePtr<IDocumentList> open = QueryDocumentList();
  const int32 before = open->GetDocCount();
  for (const std::string& bad : {(documents_.path() / "none.indd").string(), MakeFile("notes.txt")}) {
    SCOPED_TRACE(bad);
    HostScripts::SetScriptArg("file", bad);
    const HostScripts::Result r = RunScript("app.open(new File(app.scriptArgs.getValue('file')))");
    EXPECT_EQ(r.error, kFailure);
    EXPECT_NE(r.value.GetUTF8String().find("could not be opened"), std::string::npos) << r.value.GetUTF8String();
    EXPECT_EQ(open->GetDocCount(), before);
  }
}

// The link scripts of the script facade, as it builds them: the link's ID
// arrives as the argument "LinkID".
std::string LinkScript(const std::string& body) {
  return std::string("var strResult = \"\";try{") + "var oDocument = app.activeDocument;" +
         "var strLinkId =  app.scriptArgs.getValue('" + "LinkID" +
         "');var oLink = oDocument.links.itemByID (parseInt(strLinkId));" + body + "catch (oException){" +
         "strResult = oException;}" + "strResult;";
}

TEST_F(ScriptEngineTest, TheFacadesLinkScriptsReadTheDocumentsLinks) {
  UID storyLink, fileLink;
  const UID story = HostLayout::PlaceStory(page_, PMRect(0, 0, 100, 100), "Text",
                                           URI::FromFile(IDFile(MakeFile("story.docx"))), nullptr, &storyLink);
  HostLayout::PlaceFile(page_, PMRect(0, 0, 10, 10), URI::FromFile(IDFile(MakeFile("photo.jpg"))), &fileLink);
  const std::string modified = LinkScript("strResult = oLink.edited == true ? \"true\":\"false\";}");
  const std::string valid = LinkScript("var strType = oLink.parent.textFrames;strResult = \"true\";}");

  HostScripts::SetScriptArg("LinkID", std::to_string(storyLink.Get()));
  EXPECT_EQ(Value(modified), "false");
  InstantiateInterface<IStoryText>(UIDRef(db_, story))->SetText("Edited");
  EXPECT_EQ(Value(modified), "true") << "the story holds edits";
  EXPECT_EQ(Value(valid), "true");
  EXPECT_EQ(Value("app.activeDocument.links.itemByID(" + std::to_string(storyLink.Get()) + ").parent.textFrames.length"),
            "1");

  HostScripts::SetScriptArg("LinkID", std::to_string(fileLink.Get()));
  EXPECT_EQ(Value(modified), "false");
  EXPECT_EQ(Value("var l = app.activeDocument.links.itemByID(" + std::to_string(fileLink.Get()) +
                  "); l.name + ' ' + l.parent + ' ' + l.parent.parent.name"),
            "photo.jpg [object Rectangle] 1");

  HostScripts::SetScriptArg("LinkID", "999");
  const std::string answer = Value(modified);
  EXPECT_NE(answer.find("Object is invalid"), std::string::npos) << "the exception's text: " << answer;
  EXPECT_EQ(answer.find("true"), std::string::npos);
  EXPECT_EQ(Value("var strResult = app.hasOwnProperty (\"wordsflow\") ? 'true' : 'false';strResult;"), "false");
}

TEST_F(ScriptEngineTest, ArgumentsAreDataNeverCode) {
  const std::string names[] = {
      "Bob's layer",
      "back\\slash",
      "two\nlines",
      "'); app.injected = true; ('",
      "\"); app.injected = true; (\"",
      "end\\",
  };
  for (const std::string& name : names) {
    HostScripts::ClearScriptArgs();
    HostScripts::SetScriptArg("name", name);
    EXPECT_EQ(Value("app.scriptArgs.getValue('name')"), name);
    EXPECT_EQ(Value("app.scriptArgs.isDefined('name') + ',' + (typeof app.injected)"), "true,undefined");
    // A layer looked up by the argument: no such layer, and no error.
    EXPECT_EQ(RunScript("app.activeDocument.layers.item(app.scriptArgs.getValue('name')).isValid").value.GetUTF8String(),
              "false");
  }
  EXPECT_EQ(Value("app.scriptArgs.set('a', 'b'); app.scriptArgs.get('a')"), "b");
  EXPECT_EQ(HostScripts::GetScriptArg("a"), "b") << "the store is the host's";
  EXPECT_EQ(Value("app.scriptArgs.clear(); app.scriptArgs.isDefined('a') + ',' + app.scriptArgs.getValue('a')"),
            "false,");
}

// A command line can hand a script any bytes: the script reads text, never
// one of the engine's own symbols (which a leading 0x80 to 0xBF or 0xFF byte
// would make), with U+FFFD for each byte that is not UTF-8.
TEST_F(ScriptEngineTest, ArgumentsOfAnyBytesReachTheScriptAsText) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  const struct {
    std::string bytes;
    std::string read;
  } cases[] = {
      {"\xFFhidden", kReplacement + "hidden"},
      {"\x81\x81" "ca<|", kReplacement + kReplacement + "ca<|"},
      {"\x80global", kReplacement + "global"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    HostScripts::ClearScriptArgs();
    HostScripts::SetScriptArg("v", c.bytes);
    EXPECT_EQ(Value("var v = app.scriptArgs.getValue('v'); typeof v + ':' + v"), "string:" + c.read);
    EXPECT_EQ(Value("app.scriptArgs.isDefined('v') + ''"), "true");
  }
}

// The script threads of this process (named so by the engine), by their
// system IDs.
std::set<std::string> ScriptThreads() {
  std::set<std::string> ids;
  std::error_code error;
  for (fs::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error)) {
    std::ifstream comm(it->path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == "qz-script") ids.insert(it->path().filename().string());
  }
  return ids;
}

// Waits, up to a generous deadline, until none of the script threads that
// were not in `before` is left; true if none is.
bool NewScriptThreadsEnd(const std::set<std::string>& before) {
  const auto newOnes = [&] {
    const std::set<std::string> now = ScriptThreads();
    return std::count_if(now.begin(), now.end(), [&](const std::string& id) { return !before.count(id); });
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (newOnes() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return newOnes() == 0;
}

// A runaway answers the time-limit error, and its thread ends on its own
// whatever it loops on: one that never allocates nor calls the host, and one
// that catches or swallows the time-limit error and goes round again, must
// not go on spinning (or still be inside the host's code) for the rest of
// the process.
TEST_F(ScriptEngineTest, ARunawayScriptStopsAtItsTimeLimitAndItsThreadEnds) {
  HostScripts::SetTimeLimit(std::chrono::milliseconds(100));
  const char* runaways[] = {
      "var s = ''; for (;;) { s = s + 'x'; if (s.length > 64) s = ''; }",
      "for (;;) { app.documents.length; }",
      "var a = []; while (true) a.push({});",
      "({toString: function () { var s = ''; for (;;) { s = s + 'x'; if (s.length > 64) s = ''; } }})",
      "try { for (;;) app.documents.length; } catch (e) { 'caught'; }",
      // Neither allocating nor calling the host.
      "while (true) {}",
      "for (;;);",
      "var n = 0; do { n = (n + 1) % 7; } while (n >= 0);",
      // Catching or swallowing the time-limit error and going round again.
      "while (true) { try { for (;;); } catch (e) {} }",
      "for (;;) { try { for (;;); } finally { continue; } }",
      "for (;;) { try { app.documents.length; } catch (e) {} }",
      "for (;;) { try { app.documents.length; } finally { continue; } }",
      "var a = []; for (;;) { try { a.push({}); } finally { continue; } }",
      // Reached from inside a host call: the argument's own conversion.
      "app.scriptArgs.getValue({toString: function () { for (;;); }})",
  };
  for (const char* script : runaways) {
    SCOPED_TRACE(script);
    const std::set<std::string> before = ScriptThreads();
    const HostScripts::Result r = RunScript(script);
    EXPECT_EQ(r.error, kFailure);
    EXPECT_NE(r.value.GetUTF8String().find("time limit"), std::string::npos) << r.value.GetUTF8String();
    EXPECT_TRUE(NewScriptThreadsEnd(before)) << "the script thread still runs";
  }
  // Under the usual limit: a fresh engine's start alone may take a loaded
  // sanitizer build most of 100 ms.
  HostScripts::SetTimeLimit(std::chrono::milliseconds(10000));
  EXPECT_EQ(Value("1 + 1"), "2") << "the next script runs as usual";
}

// Runs the scripts of a scope on one kept engine, and lets it go after.
struct KeptEngine {
  KeptEngine() { HostScripts::SetEngineKept(true); }
  ~KeptEngine() { HostScripts::SetEngineKept(false); }
  KeptEngine(const KeptEngine&) = delete;
  KeptEngine& operator=(const KeptEngine&) = delete;
};

// A kept engine: the second run sees nothing the first defined, changed or
// was given, as on an engine of its own.
TEST_F(ScriptEngineTest, OnAKeptEngineASecondRunSeesNothingOfTheFirst) {
  const struct {
    const char* what;
    const char* first;
    const char* second;
    const char* seen;  // by the second
    int firstLimitMs;  // 0: the usual
  } cases[] = {
      {"globals", "var leftover = 1; this.other = 2; function fn() {} 1",
       "typeof leftover + typeof other + typeof fn", "undefinedundefinedundefined", 0},
      {"changed built-ins", "Array.prototype.join = function () { return 'changed'; }; Object.prototype.extra = 1; 1",
       "[1, 2].join('-') + typeof ({}).extra", "1-2undefined", 0},
      {"frozen built-ins", "Object.freeze(String.prototype); Object.preventExtensions(Math); 1",
       "Object.isFrozen(String.prototype) + ',' + Object.isExtensible(Math)", "false,true", 0},
      {"the object model", "app.name = 'changed'; app.scriptArgs.get = function () { return 'changed'; }; print = 1; 1",
       "app.name + app.scriptArgs.get('x') + typeof print", "qzhostfunction", 0},
      {"an argument a script set", "app.scriptArgs.set('left', 'x'); 1", "app.scriptArgs.isDefined('left') + ''",
       "false", 0},
      {"an argument the host gave", "app.scriptArgs.get('given')", "app.scriptArgs.isDefined('given') + ''", "false", 0},
      // A finalizer of the first run's garbage runs in the first run.
      {"a finalizer", "var o = {}; o.self = o; Duktape.fin(o, function () { app.scriptArgs.set('fin', 'ran'); }); o = null; 1",
       "Duktape.gc(); app.scriptArgs.isDefined('fin') + ''", "false", 0},
      // Far under the usual limit, far over the first run's: the run waits
      // on the clock, not on a count of steps, so it takes as long on a slow
      // or loaded machine (a counted loop ran past the usual limit under the
      // thread checker) and as long on a fast one.
      {"the time limit", "1", "var t = Date.now(); while (Date.now() - t < 200) {} 'waited'", "waited", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const KeptEngine kept;
    HostScripts::SetScriptArg("given", "yes");
    if (c.firstLimitMs > 0) HostScripts::SetTimeLimit(std::chrono::milliseconds(c.firstLimitMs));
    const HostScripts::Result first = RunScript(c.first);
    if (c.firstLimitMs == 0) {
      EXPECT_EQ(first.error, kSuccess) << first.value.GetUTF8String();
    }
    EXPECT_FALSE(HostScripts::HasScriptArg("given"));
    EXPECT_EQ(Value(c.second), c.seen);
  }
  EXPECT_EQ(Value("[1, 2].join('-') + typeof leftover"), "1-2undefined") << "and nothing on a fresh engine after";
}

// A kept engine is one script thread for its runs, which ends when the
// engine is let go; a run past its limit ends it too, and the next run gets
// a new one.
TEST_F(ScriptEngineTest, AKeptEngineIsOneThreadUntilLetGoOrARunPassesItsLimit) {
  const std::set<std::string> before = ScriptThreads();
  const auto newThreads = [&] {
    std::set<std::string> now;
    for (const std::string& id : ScriptThreads())
      if (!before.count(id)) now.insert(id);
    return now;
  };
  {
    const KeptEngine kept;
    EXPECT_EQ(Value("1 + 1"), "2");
    const std::set<std::string> first = newThreads();
    EXPECT_EQ(first.size(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Value("app.documents.length + ''"), "1");
    EXPECT_EQ(newThreads(), first) << "each run had a thread of its own";

    const char* runaways[] = {
        "while (true) {}",
        "for (;;) { try { app.documents.length; } catch (e) {} }",
        // A finalizer that never ends, run as the run's objects go.
        "var o = {}; o.self = o; Duktape.fin(o, function () { for (;;); }); o = null; 1",
    };
    for (const char* script : runaways) {
      SCOPED_TRACE(script);
      HostScripts::SetTimeLimit(std::chrono::milliseconds(100));
      const HostScripts::Result r = RunScript(script);
      EXPECT_EQ(r.error, kFailure);
      EXPECT_NE(r.value.GetUTF8String().find("time limit"), std::string::npos) << r.value.GetUTF8String();
      EXPECT_TRUE(NewScriptThreadsEnd(before)) << "the engine's thread still runs";
      EXPECT_EQ(Value("1 + 1"), "2") << "the next run gets a new engine";
    }
  }
  EXPECT_TRUE(NewScriptThreadsEnd(before)) << "the let-go engine's thread still runs";
}

TEST_F(ScriptEngineTest, AScriptFilePrintsAndNamesItsFileInErrors) {
  const fs::path file = documents_.path() / "print.js";
  qztest::WriteFile(file, "print('pages', app.activeDocument.pages.length);\nprint(app.scriptArgs.getValue('who'));\n'done';");
  HostScripts::SetScriptArg("who", "me");
  std::vector<std::string> printed;
  const HostScripts::Result r =
      HostScripts::RunScriptFile(file.string(), [&](const std::string& line) { printed.push_back(line); });
  EXPECT_EQ(r.error, kSuccess);
  EXPECT_EQ(r.value.GetUTF8String(), "done");
  EXPECT_EQ(printed, (std::vector<std::string>{"pages 1", "me"}));
  EXPECT_EQ(HostScripts::RunScriptFile((documents_.path() / "none.js").string(), nullptr).error, kFailure);
}

// qzhost --script runs a file with its arguments and exits non-zero, naming
// the line, on a script error.
struct Ran {
  int status;
  std::string out;
};
Ran RunHost(const std::string& args, const std::string& environment = std::string()) {
  Ran ran{-1, std::string()};
  FILE* pipe = popen((environment + std::string(QZ_QZHOST_PATH) + " --plugins " + QZ_EMPTY_DIR + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return ran;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) ran.out += buf;
  const int status = pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST_F(ScriptEngineTest, QzhostRunsAScriptFileWithArguments) {
  const fs::path ok = documents_.path() / "ok.js";
  qztest::WriteFile(ok, "print('hello ' + app.scriptArgs.getValue('name') + ' ' + app.documents.length);");
  Ran ran = RunHost("--script '" + ok.string() + "' \"name=O'Brien \\\\ x\"");
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_NE(ran.out.find("hello O'Brien \\ x 0\n"), std::string::npos) << ran.out;

  const fs::path bad = documents_.path() / "bad.js";
  qztest::WriteFile(bad, "print('first');\nvar x = 1;\nvar = ;\n");
  ran = RunHost("--script '" + bad.string() + "'");
  EXPECT_EQ(ran.status, 1) << ran.out;
  EXPECT_NE(ran.out.find("bad.js:3: SyntaxError"), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find("first"), std::string::npos) << "a script that does not compile does not run";

  const fs::path thrown = documents_.path() / "thrown.js";
  qztest::WriteFile(thrown, "print('first');\nthrow new Error('stop');\n");
  ran = RunHost("--script '" + thrown.string() + "'");
  EXPECT_EQ(ran.status, 1) << ran.out;
  EXPECT_NE(ran.out.find("first"), std::string::npos);
  EXPECT_NE(ran.out.find("thrown.js:2: Error: stop"), std::string::npos) << ran.out;

  const fs::path number = documents_.path() / "number.js";
  qztest::WriteFile(number, "print('first');\nthrow 42;\n");
  ran = RunHost("--script '" + number.string() + "'");
  EXPECT_EQ(ran.status, 1) << ran.out;
  EXPECT_NE(ran.out.find("number.js:2: 42"), std::string::npos) << ran.out;
}

TEST_F(ScriptEngineTest, QzhostStopsAnEmptyEndlessLoopAtTheTimeLimit) {
  const fs::path spin = documents_.path() / "spin.js";
  qztest::WriteFile(spin, "while (true) {}\n");
  const Ran ran = RunHost("--script '" + spin.string() + "'", "QZ_SCRIPT_TIME_LIMIT_MS=300 ");
  EXPECT_EQ(ran.status, 1) << ran.out;
  // Where the loop was when it was stopped is not known, and said so.
  EXPECT_NE(ran.out.find("spin.js:line unknown: Error: the script ran past its time limit of 300 ms"),
            std::string::npos)
      << ran.out;
}

}  // namespace
