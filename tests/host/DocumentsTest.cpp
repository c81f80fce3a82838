/*
 * Exercises the documents of a session: their order and front in the document list, the objects
 * made and deleted in a document's database, and what an old reference finds once its document or
 * session is gone. A UIDRef pairs a database with a UID, so the tests take a document's reference
 * from the list, make objects through its database and reach each one by asking for an interface
 * on such a pair. The fixture tests run within a session supplied by their base class, while the
 * last test opens its own in a scope to look at the state after its end. Counts of live bosses are
 * compared with one taken at the start of the same test.
 */
#include <gtest/gtest.h>

#include "ComponentModel.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "HostLayoutView.h"
#include "IScriptLabel.h"
#include "TestSupport.h"

namespace {

class DocumentsTest : public qztest::SessionTest {
 protected:
  // The ASSERT macros need a function returning void, so a missing list is only recorded as a
  // failure here and the null pointer still goes back to the test.
  InterfacePtr<IDocumentList> List() {
    InterfacePtr<IDocumentList> list = QueryDocumentList();
    EXPECT_TRUE(list) << "the session carries the document list";
    return list;
  }
  static PMString NameOf(const UIDRef& doc) {
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
    return document ? document->GetName() : PMString("<none>");
  }
};

TEST_F(DocumentsTest, OpenDocumentsKeepTheirOrderAndTheFrontFollowsOpeningAndClosing) {
  InterfacePtr<IDocumentList> list = List();
  EXPECT_EQ(list->GetDocCount(), 0);
  EXPECT_EQ(list->GetFrontDoc(), kInvalidUIDRef);
  EXPECT_EQ(list->GetNthDoc(0), kInvalidUIDRef);

  const UIDRef a = list->NewDoc("A.indd");
  const UIDRef b = list->NewDoc("B.indd");
  const UIDRef c = list->NewDoc("C.indd");
  // Stops the test here, because the database is dereferenced two lines further on.
  ASSERT_NE(a.GetDataBase(), nullptr);
  EXPECT_NE(a.GetDataBase(), b.GetDataBase()) << "each document has its own database";
  EXPECT_EQ(a.GetUID(), a.GetDataBase()->GetRootUID());
  EXPECT_EQ(list->GetDocCount(), 3);
  EXPECT_EQ(NameOf(list->GetNthDoc(0)).GetUTF8String(), "A.indd");
  EXPECT_EQ(list->GetNthDoc(2), c);
  // With three documents the valid indexes are 0 to 2, so -1 and 3 are the nearest ones outside on
  // either side.
  EXPECT_EQ(list->GetNthDoc(-1), kInvalidUIDRef);
  EXPECT_EQ(list->GetNthDoc(3), kInvalidUIDRef);
  EXPECT_EQ(list->GetFrontDoc(), c) << "a new document opens in front";

  // From here the front is no longer the newest document. The list A, B, C becomes A, C when b
  // closes with a still in front, then C alone when a, the front itself, closes.
  EXPECT_EQ(list->SetFrontDoc(a), kSuccess);
  EXPECT_EQ(list->GetFrontDoc(), a);
  EXPECT_EQ(list->CloseDoc(b), kSuccess);
  EXPECT_EQ(list->GetFrontDoc(), a) << "closing a document behind leaves the front as it is";
  EXPECT_EQ(list->CloseDoc(a), kSuccess);
  EXPECT_EQ(list->GetFrontDoc(), c) << "the most recently opened remaining document comes to front";
  EXPECT_EQ(list->GetDocCount(), 1);

  EXPECT_EQ(list->CloseDoc(a), kFailure) << "a closed document is no longer open";
  // The database is that of an open document, but 99 is not its root UID: both halves of the
  // reference have to match.
  EXPECT_EQ(list->SetFrontDoc(UIDRef(c.GetDataBase(), UID(99))), kFailure) << "not the root of an open document";
  EXPECT_EQ(list->CloseDoc(kInvalidUIDRef), kFailure);
  EXPECT_EQ(list->CloseDoc(c), kSuccess);
  EXPECT_EQ(list->GetFrontDoc(), kInvalidUIDRef);
}

TEST_F(DocumentsTest, ObjectsAreMadeByClassAndCarryTheirOwnLabels) {
  InterfacePtr<IDocumentList> list = List();
  const UIDRef doc = list->NewDoc("Layout.indd");
  IDataBase* db = doc.GetDataBase();

  const UID fileLink = db->NewUID(kPlacedFileLinkBoss);
  const UID storyLink = db->NewUID(kPlacedStoryLinkBoss);
  const UID frame = db->NewUID(kPageItemBoss);
  EXPECT_EQ(db->NewUID(ClassID(0x7E0001)), kInvalidUID) << "an unknown class makes no object";
  EXPECT_NE(fileLink, storyLink);

  // The document's own root stands in the table beside the objects made in it, so labels are
  // checked on both.
  const struct {
    UID uid;
    ClassID cls;
  } objects[] = {{doc.GetUID(), kDocBoss}, {fileLink, kPlacedFileLinkBoss}, {storyLink, kPlacedStoryLinkBoss},
                 {frame, kPageItemBoss}};
  for (const auto& o : objects) {
    EXPECT_TRUE(db->IsValidUID(o.uid)) << o.uid.Get();
    EXPECT_EQ(db->GetClass(o.uid), o.cls) << o.uid.Get();
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(db, o.uid));
    ASSERT_TRUE(label) << "every object here is labelled: " << o.uid.Get();
    EXPECT_EQ(label->GetTag("com.corvash.quzara.jobid").GetUTF8String(), "") << "an unset key reads empty";
    // The value is built from the UID, so an object with UID 5 would get "J5". As no two values
    // are alike, labels kept in one shared place would show up in the second loop, which runs only
    // after all are set.
    label->SetTag("com.corvash.quzara.jobid", PMString("J") + PMString(std::to_string(o.uid.Get())));
  }
  // Each object kept its own value, and the key is compared with case.
  for (const auto& o : objects) {
    // The interface is asked for afresh, so the value has to live with the object and not with the
    // pointer used in the first loop.
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(db, o.uid));
    EXPECT_EQ(label->GetTag("com.corvash.quzara.jobid").GetUTF8String(), "J" + std::to_string(o.uid.Get()));
    EXPECT_EQ(label->GetTag("com.corvash.quzara.JobID").GetUTF8String(), "");
  }

  // The object exists, but its class offers no IDocument: a query can fail for the interface as
  // well as for the UID.
  EXPECT_FALSE(InstantiateInterface<IDocument>(UIDRef(db, fileLink))) << "a link is no document";
  EXPECT_FALSE(db->IsValidUID(UID(0)));
  EXPECT_EQ(db->GetClass(UID(4711)), kInvalidClass);
  EXPECT_FALSE(InstantiateInterface<IScriptLabel>(UIDRef(db, UID(4711))));
  EXPECT_FALSE(InstantiateInterface<IScriptLabel>(UIDRef(nullptr, fileLink))) << "no database, no object";

  EXPECT_EQ(db->DeleteUID(storyLink), kSuccess);
  EXPECT_FALSE(db->IsValidUID(storyLink));
  EXPECT_EQ(db->DeleteUID(storyLink), kFailure);
  EXPECT_EQ(db->DeleteUID(doc.GetUID()), kFailure) << "the document stays at the root";
  // The deleted link was made before the frame, so its number lies below the frame's. If the three
  // objects had 10, 11 and 12, the gap at 11 stays empty and the next UID is above 12.
  const UID next = db->NewUID(kPlacedStoryLinkBoss);
  EXPECT_NE(next, storyLink) << "a deleted UID is not handed out again";
  EXPECT_GT(next.Get(), frame.Get());
}

TEST_F(DocumentsTest, ClosingADocumentReleasesItsObjects) {
  InterfacePtr<IDocumentList> list = List();
  // Taken before the document opens, so that whatever the session itself keeps alive drops out of
  // the sums below.
  const int before = HostDiagnostics::LiveBossCount();
  const UIDRef doc = list->NewDoc("Closing.indd");
  doc.GetDataBase()->NewUID(kPlacedFileLinkBoss);
  doc.GetDataBase()->NewUID(kPageItemBoss);
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before + 5) << "the document, its first section and page, two objects";

  // This pointer is a reference of its own, so it carries the document object past the close while
  // the other four bosses go.
  InterfacePtr<IDocument> held = InstantiateInterface<IDocument>(doc);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->GetDocDataBase(), doc.GetDataBase());
  ASSERT_EQ(list->CloseDoc(doc), kSuccess);
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before + 1) << "only the document still held is alive";
  EXPECT_EQ(held->GetDocDataBase(), nullptr) << "a closed document has no database";
  EXPECT_EQ(held->GetName().GetUTF8String(), "Closing.indd");
  // The last reference has to go before the final count, or the document would still be in it.
  held.reset();
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);
}

// What kept a document's reference past its close (a paint of its view, an
// observer, an idle task, an adornment) finds nothing there: every call on
// the closed database answers "no object", never memory of the document
// gone, also once other documents open after it.
TEST_F(DocumentsTest, AReferenceKeptPastTheCloseResolvesToNothing) {
  InterfacePtr<IDocumentList> list = List();
  const UIDRef doc = list->NewDoc("Closing.indd");
  // The calls after the close go through this same pointer, so the database object must still be
  // there to answer them.
  IDataBase* db = doc.GetDataBase();
  const UIDRef frame(db, db->NewUID(kPageItemBoss));
  // Shows that the reference resolves while the document is open, so the empty answers below come
  // from the close.
  ASSERT_TRUE(InstantiateInterface<IGeometry>(frame));
  ASSERT_EQ(list->CloseDoc(doc), kSuccess);
  // Documents opened after it take memory of their own: none of them
  // answers for the closed one's references.
  std::vector<UIDRef> later;
  for (int i = 0; i < 8; ++i) later.push_back(list->NewDoc("Later.indd"));
  // A reference is matched by its database pointer. If a later document took over this address,
  // the old reference could resolve to that document's objects.
  for (const UIDRef& other : later) EXPECT_NE(other.GetDataBase(), db);

  for (const UIDRef& kept : {doc, frame}) {
    SCOPED_TRACE(kept.GetUID().Get());
    EXPECT_FALSE(InstantiateInterface<IDocument>(kept));
    EXPECT_FALSE(InstantiateInterface<IGeometry>(kept));
    EXPECT_FALSE(db->IsValidUID(kept.GetUID()));
    EXPECT_EQ(db->GetClass(kept.GetUID()), kInvalidClass);
    EXPECT_EQ(db->DeleteUID(kept.GetUID()), kFailure);
  }
  EXPECT_EQ(db->NewUID(kPageItemBoss), kInvalidUID) << "nothing is made in a closed document";
  // The call returns nothing to check, so its lack of effect is read back on the next line.
  db->SetModified(kTrue);
  EXPECT_FALSE(db->IsModified());
  EXPECT_TRUE(db->GetSysFile().IsEmpty());
  EXPECT_FALSE(HostLayoutView::HasView(doc)) << "the view of a closed document draws nothing";
  EXPECT_EQ(list->CloseDoc(doc), kFailure);
  // The calls made on the closed database have not touched the documents opened after it.
  for (const UIDRef& other : later) EXPECT_EQ(NameOf(other).GetUTF8String(), "Later.indd");
}

TEST(DocumentsSessionTest, TheSessionsEndClosesItsDocuments) {
  const int before = HostDiagnostics::LiveBossCount();
  // Declared outside the block so that the reference outlives the session it came from.
  UIDRef kept;
  {
    ScopedHostSession session;
    InterfacePtr<IDocumentList> list = QueryDocumentList();
    ASSERT_TRUE(list);
    // Neither document is closed by hand, so only the end of the session can bring the count back
    // to where it began.
    list->NewDoc("A").GetDataBase()->NewUID(kPlacedFileLinkBoss);
    kept = list->NewDoc("B");
  }
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);
  EXPECT_FALSE(InstantiateInterface<IDocument>(kept)) << "a document of the ended session resolves to nothing";
  EXPECT_FALSE(QueryDocumentList()) << "no session, no documents";
}

}  // namespace
