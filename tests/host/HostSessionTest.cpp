#include <gtest/gtest.h>

#include "HostIDs.h"
#include "HostSession.h"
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
    HostSession::SetWorkspaceAvailable(false);
  }
  ScopedHostSession session;
  InterfacePtr<IWorkspace> ws(GetExecutionContextSession()->QueryWorkspace());
  EXPECT_TRUE(ws);
}

TEST(HostSession, UtilsOfAnUnknownInterfaceAreNull) {
  ScopedHostSession session;
  EXPECT_EQ(UtilsBoss::QueryUtils(PMIID(0x7F7F7F)), nullptr);
  EXPECT_FALSE(UtilsBoss::Query<ISubject>());
}

}  // namespace
