// Which link of a duplicated layout each of its job's link records takes:
// by link-to ID, by the asset ID of the link's path or of its path before
// conversion, or as the promise of the record's job; each link once, the
// earliest a record matches first, unmanaged links never.
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "HostAlerts.h"
#include "QZDocumentSignals.h"
#include "QZDuplicatedLinks.h"
#include "QZUIDialogRsrcIDs.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;

class DuplicatedLinksTest : public StoryJobTest {
 protected:
  struct LinkSpec {
    const char* name;
    std::string path;
    std::vector<std::pair<const char*, std::string>> labels;
  };

  UIDList MakeLinks(const UIDRef& doc, const std::vector<LinkSpec>& specs) {
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(doc);
    UIDList links(db);
    for (const LinkSpec& spec : specs) {
      const UID link = manager->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(spec.path)), db->NewUID(kPageItemBoss));
      links.Append(link);
      for (const auto& [key, value] : spec.labels)
        InstantiateInterface<IScriptLabel>(UIDRef(db, link))->SetTag(key, PMString(value.c_str()));
      names_[link.Get()] = spec.name;
    }
    return links;
  }

  std::string NameOf(const UIDRef& link) { return link.GetDataBase() ? names_[link.GetUID().Get()] : "none"; }

  std::map<uint32, std::string> names_;
};

TEST_F(DuplicatedLinksTest, EachRecordTakesTheEarliestLinkItMatchesAndNoLinkTwice) {
  const std::string work = U8(CJobFileManager::GetWorkPath(PMString(), PMString()));
  ASSERT_FALSE(work.empty());
  const char* jobID = "com.corvash.quzara.jobid";
  const UIDRef doc = documents_list_->NewDoc("Duplicated.indd");
  const UIDList links = MakeLinks(
      doc, {
               {"unmanaged", "/old/J2/b.jpg", {}},
               {"by link-to ID", "/old/J1/a.jpg", {{jobID, "J1"}, {"com.corvash.quzara.linktoid", "LT1"}}},
               {"first b", "/old/J2/b.jpg", {{jobID, "J2"}}},
               {"second b", "/else/J2/b.jpg", {{jobID, "J2"}}},
               {"converted", "/local/x.jpg", {{jobID, "J3"}, {"com.corvash.quzara.originalLinkPath", "/old/J3/c.jpg"}}},
               {"promise of J4", (fs::path(work) / "J4" / "p.jpg").string(), {{jobID, "J4"}, {"com.corvash.quzara.ispromise", "true"}}},
               {"promise elsewhere", (fs::path(work) / "J6" / "p.jpg").string(), {{jobID, "J5"}, {"com.corvash.quzara.ispromise", "true"}}},
           });
  QZDuplicatedLinks::LinkMatcher matcher(doc, links);
  const struct {
    const char* assetID;
    const char* linkToID;
    const char* expected;
  } records[] = {
      {"J9/none.jpg", "LT1", "by link-to ID"},
      {"J2/b.jpg", "", "first b"},
      {"J2/b.jpg", "", "second b"},
      {"J2/b.jpg", "", "none"},
      {"J3/c.jpg", "", "converted"},
      // A promise stands only for its own job, not for whatever record
      // comes first.
      {"J8/q.jpg", "", "none"},
      {"J4/q.jpg", "", "promise of J4"},
      {"J5/p.jpg", "", "none"},
      {"", "", "none"},
  };
  for (const auto& record : records) {
    SCOPED_TRACE(std::string(record.assetID) + " " + record.linkToID);
    EXPECT_EQ(NameOf(matcher.Take(PMString(record.assetID), PMString(record.linkToID))), record.expected);
  }
  const UIDList remaining = matcher.Remaining();
  std::vector<std::string> left;
  for (int32 i = 0; i < remaining.Length(); ++i) left.push_back(NameOf(remaining.GetRef(i)));
  EXPECT_EQ(left, (std::vector<std::string>{"unmanaged", "promise elsewhere"}));
}

// The link-to ID and the asset rules compete on the document's order: the
// earlier link wins whichever rule it matched by.
TEST_F(DuplicatedLinksTest, TheEarlierLinkWinsWhicheverRuleItMatches) {
  const char* jobID = "com.corvash.quzara.jobid";
  const UIDRef doc = documents_list_->NewDoc("Order.indd");
  const UIDList links = MakeLinks(doc, {
                                           {"by path", "/old/J2/b.jpg", {{jobID, "J2"}}},
                                           {"by id", "/old/J7/z.jpg", {{jobID, "J7"}, {"com.corvash.quzara.linktoid", "LT7"}}},
                                       });
  QZDuplicatedLinks::LinkMatcher matcher(doc, links);
  EXPECT_EQ(NameOf(matcher.Take(PMString("J2/b.jpg"), PMString("LT7"))), "by path");
  EXPECT_EQ(NameOf(matcher.Take(PMString("J2/b.jpg"), PMString("LT7"))), "by id");
}

// The links a relinking left unmatched are offered to be cut loose only when
// one of them is managed; once the user agrees, every link of the list
// loses its job labels.
TEST_F(DuplicatedLinksTest, UnmatchedLinksLeaveTheWorkflowWhenTheUserAgrees) {
  HostStrings::AddTranslation("0x1a4f00kQZMRelinkFailureMsgKey", "Not relinked:");
  const char* jobID = "com.corvash.quzara.jobid";
  const struct {
    const char* what;
    bool managed;
    int32 button;  // 0 Yes, 1 No
    bool asked;
    bool cleared;
  } rows[] = {
      {"managed links, the user agrees", true, 0, true, true},
      {"managed links, the user declines", true, 1, true, false},
      {"unmanaged links only", false, 0, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    HostAlerts::Reset();
    HostAlerts::QueueAnswer(HostAlerts::Answer{row.button, std::nullopt});
    const UIDRef doc = documents_list_->NewDoc("Unmatched.indd");
    std::vector<std::pair<const char*, std::string>> managed = {{"com.corvash.quzara.linktoid", "LT1"}};
    if (row.managed) managed.push_back({jobID, "J1"});
    const UIDList links = MakeLinks(doc, {{"a", "/old/J1/a.jpg", managed},
                                          {"b", "/old/J2/b.jpg", {{"com.corvash.quzara.linktoid", "LT2"}}}});

    QZDocumentSignals::HandleRelinkFailureLinks(PMString("23CQZMHostDocumentAdapter"), doc, links);

    const auto shown = HostAlerts::GetRecord();
    ASSERT_EQ(shown.size(), row.asked ? 1u : 0u);
    if (row.asked) {
      EXPECT_EQ(shown[0].dialogID, kQZUIRelinkFailureDialogRsrcID);
      EXPECT_NE(U8(shown[0].message).find("Not relinked:\n\na.jpg"), std::string::npos) << U8(shown[0].message);
    }
    for (int32 i = 0; i < links.Length(); ++i) {
      const std::string linkToID =
          U8(InstantiateInterface<IScriptLabel>(links.GetRef(i))->GetTag("com.corvash.quzara.linktoid"));
      EXPECT_EQ(linkToID.empty(), row.cleared) << i;
    }
    documents_list_->CloseDoc(doc);
  }
  HostAlerts::Reset();
}

}  // namespace
