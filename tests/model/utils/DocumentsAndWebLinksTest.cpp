// Weblink addresses and the local files they name, the client data of a new
// link, and whether an open document belongs to the session's tenant.
#include <gtest/gtest.h>

#include <string>

#include "CJobFileManager.h"
#include "CQZLinkTO.h"
#include "FileUtils.h"
#include "HostDesktop.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IQZMPrefData.h"
#include "IScriptLabel.h"
#include "ModelTestSupport.h"
#include "QZUIDialogRsrcIDs.h"
#include "TestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace {

using qztest::U8;

// Cases for the utilities facade's link and document helpers, each run with tenant "7" current.
// The link cases work on strings alone; the tenant and path cases open real documents in the
// session and save them, since their answers depend on where a document's file lies.
class DocumentsAndWebLinksTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(utils_);
    ASSERT_TRUE(prefs_);
    prefs_->SetTenantID("7");
  }
  // Empty arguments give the root of the work tree; the tenant case passes a tenant as the first
  // argument to get that tenant's folder.
  std::string WorkFolder() { return U8(CJobFileManager::GetWorkPath(PMString(), PMString())); }

  // Both are fetched while the fixture is constructed, before SetUp runs, so SetUp asserts them
  // before using either.
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
};

TEST_F(DocumentsAndWebLinksTest, WhatCountsAsAWeblink) {
  // The word has to stand at the very start, in lower case, with at most a slash before it.
  // "weblink" alone is enough, while "/Users/ann/weblink.jpg" merely contains it.
  const struct {
    const char* text;
    bool16 weblink;
  } cases[] = {
      {"weblink://12/a.jpg", kTrue}, {"/weblink/12/a.jpg", kTrue}, {"weblink", kTrue},
      {"Weblink://12/", kFalse},     {"x/weblink://12/", kFalse},  {"/Users/ann/weblink.jpg", kFalse},
      {"", kFalse},
  };
  for (const auto& c : cases) EXPECT_EQ(utils_->IsWebLink(c.text), c.weblink) << c.text;

  EXPECT_EQ(utils_->GetFileURI("weblink://12/a b.jpg").GetURI(), "weblink://12/a b.jpg") << "kept as it is";
  // A plain path, unlike a weblink, gains the file scheme and has its space percent-encoded.
  EXPECT_EQ(utils_->GetFileURI("/work/a b.indd").GetURI(), "file:///work/a%20b.indd");
}

TEST_F(DocumentsAndWebLinksTest, AWeblinkNamesAFileInItsJobsFolder) {
  const std::string work = WorkFolder();
  ASSERT_FALSE(work.empty());
  // The expected paths below are joined straight onto this folder, so it must end in a slash.
  ASSERT_EQ(work.back(), '/');
  const struct {
    const char* uri;
    std::string path;
  } cases[] = {
      {"weblink://12345/photo.jpg", work + "12345/photo.jpg"},
      {"weblink://12345\\photo.jpg", ""},  // a backslash in the authority is no job ID
      {"weblink://12/sub\\a.jpg", work + "12/sub/a.jpg"},
      {"weblink://12/sub/a.jpg", work + "12/sub/a.jpg"},
      {"weblink://12/a%20b.jpg", work + "12/a b.jpg"},
      {"weblink://12/", work + "12"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(utils_->GetLocalPathFromURI(URI(c.uri))), c.path) << c.uri;
}

// A document may carry any link URI: none of these may reach a file outside
// the work tree, so none maps to a path.
TEST_F(DocumentsAndWebLinksTest, HostileWeblinksNameNoFile) {
  // The dot segments come plain, percent-encoded and with backslashes, so a check on the raw text
  // alone would miss some. "./" is refused too, though it would stay inside the job's folder. The
  // others spoil the job ID: dots, nothing at all, or a colon after it.
  const char* hostile[] = {
      "weblink://12/../../../../etc/passwd",
      "weblink://12/%2e%2e/%2e%2e/secret",
      "weblink://12/..\\..\\secret",
      "weblink://12/./a.jpg",
      "weblink://../a.jpg",
      "weblink://%2e%2e/a.jpg",
      "weblink:///etc/passwd",
      "weblink://12:/a.jpg",
      "not a uri",
  };
  for (const char* uri : hostile) EXPECT_EQ(U8(utils_->GetLocalPathFromURI(URI(uri))), "") << uri;
}

TEST_F(DocumentsAndWebLinksTest, DocxNames) {
  // Only the last extension is replaced, so "report.v2.rtf" keeps its ".v2". The whole of
  // ".profile" counts as extension, which leaves the same bare ".docx" as an empty name.
  const struct {
    const char* name;
    const char* docx;
  } cases[] = {{"report.v2.rtf", "report.v2.docx"}, {"notes", "notes.docx"}, {".profile", ".docx"}, {"", ".docx"}};
  for (const auto& c : cases) EXPECT_EQ(U8(utils_->GetDocxFileName(c.name)), c.docx) << c.name;
}

TEST_F(DocumentsAndWebLinksTest, LinkInfoText) {
  // The asset ID is the job ID and file name joined by a slash. The first UID goes to link, the
  // second to parentid, and fileid is left empty.
  EXPECT_EQ(U8(utils_->BuildLinkInfoString("J1", "L-9", "a.jpg", kTrue, UID(12), UID(34))),
            "link:12,assetid:J1/a.jpg,parentid:34,linktoid:L-9,promise:true,fileid:");
  EXPECT_EQ(U8(utils_->BuildLinkInfoString("J1", "L-9", "a.jpg", kFalse, UID(0), UID(0))),
            "link:0,assetid:J1/a.jpg,parentid:0,linktoid:L-9,promise:false,fileid:");
}

// A file name is the user's: whatever it holds, it stays one value and adds
// no key.
TEST_F(DocumentsAndWebLinksTest, AFileNameCannotAddOrCutAnItemOfTheClientData) {
  // Commas separate items, colons end keys, and the percent sign has to survive as well:
  // "x%2Cy.jpg" must come back with its literal %2C, not with a comma. The last name imitates
  // whole items, yet promise must still read false and fileid empty.
  const char* names[] = {"a,linktoid:EVIL.jpg", "b:c.jpg", "100%.jpg", "x%2Cy.jpg", ",promise:true,fileid:F"};
  for (const char* name : names) {
    CQZLinkTO link;
    link.SetClientData(utils_->BuildLinkInfoString("J1", "L-9", name, kFalse, UID(12), UID(34)));
    EXPECT_EQ(U8(link.GetAssetId()), std::string("J1/") + name);
    EXPECT_EQ(U8(link.GetClientLinkToId()), "L-9") << name;
    EXPECT_EQ(U8(link.GetLinkToID()), "L-9") << name;
    EXPECT_EQ(U8(link.GetClientDataValue("promise")), "false") << name;
    EXPECT_EQ(U8(link.GetClientDataValue("fileid")), "") << name;
    EXPECT_EQ(U8(link.GetClientDataValue("link")), "12") << name;

    // Rebuilding writes the text anew from the values, so they must be escaped again, or a comma
    // in the name would split the item on the next reading.
    link.ReBuildClientData();
    EXPECT_EQ(U8(link.GetAssetId()), std::string("J1/") + name) << "rebuilt: " << name;
    EXPECT_EQ(U8(link.GetClientLinkToId()), "L-9") << "rebuilt: " << name;
  }

  // Data written before values were escaped read as they always did.
  CQZLinkTO old;
  old.SetClientData("link:5,assetid:J2/photo 1.jpg,parentid:6,linktoid:L-1,promise:false,fileid:F-3");
  EXPECT_EQ(U8(old.GetAssetId()), "J2/photo 1.jpg");
  EXPECT_EQ(U8(old.GetClientDataValue("fileid")), "F-3");
  old.ReBuildClientData();
  // The rebuilt text drops the fileid item, and the space in the name stays unescaped.
  EXPECT_EQ(U8(old.GetClientData()), "link:5,assetid:J2/photo 1.jpg,parentid:6,linktoid:L-1,promise:false");
}

// Tenant "7" is current; "5" the one the user switched away from.
TEST_F(DocumentsAndWebLinksTest, WhichDocumentsBelongToTheSessionsTenant) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
  ASSERT_TRUE(documents);
  ASSERT_TRUE(files);
  // A null label leaves the tag unset, while "" sets it empty; a null folder leaves the document
  // without a file. Rows sharing a folder save to the same path, as with doc9.indd three times in
  // each table.
  const auto open = [&](const char* label, const char* tenantFolder) {
    const UIDRef doc = documents->NewDoc("doc.indd");
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    if (label) labels->SetTag("com.corvash.quzara.tenantid", label);
    if (tenantFolder) {
      const PMString folder = CJobFileManager::GetWorkPath(tenantFolder, PMString()) + "J1";
      FileUtils::CreateFolderIfNeeded(IDFile(folder));
      EXPECT_EQ(files->SaveAs(doc, IDFile(folder + "/doc" + PMString(tenantFolder) + ".indd"), 0), kSuccess);
    }
    return doc;
  };

  const auto table = [&](const char* oldTenant) {
    // The previous tenant reaches the preferences through the session reply's oldTenantID.
    prefs_->SetSessionInfo(PMString(std::string("<ServerResponse><success>true</success><resultList><SessionInfoTO>"
                                                "<tenantID>7</tenantID><oldTenantID>") +
                                    oldTenant + "</oldTenantID></SessionInfoTO></resultList></ServerResponse>"));
    prefs_->SetTenantID("7");
    // A document without a file has an empty tenant folder, which matches
    // an empty previous tenant as an empty label does.
    const bool16 noPrevious = std::string(oldTenant).empty();
    // With "5" as previous tenant, label "8" in folder "5" matches through the folder. With none,
    // that row fails, but label "8" without a file matches, because its empty folder equals the
    // empty previous tenant.
    const struct {
      const char* label;
      const char* tenantFolder;
      bool16 matches;
    } cases[] = {
        {"7", nullptr, kTrue},
        {"5", nullptr, std::string(oldTenant) == "5" || noPrevious},
        {"8", nullptr, noPrevious},
        {"07", nullptr, noPrevious},  // compared exactly
        {"8", "7", kTrue},            // the tenant folder of its file speaks second
        {"8", "5", std::string(oldTenant) == "5"},
        {"8", "9", kFalse},
        {"", "9", noPrevious},
        {nullptr, "9", noPrevious},
    };
    for (const auto& c : cases)
      EXPECT_EQ(utils_->DoesDocumentMatchTenant(open(c.label, c.tenantFolder)), c.matches)
          << "label " << (c.label ? c.label : "none") << ", folder " << (c.tenantFolder ? c.tenantFolder : "none")
          << ", previous tenant \"" << oldTenant << "\"";
  };
  table("5");
  table("");
  // The previous tenant is still empty here, and even so an invalid document does not match as an
  // empty label would.
  EXPECT_FALSE(utils_->DoesDocumentMatchTenant(kInvalidUIDRef));
}

TEST_F(DocumentsAndWebLinksTest, OpenDocumentByPath) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
  const UIDRef doc = documents->NewDoc("a.indd");
  const PMString path = PMString(documents_.path().string().c_str()) + "/a.indd";
  ASSERT_EQ(files->SaveAs(doc, IDFile(path), 0), kSuccess);
  // The whole path has to agree: one character more finds nothing, and neither does an empty path.
  EXPECT_EQ(utils_->GetDocumentByPath(path), doc);
  EXPECT_EQ(utils_->GetDocumentByPath(path + "x"), kInvalidUIDRef);
  EXPECT_EQ(utils_->GetDocumentByPath(""), kInvalidUIDRef);
}

// Without the UI plug-in the document actions that need a user do nothing
// and say so.
TEST_F(DocumentsAndWebLinksTest, WithoutTheUIPlugInDocumentActionsFail) {
  UIDRef doc = kInvalidUIDRef;
  // Failure is the number 1 here, whereas the dialog calls below answer false.
  EXPECT_EQ(utils_->OpenFile(&doc, "/tmp/none.indd"), 1);
  EXPECT_FALSE(utils_->ShowAlert("t", "m", kQZUIDocTenantMismatchDialogRsrcID));
  EXPECT_FALSE(utils_->ShowDialog(kQZUIDocTenantMismatchDialogRsrcID));
  // The call's result is not looked at, so the host desktop's record of opened addresses shows
  // that nothing happened.
  utils_->OpenURL("https://example.invalid/");
  EXPECT_TRUE(HostDesktop::OpenedURLs().empty());
}

}  // namespace
