/*
 * Checks what exists during a host session and what goes away with it. ScopedHostSession starts a
 * session and ends it with its scope; the global session pointer and the utilities are reached
 * only in between. Within a session the workspace can be switched off and on, which affects both
 * direct queries and references to it.
 */
#include <gtest/gtest.h>

#include "HostIDs.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "HostWorkspace.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

namespace {

TEST(HostSession, NoSessionOutsideOne) {
  ASSERT_FALSE(HostSession::IsRunning());
  EXPECT_EQ(GetExecutionContextSession(), nullptr);
  EXPECT_EQ(UtilsBoss::QueryUtils(IID_ISUBJECT), nullptr);
  {
    // The inner block ends the session before the checks that follow it.
    ScopedHostSession session;
    EXPECT_TRUE(HostSession::IsRunning());
    EXPECT_NE(GetExecutionContextSession(), nullptr);
  }
  EXPECT_FALSE(HostSession::IsRunning());
  EXPECT_EQ(GetExecutionContextSession(), nullptr);
}

TEST(HostSession, WorkspaceCanBeSwitchedOff) {
  ScopedHostSession session;
  ISession* s = GetExecutionContextSession();
  ASSERT_NE(s, nullptr);
  {
    // Each block lets go of its workspace pointer before the switch is changed, so every query
    // starts afresh.
    InterfacePtr<IWorkspace> ws(s->QueryWorkspace());
    EXPECT_TRUE(ws);
  }
  HostSession::SetWorkspaceAvailable(false);
  {
    InterfacePtr<IWorkspace> ws(s->QueryWorkspace());
    EXPECT_FALSE(ws);
  }
  HostSession::SetWorkspaceAvailable(true);
  InterfacePtr<IWorkspace> ws(s->QueryWorkspace());
  ASSERT_TRUE(ws);
  InterfacePtr<ISubject> subject(ws, IID_ISUBJECT);
  EXPECT_TRUE(subject);
}

TEST(HostSession, NewSessionStartsWithWorkspace) {
  {
    ScopedHostSession session;
    // Leaves the switch off when this session ends; the next session must not inherit that.
    HostSession::SetWorkspaceAvailable(false);
  }
  ScopedHostSession session;
  InterfacePtr<IWorkspace> ws(GetExecutionContextSession()->QueryWorkspace());
  EXPECT_TRUE(ws);
}

// Commands on session-wide data name the workspace in their item list: the
// reference must lead back to the workspace, and the database holding it is
// no document that could be saved, changed or undone.
TEST(HostSession, TheWorkspaceIsTheRootOfTheApplicationsOwnDatabase) {
  ScopedHostSession session;
  InterfacePtr<IWorkspace> ws(GetExecutionContextSession()->QueryWorkspace());
  ASSERT_TRUE(ws);
  const UIDRef ref = GetWorkspaceUIDRef(ws.get());
  IDataBase* db = ref.GetDataBase();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(ref.GetUID(), db->GetRootUID());
  EXPECT_TRUE(db->IsValidUID(ref.GetUID()));
  EXPECT_EQ(db->GetClass(ref.GetUID()), kWorkspaceBoss);
  InterfacePtr<ISubject> viaRef = InstantiateInterface<ISubject>(ref, IID_ISUBJECT);
  InterfacePtr<ISubject> direct(ws, IID_ISUBJECT);
  ASSERT_TRUE(viaRef);
  // Equal pointers show that the reference leads to the very same live object and not to a second
  // workspace.
  EXPECT_EQ(viaRef.get(), direct.get());
  // The database neither grows nor shrinks: a new UID is refused with kInvalidUID, deleting the
  // root fails, and neither attempt marks it as modified.
  EXPECT_EQ(db->NewUID(kWorkspaceBoss), kInvalidUID);
  EXPECT_NE(db->DeleteUID(ref.GetUID()), kSuccess);
  EXPECT_TRUE(db->IsValidUID(ref.GetUID()));
  EXPECT_FALSE(db->IsModified());
  EXPECT_EQ(db->GetSysFile().GetPathString().GetUTF8String(), "");

  // Switched off, the workspace is out of reach through its reference too.
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_FALSE(db->IsValidUID(ref.GetUID()));
  EXPECT_FALSE(InstantiateInterface<ISubject>(ref, IID_ISUBJECT));
  // The old reference works again once the workspace is back, so callers may keep it across the
  // switch.
  HostSession::SetWorkspaceAvailable(true);
  EXPECT_TRUE(InstantiateInterface<ISubject>(ref, IID_ISUBJECT));
}

TEST(HostSession, UtilsOfAnUnknownInterfaceAreNull) {
  ScopedHostSession session;
  EXPECT_EQ(UtilsBoss::QueryUtils(PMIID(0x7F7F7F)), nullptr);
  // ISubject is a real interface, which the workspace carries, but it is not offered as a utility.
  EXPECT_FALSE(UtilsBoss::Query<ISubject>());
}

}  // namespace
