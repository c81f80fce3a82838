// The script provider's frame: dispatch, failures mapped to script codes,
// validators that answer before anything is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "HostScriptProvider.h"
#include "ModelTestSupport.h"
#include "QZMScriptIDs.h"
#include "QZMScriptProvider.h"

namespace {

using namespace qzscript;
using qztest::LoggedInTest;

// A provider whose handlers throw the given text, to see how the dispatch
// answers for them.
class ThrowingProvider : public QZMScriptProvider {
 public:
  // Taken by value and moved, so a case may pass a literal; the text is later given out unchanged
  // as the exception's what().
  explicit ThrowingProvider(std::string text) : fText(std::move(text)) {}

 protected:
  // Stands in for a handler that fails partway: qzEf throws, and other IDs go on to the base
  // class. The test enters through HandleMethod, so the catching and mapping under test are the
  // base provider's own.
  ErrorCode Dispatch(ScriptID method, IScriptRequestData* request, IScript* target) override {
    if (method == ID("qzEf")) throw std::runtime_error(fText);
    return QZMScriptProvider::Dispatch(method, request, target);
  }

 private:
  std::string fText;
};

// Uses the session fixture, not the logged-in one: the qzEf call in a later test counts on nobody
// being logged in.
class ScriptProviderTest : public qztest::SessionTest {};

TEST_F(ScriptProviderTest, AnExceptionBecomesTheCodeItsServerReplyMapsTo) {
  // The texts go from a full server reply, through a reply with a code and no message, to plain
  // text with no code in it. The last has nothing to map, so it must end as kFailure.
  struct Case {
    const char* text;
    ErrorCode code;
  } cases[] = {
      {"<response><errCode>5006</errCode><errMsg>exists</errMsg></response>", kTargetJobAlreadyExistsError},
      {"<response><errCode>100</errCode></response>", kLostConnectionError},
      {"connection reset by peer", kFailure},
  };
  for (const Case& c : cases) {
    // A new provider and request for each case, so return data left by one failure cannot be
    // counted in the next.
    ThrowingProvider provider(c.text);
    HostScripting::Request request;
    IScript* app = HostScripting::QueryApplicationObject();
    // The result is compared before the application object is released, because the call still
    // uses it as its target.
    EXPECT_EQ(provider.HandleMethod(ID("qzEf"), &request, app), c.code) << c.text;
    app->Release();
    EXPECT_TRUE(request.GetReturnData().empty());
    // The record is reset: the next mapping without a failure is the generic one.
    EXPECT_EQ(QZMScriptProvider::GetErrorResponse(), kFailure);
  }
}

TEST_F(ScriptProviderTest, AnUnknownIDIsLeftToTheBaseProvider) {
  QZMScriptProvider provider;
  HostScripting::Request request;
  // The null target does no harm here, since the ID is refused as unknown.
  EXPECT_EQ(provider.HandleMethod(ID("qzZZ"), &request, nullptr), kScriptErrorUnknownID);
  // The registered provider answers the engine's calls by ID too.
  IScript* app = HostScripting::QueryApplicationObject();
  // The request of the refused call is used again on purpose: finding exactly one return value
  // afterwards also shows that the unknown ID added none.
  EXPECT_EQ(HostScripting::CallMethod(ID("qzEf"), &request, app), kSuccess);
  app->Release();
  ASSERT_EQ(request.GetReturnData().size(), 1u);
  // Starts as true, so the false expected below must have been written by GetBoolean and cannot be
  // the initial value.
  bool16 loggedIn = kTrue;
  EXPECT_EQ(request.GetReturnData()[0].GetBoolean(loggedIn), kSuccess);
  EXPECT_FALSE(loggedIn);
}

// The recorded code is state shared through the utils object, and reading it consumes it. With
// 5006 recorded, the first reading gives kTargetJobAlreadyExistsError and the second kFailure.
// Several codes may share one answer, as 100 and 9998 do, and a code without a mapping, such as
// -1, falls back to kFailure.
TEST_F(ScriptProviderTest, RecordedServerCodesMapToScriptCodesOnce) {
  InterfacePtr<IQZUtils> utils = qztest::Utils();
  struct Case {
    int32 recorded;
    ErrorCode code;
  } cases[] = {{100, kLostConnectionError},     {9998, kLostConnectionError}, {1001, kPathNotFoundError},
               {2028, kRevisionFileNotFoundError}, {5002, kTenantOutOfStorageError}, {5006, kTargetJobAlreadyExistsError},
               {9994, kServerCode9994Error},     {9995, kServerCode9995Error}, {9996, kServerCode9996Error},
               {9997, kRunOutOfDiskError},       {9999, kJobIsContainerOnlyError}, {0x1A4F1F, kRecordedScriptError},
               {0x1A4F1C, kFailure},             {-1, kFailure}};
  for (const Case& c : cases) {
    // Recorded anew for each case, because the two readings below leave nothing behind for the
    // next.
    utils->SetErrorCode(c.recorded);
    EXPECT_EQ(QZMScriptProvider::GetErrorResponse(), c.code) << c.recorded;
    EXPECT_EQ(QZMScriptProvider::GetErrorResponse(), kFailure) << "a second reading without a failure";
  }
}

// An empty string is a meaningful answer here: it marks a code for which the provider has no text
// of its own.
TEST_F(ScriptProviderTest, ErrorStringsNameTheFailure) {
  QZMScriptProvider provider;
  EXPECT_FALSE(provider.GetErrorString(kFilterError).IsEmpty());
  EXPECT_FALSE(provider.GetErrorString(kTargetJobAlreadyExistsError).IsEmpty());
  EXPECT_TRUE(provider.GetErrorString(kFailure).IsEmpty()) << "the host's own text for codes outside the range";
}

// Zip and unzip checks run on real folders before anything is written.
TEST_F(ScriptProviderTest, ZipAndUnzipChecksAnswerInOrder) {
  qztest::TempDir dir;
  std::filesystem::create_directories(dir / "empty");
  std::filesystem::create_directories(dir / "full");
  qztest::WriteFile(dir / "full" / "a.txt", "a");
  const PMString missing(PMString::Verbatim((dir / "missing").string()));
  const PMString empty(PMString::Verbatim((dir / "empty").string()));
  const PMString full(PMString::Verbatim((dir / "full").string()));
  struct Case {
    // Each row passes the checks that come before the one it names: target exists, source exists,
    // source holds something. Despite its name, kTargetFolderIsEmptyError is about the source:
    // {empty, full} gives it, while an empty target in {full, empty} is accepted.
    PMString folder, target;
    ErrorCode code;
  } zips[] = {
      {missing, missing, kTargetPathNotFoundError},  // the target first, even when both are missing
      {missing, full, kFolderNotFoundError},
      {empty, full, kTargetFolderIsEmptyError},
      {full, empty, kSuccess},
  };
  for (const Case& c : zips)
    EXPECT_EQ(QZMScriptProvider::CanProcessZipFolder(c.folder, c.target), c.code) << c.folder.GetUTF8String();
  // Just one of the two paths is missing in each unzip case, so these lines do not settle which is
  // checked first. The second passes a plain text file, so a missing folder is reported without
  // the archive's content being judged.
  EXPECT_EQ(QZMScriptProvider::CanProcessUnZip(IDFile((dir / "none.zip").string()), full), kFileNotFoundError);
  EXPECT_EQ(QZMScriptProvider::CanProcessUnZip(IDFile((dir / "full" / "a.txt").string()), missing), kFolderNotFoundError);
}

TEST_F(ScriptProviderTest, ValuesOfScriptLists) {
  auto text = [](const char* t) {
    ScriptData d;
    d.SetPMString(PMString::Verbatim(t));
    return d;
  };
  // Empty entries are dropped along with their separator: "a", "", "b" gives "a,b" and not "a,,b".
  EXPECT_EQ(QZMScriptProvider::JoinStringList({text("a"), text(""), text("b")}).GetUTF8String(), "a,b");
  EXPECT_EQ(QZMScriptProvider::JoinStringList({}).GetUTF8String(), "");
  PMString out;
  // The key must match exactly, letter case included: a small t in "toolbox" or a numeric prefix
  // is enough to be refused. The return value is the status; the message goes to the out
  // parameter.
  EXPECT_EQ(QZMScriptProvider::GetToolboxMessageKey(PMString::Verbatim("qztoolboxNoDocOpen"), out), kToolboxNoDocumentError);
  EXPECT_EQ(QZMScriptProvider::GetToolboxMessageKey(PMString::Verbatim("0x1a4f00qzToolboxNoDocOpen"), out),
            kToolboxNoDocumentError);
  EXPECT_EQ(QZMScriptProvider::GetToolboxMessageKey(PMString::Verbatim("qzToolboxNoDocOpen"), out), kSuccess);
  ScriptData number, flag;
  number.SetInt32(3);
  flag.SetBoolean(kTrue);
  EXPECT_FALSE(QZMScriptProvider::IsTextOrEmptyObjectValue(number));
  EXPECT_FALSE(QZMScriptProvider::IsTextOrEmptyObjectValue(flag));
  EXPECT_TRUE(QZMScriptProvider::IsTextOrEmptyObjectValue(text("Layer 1")));
  ScriptData layer;
  IScript* object = new IScript(kLayerObjectType, UIDRef());
  object->SetName(PMString::Verbatim("Art"));
  layer.SetObject(object);
  // Gives up the creator's reference. The name is still read through the layer value below, so
  // that value has to keep the object alive by itself.
  object->Release();
  EXPECT_FALSE(QZMScriptProvider::IsTextOrEmptyObjectValue(layer));
  EXPECT_EQ(QZMScriptProvider::GetReferencedObjectName(layer).GetUTF8String(), "Art");
}

// Creation, revision and check-in checks against the model: a missing file
// is refused before any profile, path or server question.
class ScriptValidatorTest : public LoggedInTest {
 protected:
  void SetUp() override { LogInToNewServer(); }
};

TEST_F(ScriptValidatorTest, AMissingFileIsRefusedBeforeAnythingIsAsked) {
  const IDFile missing((documents_ / "missing.indd").string());
  // Drops the requests the log-in made; otherwise the check for an empty record at the end would
  // fail.
  server_->ClearRequests();
  // The profile name is wrong as well, so getting the file error shows which check comes first.
  EXPECT_EQ(QZMScriptProvider::CanProcessCreateJobWithFile(missing, PMString("/"), PMString("no such")), kFileNotFoundError);
  EXPECT_EQ(QZMScriptProvider::CanProcessCreateChildJobWithFile(missing, PMString("1"), PMString("x")), kFileNotFoundError);
  EXPECT_EQ(QZMScriptProvider::CanProcessCreateRevision(missing), kFileNotFoundError);
  // An IDFile with no path means that no file was given, which is allowed, unlike a path that
  // leads nowhere.
  EXPECT_EQ(QZMScriptProvider::CanProcessCreateRevision(IDFile()), kSuccess);
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(ScriptValidatorTest, ProfileNamesThatMeanNoneNeedNoProfile) {
  // "none" is taken in more than one letter case, and the empty name counts as no profile too. Any
  // other name has to exist, as the last check shows.
  for (const char* none : {"none", "NULL", "None", ""})
    EXPECT_EQ(QZMScriptProvider::CanProcessCreateJob(IDFile(), PMString("/"), PMString(none)), kSuccess) << none;
  EXPECT_EQ(QZMScriptProvider::CanProcessCreateJob(IDFile(), PMString("/"), PMString("No Such Profile")),
            kNoSuchProfileError);
}

TEST_F(ScriptValidatorTest, CheckInOfAJobNotCheckedOutIsRefusedFirst) {
  qzserver::StoredJob job;
  job.id = "77";
  job.name = "Seventy-seven";
  server_->Jobs().Put(job);
  // The other arguments are bad too, including a file that does not exist, so a different code
  // here would mean that the checks had changed order.
  EXPECT_EQ(QZMScriptProvider::CanProcessCheckin(PMString("77"), IDFile(std::string("/no/such/file")), PMString("Nope"),
                                                 PMString("nobody"), kFalse, PMString("zzz")),
            kJobNotCheckedOutError);
}

TEST_F(ScriptValidatorTest, AssigneesAreLookedUpByKind) {
  qzserver::StoredJob job;
  job.id = "78";
  job.name = "Seventy-eight";
  server_->Jobs().Put(job);
  PMString id;
  // The flag picks the kind looked up and with it the error: kTrue searches groups, kFalse users.
  // The job exists in both calls, so the failure can only come from the assignee's name.
  EXPECT_EQ(QZMScriptProvider::GetAssigneeID(PMString("78"), PMString("No Such Group"), kTrue, id),
            kAssigneeGroupNotFoundError);
  EXPECT_EQ(QZMScriptProvider::GetAssigneeID(PMString("78"), PMString("No Such User"), kFalse, id),
            kAssigneeUserNotFoundError);
}

}  // namespace
