// The Word-document plug-in's stand-in: absent, its methods do not exist;
// installed, its calls are recorded and write the linked story out, unless a
// responder answers in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HostLayout.h"
#include "HostScripts.h"
#include "HostWordsFlow.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IPageList.h"
#include "IStory.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

// A link script as the model builds them: the link by the argument
// "LinkID", the export's file by the argument "FilePath".
std::string RunLinkScript(const std::string& body) {
  // The body runs inside the script's own try, so an exception thrown there comes back as the
  // result text. A body that neither throws nor sets strResult gives "", which the tests read as
  // success. LinkID arrives as text, hence the parseInt.
  const std::string script =
      "var strResult = \"\";try{var oDocument = app.activeDocument;"
      "var oLink = oDocument.links.itemByID (parseInt(app.scriptArgs.getValue('LinkID')));" +
      body + "}catch (oException){strResult = String(oException);}strResult;";
  const HostScripts::Result r = HostScripts::RunJavaScript(PMString::Verbatim(script));
  EXPECT_EQ(r.error, kSuccess) << r.value.GetUTF8String();
  return r.value.GetUTF8String();
}

const char kUpdate[] = "oLink.updateLinkedDocument();";
// Starts from the link but exports its parent, the object whose UID the recorded call carries.
const char kExport[] = "oLink.parent.exportWithWordsFlow('docx', new File(app.scriptArgs.getValue('FilePath')));";
const char kPresent[] = "strResult = app.hasOwnProperty('wordsflow') ? 'true' : 'false';";

class WordsFlowTest : public qztest::SessionTest {
 protected:
  // The document is made first, because the scripts look the link up in app.activeDocument. The
  // file starts with words that differ from the story's, so its content tells whether a call wrote
  // it.
  WordsFlowTest() {
    const UIDRef doc = UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
    const UIDRef page(doc.GetDataBase(), InstantiateInterface<IPageList>(doc)->GetNthPageUID(0));
    linked_ = documents_.path() / "Notes.docx";
    qztest::WriteFile(linked_, "old words");
    UID link;
    story_ = UIDRef(doc.GetDataBase(), HostLayout::PlaceStory(page, PMRect(0, 0, 100, 100), "New words",
                                                              URI::FromFile(IDFile(linked_.string())), nullptr, &link));
    HostScripts::SetScriptArg("LinkID", std::to_string(link.Get()));
    // Nothing creates a file here beforehand, so finding one means an export wrote it.
    exported_ = documents_.path() / "Notes export.docx";
    HostScripts::SetScriptArg("FilePath", exported_.string());
  }
  fs::path linked_;
  fs::path exported_;
  UIDRef story_;
};

TEST_F(WordsFlowTest, WithoutThePlugInItsMethodsAreMissingAndNothingIsWritten) {
  // Asking with hasOwnProperty raises nothing; calling a missing method throws, and the catch
  // turns that into the non-empty text checked next.
  EXPECT_EQ(RunLinkScript(kPresent), "false");
  EXPECT_NE(RunLinkScript(kUpdate), "") << "the script's error";
  EXPECT_NE(RunLinkScript(kExport), "");
  EXPECT_TRUE(HostWordsFlow::RecordedCalls().empty());
  EXPECT_EQ(qztest::ReadFile(linked_), "old words");
  EXPECT_FALSE(fs::exists(exported_));
}

TEST_F(WordsFlowTest, InstalledItWritesTheStoryToTheLinkedOrExportedFileAndRecordsTheCalls) {
  HostWordsFlow::SetInstalled(true);
  EXPECT_EQ(RunLinkScript(kPresent), "true");
  EXPECT_EQ(RunLinkScript(kUpdate), "");
  EXPECT_EQ(qztest::ReadFile(linked_), "New words");
  EXPECT_EQ(RunLinkScript(kExport), "");
  EXPECT_EQ(qztest::ReadFile(exported_), "New words") << "the path with its space arrives whole";

  // Three scripts ran, but asking for the property is no call of the plug-in, so two entries are
  // recorded, in the order they were made.
  const std::vector<HostWordsFlow::Call> calls = HostWordsFlow::RecordedCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "updateLinkedDocument");
  EXPECT_EQ(calls[0].path, linked_.string());
  EXPECT_EQ(calls[1].method, "exportWithWordsFlow");
  EXPECT_EQ(calls[1].format, "docx");
  EXPECT_EQ(calls[1].path, exported_.string());
  EXPECT_EQ(calls[1].object, static_cast<int32>(story_.GetUID().Get()));
}

TEST_F(WordsFlowTest, AResponderAnswersInsteadAndItsErrorReachesTheScript) {
  HostWordsFlow::SetInstalled(true);
  // An empty answer counts as success without a file being written. The text answered for the
  // export must come back through the script's catch, since kExport assigns nothing to strResult.
  HostWordsFlow::SetResponder([](const HostWordsFlow::Call& call) {
    return call.method == "exportWithWordsFlow" ? std::string("Error: the export was refused") : std::string();
  });
  EXPECT_EQ(RunLinkScript(kUpdate), "");
  EXPECT_EQ(qztest::ReadFile(linked_), "old words") << "the responder wrote nothing";
  EXPECT_NE(RunLinkScript(kExport).find("the export was refused"), std::string::npos);
  EXPECT_FALSE(fs::exists(exported_));
  // Calls are recorded even when a responder answers them.
  EXPECT_EQ(HostWordsFlow::RecordedCalls().size(), 2u);
}

}  // namespace
