// The model's script runs: arguments reach scripts as data whatever they
// hold, the link scripts answer from the host's links, and a Word-document
// update answers what its script answered.
#include <gtest/gtest.h>

#include "HostScripts.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "ILink.h"
#include "IPageList.h"
#include "ModelTestSupport.h"
#include "QZMScriptFacade.h"
#include "QZServices.h"
#include "UtilsBoss.h"

namespace {

using QZMScriptFacade::Args;

class ScriptFacadeTest : public qztest::SessionTest {};

Args OneArg(const char* name, const std::string& value) {
  Args args;
  args.push_back(KeyValuePair<PMString, PMString>(PMString::Verbatim(name), PMString::Verbatim(value)));
  return args;
}

TEST_F(ScriptFacadeTest, ArgumentsReachTheScriptAsTheyAre) {
  for (const std::string odd : {"it's", "back\\slash", "two\nlines", "'); app.quit(); ('"}) {
    EXPECT_EQ(QZMScriptFacade::RunScript(PMString::Verbatim("app.scriptArgs.getValue('v')"), OneArg("v", odd)).GetUTF8String(),
              odd);
  }
  // Each run starts from its own arguments only.
  QZMScriptFacade::RunScript(PMString::Verbatim("1"), Args());
  EXPECT_FALSE(HostScripts::HasScriptArg("v"));
  EXPECT_EQ(QZMScriptFacade::RunScript(PMString::Verbatim("var x = 1;"), Args()).GetUTF8String(), "");
  EXPECT_EQ(QZMScriptFacade::RunScript(IDFile((documents_ / "none.js").string()), Args()).GetUTF8String(), "");
}

TEST_F(ScriptFacadeTest, LinkScriptsAnswerFromTheActiveDocumentsLinks) {
  const UIDRef doc = UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
  EXPECT_EQ(QZMScriptFacade::RunScript(PMString::Verbatim("app.activeDocument.pages.item(0).place(new File('/tmp/p.jpg'))[0].links.item(0).id"),
                                       Args())
                .IsEmpty(),
            kFalse);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(doc.GetDataBase(), doc.GetDataBase()->GetRootUID()));
  ASSERT_TRUE(links && links->GetLinkCount() == 1);
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  InterfacePtr<IQZMScriptFacade> facade = QZServices::ScriptFacade();
  ASSERT_TRUE(docs && facade);
  EXPECT_FALSE(docs->IsLinkModfied(doc, PMString::Verbatim("p.jpg")));
  EXPECT_FALSE(docs->IsLinkModfied(doc, PMString::Verbatim("none.jpg")));
  EXPECT_FALSE(docs->IsLinkValid(doc, PMString::Verbatim("none.jpg")));
  EXPECT_TRUE(docs->IsLinkValid(doc, PMString::Verbatim("p.jpg")));
  // The facade names a link by its UID in decimal; anything else, or a UID
  // that is no link, answers false.
  const PMString linkID = PMString::Verbatim(std::to_string(links->GetNthLinkUID(0).Get()));
  EXPECT_TRUE(facade->IsValidLink(linkID));
  EXPECT_FALSE(facade->IsLinkModfied(linkID));
  for (const char* id : {"99999", "", "1x", "-1", "12345678901234567890"}) {
    EXPECT_FALSE(facade->IsValidLink(PMString::Verbatim(id))) << id;
    EXPECT_FALSE(facade->IsLinkModfied(PMString::Verbatim(id))) << id;
  }
  EXPECT_FALSE(facade->IsWordsFlowEnabled());
  // No Word-document plug-in and no such link: the update is not reported done.
  EXPECT_NE(facade->UpdateWordsFlowJob(PMString::Verbatim("p.jpg"), doc.GetDataBase(), doc.GetUID()), 1);
  EXPECT_NE(facade->UpdateWordsFlowJob(PMString::Verbatim("missing.docx"), doc.GetDataBase(), doc.GetUID()), 1);
}

TEST_F(ScriptFacadeTest, ThePlacementScriptHandsBackThePlacedItems) {
  UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
  std::vector<IScript*> placed;
  ASSERT_EQ(QZMScriptFacade::RunPlaceJobOnPageScript(
                PMString::Verbatim("app.activeDocument.pages[0].place(File('/tmp/a.jpg'),[0,0],\"\",false,false);"), placed),
            kSuccess);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->GetObjectType(), kPageItemObjectType);
  for (IScript* o : placed) o->Release();
  EXPECT_NE(QZMScriptFacade::RunPlaceJobOnPageScript(PMString::Verbatim("nope("), placed), kSuccess);
}

}  // namespace
