// Arbitrary bytes as the server's configuration reply, read by the session's
// configuration store (IQZConfigurationData::ParseConfigurationData, which
// the log-in and the refresh call with the reply as received).
//
// Every look-up the panels and dialogs make is then asked for every profile,
// workflow and field the reply named, so the records and the walks between
// them (a profile's child profiles, a workflow's statuses) meet the bytes
// too. Reading is a replacement, not an addition: the same reply read again
// leaves the same store, and a reply that does not parse leaves it as it
// was. A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSession.h"
#include "IQZConfigurationData.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZWorkspaceData.h"

namespace {

using qzfuzz::Use;
void Use(const PMString& text) { Use(text.GetUTF8String()); }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "configreply_fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string U8(const PMString& text) { return text.GetUTF8String(); }

// What the store holds, as text: enough to tell two readings apart.
std::string Summary(const IQZConfigurationData& store) {
  std::string text;
  for (const CQZDNATO& profile : store.GetDNAList()) text += "p:" + U8(profile.GetDNA_ID()) + "\n";
  for (const CQZCustomMetaDataFieldTO& field : store.GetCustomMetaDataFields(IQZConfigurationData::kAllFields))
    text += "f:" + U8(field.GetID()) + "\n";
  for (const CQZWorkflowTO& workflow : store.GetWorkflowList()) {
    text += "w:" + U8(workflow.GetWorkflowID()) + "\n";
    text += "ws:" + std::to_string(workflow.GetWorkflowStatusList().size()) + "\n";
  }
  text += "s:" + std::to_string(store.GetStatusList().size()) + "\n";
  text += "t:" + std::to_string(store.GetTargetMediaList().size()) + "\n";
  text += "u:" + std::to_string(store.GetLatestUpdated()) + "\n";
  return text;
}

// The look-ups of the panels and dialogs, for each ID the reply named.
void AskEverything(IQZConfigurationData& store) {
  int budget = 64;
  for (const CQZDNATO& profile : store.GetDNAList()) {
    if (--budget < 0) break;
    const PMString id = profile.GetDNA_ID();
    Use(store.GetDNAInfo(id).GetDNA_ID());
    Use(store.GetChildProfileRefs(id));
    Use(store.GetProfilesForID(id));
    Use(store.GetAllowedChildProfiles(id));
    Use(store.GetCustomMetaDataFieldsForProfile(id, IQZConfigurationData::kVisibleFields));
    Use(store.GetCustomMetaDataFieldsForProfile(id, IQZConfigurationData::kHiddenFields));
    qzfuzz::gSink = qzfuzz::gSink + static_cast<size_t>(store.GetVornithComponentType(id)) +
                    static_cast<size_t>(store.IsVornithProfile(id)) + static_cast<size_t>(store.IsShowProfileOnTop(id)) +
                    static_cast<size_t>(store.IsVornithDocumentType(id));
    for (const CQZStatusTO& status : store.GetStatusList()) Use(store.GetStatusRef(id, status.GetID()).GetID());
  }
  for (const CQZWorkflowTO& workflow : store.GetWorkflowList()) Use(store.GetWorkflowStatusList(workflow.GetWorkflowID()));
  for (const CQZCustomMetaDataFieldTO& field : store.GetCustomMetaDataFields(IQZConfigurationData::kAllFields))
    Use(store.GetCustomMetaDataField(field.GetID()).GetID());
  Use(store.GetShowOnTopProfiles());
  Use(store.GetTenantInfo().GetName());
  Use(store.GetMimeType("a.indd"));
  Use(store.GetMimeType("a.txt"));
  qzfuzz::gSink = qzfuzz::gSink + static_cast<size_t>(store.CanCompress("a.xml"));
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-configreply-fuzzer");
  static IQZConfigurationData* store = [] {
    InterfacePtr<IQZConfigurationData> found = QueryWorkspaceData<IQZConfigurationData>();
    if (!found) Fail("no configuration store");
    return found.forget();  // held for the life of the process, like the session
  }();

  PMString reply{std::string(reinterpret_cast<const char*>(data), size)};
  reply.SetTranslatable(kFalse);

  store->ResetConfigurationData();
  const std::string empty = Summary(*store);
  store->ParseConfigurationData(reply);
  const std::string first = Summary(*store);
  AskEverything(*store);
  if (Summary(*store) != first) Fail("a look-up changed the store");
  store->ParseConfigurationData(reply);
  if (Summary(*store) != first) Fail("the same reply read twice gives another store:\n" + first + "--\n" + Summary(*store));
  // A reply that does not parse keeps what the store holds.
  store->ParseConfigurationData(PMString("<dnaList>"));
  if (Summary(*store) != first) Fail("a reply that does not parse changed the store");
  store->ResetConfigurationData();
  if (Summary(*store) != empty) Fail("a reset left something behind");
  return 0;
}
