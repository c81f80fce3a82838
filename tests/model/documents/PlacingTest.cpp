// Placing jobs into layouts: what a script caller is told when a placement is
// refused, the placement script handed to the host's runner, and texts from
// outside that must stay string literals inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostLayout.h"
#include "HostScriptProvider.h"
#include "HostScripts.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "ModelTestSupport.h"
#include "QZPlacing.h"

namespace {

// Answers the placement's questions as a case sets them and notes what the
// placement did, in order.
class FakeSupport : public QZPlacing::Support {
 public:
  // The defaults describe a job that can be placed, so a case sets just the answers it wants to
  // differ.
  bool deleted = false;
  bool acceptsFiles = true;
  bool assets = true;
  ErrorCode placeResult = kSuccess;
  // Downloads, placements and error codes are noted here, questions are not. An empty list
  // therefore means the placement had none of these effects. Scripts are recorded by the host
  // runner instead.
  std::vector<std::string> events;

  bool16 IsJobDeleted(const PMString&) override { return deleted ? kTrue : kFalse; }
  bool16 DoesJobAcceptFiles(const PMString&) override { return acceptsFiles ? kTrue : kFalse; }
  bool16 HasAssets(const PMString&) override { return assets ? kTrue : kFalse; }
  bool16 DownloadJob(const PMString& jobID) override {
    events.push_back("download " + jobID.GetUTF8String());
    return kTrue;
  }
  PMString GetLocalFile(const PMString&) override { return localFile; }
  PMString GetPromiseFile(const PMString&) override { return promiseFile; }
  // Notes the call as text, such as "place J1 @" followed by a frame's UID, with "place into" when
  // intoFrames is set. The result is the one the case chose, so a failure can be staged without a
  // host.
  ErrorCode Place(K2Vector<PMString>& jobIDs, UIDList& frames, bool16 intoFrames) override {
    std::string text = intoFrames ? "place into" : "place";
    for (const PMString& id : jobIDs) text += " " + id.GetUTF8String();
    for (int32 i = 0; i < frames.Length(); ++i) text += " @" + std::to_string(frames[i].Get());
    events.push_back(text);
    return placeResult;
  }
  void SetErrorCode(int32 code) override { events.push_back("code " + std::to_string(code)); }
  // Runs the script through the host runner, so the installed responder answers it and Scripts()
  // lists it. Objects are fetched on success alone; on an error `placed` stays as it was passed
  // in.
  ErrorCode RunPlacementScript(const PMString& script, K2Vector<IScript*>& placed) override {
    const HostScripts::Result result = HostScripts::RunJavaScript(script);
    if (result.error == kSuccess) result.data.GetObjectList(placed);
    return result.error;
  }

  // The two paths differ so that the finished script shows which file was chosen. The blank in
  // this one must arrive unchanged inside the quotes.
  PMString localFile{"/jobs/J1/a b.jpg"};
  PMString promiseFile{"/jobs/J1/promise.pdf"};
};

// Reads the JavaScript string literal that starts at `at`; its value, and
// through `end` the position after its closing quote (npos when it never
// closes). Knows the escapes the placement writes.
std::string ReadLiteral(const std::string& script, size_t at, size_t* end) {
  // The character at `at` is taken as the quote without a check, so callers must point exactly at
  // it. The other kind of quote counts as plain text inside the literal.
  const char quote = script.at(at);
  std::string value;
  for (size_t i = at + 1; i < script.size(); ++i) {
    const char c = script[i];
    if (c == quote) {
      *end = i + 1;
      return value;
    }
    if (c != '\\') {
      value += c;
      continue;
    }
    // Stepping past the backslash first keeps an escaped quote from being taken for the closing
    // one. A script that ends in a backslash makes at() throw.
    const char e = script.at(++i);
    if (e == 'n') value += '\n';
    else if (e == 'r') value += '\r';
    else if (e == 'x') value += static_cast<char>(std::stoi(script.substr(i + 1, 2), nullptr, 16)), i += 2;
    else value += e;
  }
  *end = std::string::npos;
  // An unclosed literal still returns the text read so far; only `end` tells the difference.
  return value;
}

class PlacingTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    docList_ = QueryDocumentList();
    ASSERT_TRUE(docList_);
    doc_ = docList_->NewDoc("Layout");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    // The page is inserted at index 1, which is why the expected scripts address pages[1].
    secondPage_ = pages->InsertPage(1, 612, 792);
    InstallLayers();
  }
  // The front document has a layer "Layer 1" and one named by quotes and
  // escapes, as a layer check by script tells; the runner starts with no
  // recordings.
  static void InstallLayers() {
    // Resetting comes first, so the number of scripts a case counts holds none from an earlier
    // case.
    HostScripts::Reset();
    HostScripts::SetResponder([](const std::string& script) {
      HostScripts::Result result;
      // A layer check gets "true" only for the two known layers. A placement script names the same
      // layer but lacks oLayer.isValid, so it gets an empty string. "No Such Layer" matches
      // neither literal and keeps the default result.
      if (script.find("layers.item(\"Layer 1\")") != std::string::npos ||
          script.find(kHostileLayerLiteral) != std::string::npos)
        result.value = script.find("oLayer.isValid") != std::string::npos ? PMString("true") : PMString();
      return result;
    });
  }
  void TearDown() override {
    HostScripts::Reset();
    while (docList_ && docList_->GetDocCount() > 0) docList_->CloseDoc(docList_->GetNthDoc(0));
  }

  // Places job J1 on the second page and returns just the error code; what was placed must be read
  // from the recorded scripts. The script objects handed back are released here.
  ErrorCode PlaceOnPage(const char* point, const char* layer, const char* properties) {
    K2Vector<IScript*> placed;
    const ErrorCode code = QZPlacing::PlaceJobWithScript(support_, placed, doc_.GetDataBase(), secondPage_, "J1", point,
                                                         layer, 1, 0, properties);
    for (IScript* o : placed) o->Release();
    return code;
  }
  std::vector<std::string> Scripts() const { return HostScripts::RecordedScripts(); }

  // The layer name of PathsAndLayerNamesStayStringLiterals after escaping: each quote and the
  // final backslash has a backslash in front. The two must change together, or the responder no
  // longer confirms that layer.
  static constexpr const char* kHostileLayerLiteral = "layers.item(\"Top \\\"\\\"); app.quit(); (\\\"\\\\\")";

  FakeSupport support_;
  InterfacePtr<IDocumentList> docList_;
  UIDRef doc_;
  UID secondPage_;
};

// Ends right after "File (", so the length of this text is the position of the path literal's
// opening quote.
constexpr const char* kPlaceScriptHead =
    "var nPageItemCount = app.activeDocument.pages.length;var oResult = \"\";if (nPageItemCount > 0)"
    "oResult = app.activeDocument.pages[1].place(File (";

}  // namespace

// The rows overlap on purpose to fix the order of the checks. The first job is deleted, lacks the
// layer and takes no files, yet reports 9996; the second has the last two faults and reports 9995.
TEST_F(PlacingTest, RefusalsRecordTheirCodeBeforeAnythingIsDownloadedOrRun) {
  struct Case {
    const char* name;
    bool deleted;
    const char* layer;
    bool acceptsFiles;
    const char* code;
    size_t scripts;  // the layer check, when it was asked
  } const cases[] = {
      {"deleted job", true, "No Such Layer", false, "code 9996", 0},
      {"missing layer", false, "No Such Layer", false, "code 9995", 1},
      {"job takes no files", false, "Layer 1", false, "code 9994", 1},
      {"no layer named, job takes no files", false, "", false, "code 9994", 0},
  };
  for (const Case& c : cases) {
    InstallLayers();
    support_ = FakeSupport();
    support_.deleted = c.deleted;
    support_.acceptsFiles = c.acceptsFiles;
    EXPECT_EQ(PlaceOnPage("(12,34)", c.layer, ""), kFailure) << c.name;
    // Comparing the whole list also proves that no download was noted beside the code.
    EXPECT_EQ(support_.events, std::vector<std::string>{c.code}) << c.name;
    EXPECT_EQ(Scripts().size(), c.scripts) << c.name << ": no placement script";
  }
}

TEST_F(PlacingTest, ThePlacementScriptIsTheHostsPlaceCallOnThePage) {
  // The point (12,34) becomes the list [12,34], and the record (name=>'Photo') becomes
  // {name:'Photo'}.
  ASSERT_EQ(PlaceOnPage("(12,34)", "Layer 1", "(name=>'Photo')"), kSuccess);
  EXPECT_EQ(support_.events, std::vector<std::string>{"download J1"});
  const std::vector<std::string> scripts = Scripts();
  // The layer check runs first, the placement second.
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0],
            " var oResult = \"false\"; var oLayer = app.activeDocument.layers.item(\"Layer 1\"); "
            "if(oLayer.isValid) oResult = \"true\"; oResult;");
  EXPECT_EQ(scripts[1], std::string(kPlaceScriptHead) +
                            "'/jobs/J1/a b.jpg'),[12,34], app.activeDocument.layers.item(\"Layer 1\"),true,false,"
                            "{name:'Photo'});oResult;");
}

TEST_F(PlacingTest, WithoutPointLayerOrPropertiesAndWithoutAFileOnTheServer) {
  // The job has no file on the server: its placeholder is placed, nothing
  // is downloaded and no layer is asked about.
  support_.assets = false;
  // Each omitted argument has its own form: no point gives [0,0], no layer gives an empty string
  // literal, and no properties drop the last argument altogether.
  ASSERT_EQ(PlaceOnPage("", "", ""), kSuccess);
  EXPECT_TRUE(support_.events.empty());
  ASSERT_EQ(Scripts().size(), 1u);
  EXPECT_EQ(Scripts()[0], std::string(kPlaceScriptHead) + "'/jobs/J1/promise.pdf'),[0,0],\"\",true,false);oResult;");
}

TEST_F(PlacingTest, TheRunnersErrorIsPassedOn) {
  // With no layer named there is no layer check, so the 42 can only come from the placement
  // script.
  HostScripts::SetResponder([](const std::string&) { return HostScripts::Result{ErrorCode(42), PMString()}; });
  EXPECT_EQ(PlaceOnPage("(1,2)", "", ""), ErrorCode(42));
}

TEST_F(PlacingTest, PathsAndLayerNamesStayStringLiterals) {
  // An apostrophe, a backslash and a line break could each end or break a single-quoted literal.
  const std::string path = "/jobs/J1/it's'); app.quit(); ('\\x\n.jpg";
  const std::string layer = "Top \"\"); app.quit(); (\"\\";
  support_.localFile = PMString(path);
  ASSERT_EQ(PlaceOnPage("(1,2)", layer.c_str(), ""), kSuccess);
  const std::vector<std::string> scripts = Scripts();
  ASSERT_EQ(scripts.size(), 2u);

  size_t end = 0;
  // "item(" has five characters, so this lands on the opening quote.
  const size_t layerAt = scripts[0].find("item(") + 5;
  EXPECT_EQ(ReadLiteral(scripts[0], layerAt, &end), layer);
  // The rest must be the unchanged template. Had a quote in the name closed the literal early, the
  // remainder would begin with part of the name.
  EXPECT_EQ(scripts[0].substr(end), "); if(oLayer.isValid) oResult = \"true\"; oResult;");

  const std::string& place = scripts[1];
  ASSERT_EQ(place.rfind(kPlaceScriptHead, 0), 0u);
  // The backslash is a separator of the other platform: it reaches the
  // script as "/".
  EXPECT_EQ(ReadLiteral(place, std::string(kPlaceScriptHead).size(), &end), "/jobs/J1/it's'); app.quit(); ('/x\n.jpg");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(place.substr(end, 30), "),[1,2], app.activeDocument.la");
  // The search starts behind the path literal, so nothing in the path can match; the 12 is the
  // length of "layers.item(".
  const size_t placeLayerAt = place.find("layers.item(", end) + 12;
  EXPECT_EQ(ReadLiteral(place, placeLayerAt, &end), layer);
  EXPECT_EQ(place.substr(end), "),true,false);oResult;");
}

TEST_F(PlacingTest, PointsAndPropertiesThatWouldRunAsCodeAreRefused) {
  // Each row is a point and a properties text, with one of them malformed. No layer is named, so
  // even a single recorded script would be the placement itself.
  const char* const hostile[][2] = {
      {"(1,2)); app.quit(", ""},
      {"(1,2)", "(name=>'a'); app.quit{"},
      {"(1,2)", "(name=>'a'}, app.documents[0].close{"},
      {"(1,2)", "(a=>app.doScript`x`)"},
      {"(1,2)", "(name=>'unterminated)"},
      {"(1,2)", "(a=>1) // comment"},
      // Only literals pass: no construction, no names, no comment openers.
      {"(new f,2)", ""},
      {"(1,2)", "(a=>new f)"},
      {"(1,2)", "(a=>1 <!-- rest)"},
      {"(1,<!--2)", ""},
      {"(1,2)", "(a=>app)"},
      {"(1,2)", "(a=>-x)"},
      {"(1,2)", "(a=>1+1)"},
      {"(1,2)", "(a=>[1,2][0])"},
      {"(1,2)", "(a=>{}.b)"},
      {"(1,2)", "(a=>'x' 'y')"},
      {"(1,2)", "(a=>1e)"},
      {"(1 2)", ""},
  };
  for (const auto& h : hostile) {
    InstallLayers();
    support_.events.clear();
    EXPECT_EQ(PlaceOnPage(h[0], "", h[1]), kFailure) << h[0] << " " << h[1];
    EXPECT_TRUE(Scripts().empty()) << h[0] << " " << h[1];
    EXPECT_TRUE(support_.events.empty()) << "refused before the download: " << h[0] << " " << h[1];
  }
  // Nested records, lists and quoted parentheses are records all the same.
  EXPECT_EQ(QZPlacing::ToScriptRecord("(a=>1, b=>[1,2], c=>(d=>'x;y'), e=>\"q\\\"\")").GetUTF8String(),
            "{a:1, b:[1,2], c:{d:'x;y'}, e:\"q\\\"\"}");
  // Every kind of literal, keys of every kind and blanks between them.
  EXPECT_EQ(QZPlacing::ToScriptRecord("( 'k 1'=>-1.5e3 , \"k2\"=>true, 3=>[ false, +.5, [] ], e=>{} )").GetUTF8String(),
            "{ 'k 1':-1.5e3 , \"k2\":true, 3:[ false, +.5, [] ], e:{} }");
}

TEST_F(PlacingTest, PlaceJobPassesThePlacementsFailureOn) {
  struct Case {
    const char* name;
    bool deleted;
    bool assets;
    ErrorCode placeResult;
    bool16 placed;
    std::vector<std::string> events;
  };
  // The UID is known only once the page exists, so the expected text is built here.
  const std::string frame = "@" + std::to_string(secondPage_.Get());
  const Case cases[] = {
      {"deleted", true, true, kSuccess, kFalse, {"code 9996"}},
      {"placed", false, true, kSuccess, kTrue, {"download J1", "place J1 " + frame}},
      {"placed from its placeholder", false, false, kSuccess, kTrue, {"place J1 " + frame}},
      {"placement failed", false, false, ErrorCode(7), kFalse, {"place J1 " + frame, "code 7"}},
  };
  for (const Case& c : cases) {
    support_ = FakeSupport();
    support_.deleted = c.deleted;
    support_.assets = c.assets;
    support_.placeResult = c.placeResult;
    // The page's UID reaches Place as the single frame, with intoFrames off. A failed placement
    // returns kFalse and also records its code, here 7.
    EXPECT_EQ(QZPlacing::PlaceJob(support_, "J1", doc_.GetDataBase(), secondPage_), c.placed) << c.name;
    EXPECT_EQ(support_.events, c.events) << c.name;
  }
}

TEST_F(PlacingTest, AStoryIsPlacedIntoItsFirstFrame) {
  const UIDRef page(doc_.GetDataBase(), secondPage_);
  UID frame = kInvalidUID;
  const UID story = HostLayout::PlaceStory(page, PMRect(0, 0, 100, 50), "Text", URI("file:///s.icml"), &frame);
  // The frame starts out invalid, so this catches a story placed without one before the
  // comparisons rely on it.
  ASSERT_NE(frame, kInvalidUID);
  EXPECT_EQ(QZPlacing::GetPlacementTarget(doc_.GetDataBase(), story), UIDRef(doc_.GetDataBase(), frame));
  // A UID that is already a frame is its own target, while a null database gives the invalid
  // reference.
  EXPECT_EQ(QZPlacing::GetPlacementTarget(doc_.GetDataBase(), frame), UIDRef(doc_.GetDataBase(), frame));
  EXPECT_EQ(QZPlacing::GetPlacementTarget(nullptr, frame), kInvalidUIDRef);
}

