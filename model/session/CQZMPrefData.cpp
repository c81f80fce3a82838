/*
 * Keeps the state of a login session and answers the model's questions about it. The constructor
 * reads the persistent fields from a small binary file, and their setters write the whole record
 * back at once. A session info reply passes through SetSessionInfo, which fills the session record
 * that the permission and role queries read, swaps the host's user name and sets the clock
 * difference. ClearSessionData hands the host name back and empties the login fields. The region
 * list is downloaded separately and serves the look-ups between label, domain and region name.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "IQZJobsModel.h"
#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "CQZRegionInfo.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostUserName.h"
#include "IIDXMLDOMNode.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZExternalHost.h"
#include "QZServices.h"
#include "QZWorkspaceFiles.h"

namespace {

std::filesystem::path PersistentFile() { return QZWorkspaceFiles::PathOf("QuzaraModelPrefData.dat"); }

// The host string's stream form: byte count, then the UTF-8 bytes.
void WriteString(std::ostream& out, const PMString& text) {
  const std::string bytes = text.GetUTF8String();
  // The count is of UTF-8 bytes, not characters, and goes out as four bytes in the machine's own
  // byte order: "abc" takes 4 + 3 = 7 bytes.
  const uint32_t length = static_cast<uint32_t>(bytes.size());
  out.write(reinterpret_cast<const char*>(&length), sizeof length);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool ReadString(std::istream& in, PMString& text) {
  uint32_t length = 0;
  // The length is checked before the buffer is made, so a damaged count cannot ask for more than
  // 1,048,576 bytes. The caller's text changes only once all bytes have been read.
  if (!in.read(reinterpret_cast<char*>(&length), sizeof length) || length > (1u << 20)) return false;
  std::string bytes(length, '\0');
  if (!in.read(bytes.data(), length)) return false;
  text = PMString(bytes);
  return true;
}

}  // namespace

// The session-wide store of who is logged in where. The four persistent
// fields are written to the workspace's file whenever one changes, so a
// crash loses nothing the user chose; the rest lives for the session.
class CQZMPrefData : public CPMUnknown<IQZMPrefData> {
 public:
  explicit CQZMPrefData(IPMUnknown* boss) : CPMUnknown<IQZMPrefData>(boss) {
    ReadPersistent();
    // The log's time difference is kept outside this object, so it is set to zero here and again
    // in the destructor; otherwise a value from an earlier store would live on.
    SetModelLogTimeDifference(0);
  }
  ~CQZMPrefData() override { SetModelLogTimeDifference(0); }

  void CacheRegionList() override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return;
    // Fetched with a plain GET of its own: the external host gets no
    // correlation stamp carrying the user's and tenant's IDs.
    std::error_code error;
    // The error_code form reports a missing temporary folder without throwing; the regions then
    // stay as they were.
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return;
    // This object's address in the name keeps two stores alive in the same process from writing to
    // one file.
    const std::filesystem::path file = folder / ("qz-regions-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".xml");
    const int32 result = utils->DownloadFile(QZExternalHost::GetRegionListURL(), PMString(file.string()));
    std::string bytes;
    // The block closes the stream before the file is removed below, since Windows does not
    // normally delete a file that is still open.
    if (result == 0) {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Removed after a failed download too, as a partial file may be left; a failure to remove it
    // is ignored.
    std::filesystem::remove(file, error);
    // A failed download returns before the list is touched, so regions read earlier stay usable.
    if (result != 0) return;
    PMString text(bytes);
    text.SetTranslatable(kFalse);
    CQZRegionInfo::ReadList(text, &fRegions);
  }

  bool16 CanAccessReadOnly(const PMString& id) const override { return fSessionInfo.CanAccessReadOnly(id); }
  bool16 CanEditMetadata(const PMString& id) const override { return fSessionInfo.CanEditMetadata(id); }
  bool16 CanChangeAssignment(const PMString& id) const override { return fSessionInfo.CanChangeAssignment(id); }
  bool16 CanChangeProfile(const PMString& id) const override { return fSessionInfo.CanChangeProfile(id); }
  bool16 CanChangeStatus(const PMString& id) const override { return fSessionInfo.CanChangeStatus(id); }
  bool16 CanCheckOut(const PMString& id) const override { return fSessionInfo.CanCheckOut(id); }
  bool16 CanDuplicate(const PMString& id) const override { return fSessionInfo.CanDuplicate(id); }
  bool16 CanMarkForDeletion(const PMString& id) const override { return fSessionInfo.CanMarkForDeletion(id); }
  bool16 CanMove(const PMString& id) const override { return fSessionInfo.CanMove(id); }
  bool16 CanRestoreVersion(const PMString& id) const override { return fSessionInfo.CanRestoreVersion(id); }
  bool16 HasJobOverrideRole() const override { return fSessionInfo.HasRole("ROLE_JOB_OVERRIDE"); }
  bool16 CanAccessJobsForOtherUsers() const override {
    return fSessionInfo.HasRole("ROLE_CAN_ACCESS_JOBS_FOR_OTHER_USERS");
  }
  bool16 CanViewPreview(const PMString& id) const override { return fSessionInfo.CanViewPreview(id); }

  // The four persistent fields are left alone and nothing is written to disk, so the server, user
  // name, region and saved-login flag are still there for the next login.
  void ClearSessionData() override {
    fSessionID.clear();
    fTenantName.clear();
    fTenantID.clear();
    fPassword.clear();
    // Only a name this session replaced is handed back: with nothing saved
    // the host keeps the name it has.
    if (fHasSavedHostUserName) HostUserName::Set(fSavedHostUserName);
    fSavedHostUserName.clear();
    // Dropping the flag lets the next SetSessionInfo save the host's name afresh; a second call of
    // this method before that leaves the host's name alone.
    fHasSavedHostUserName = false;
    ClearTenantList();
    fRegions.clear();
    fLoginType = 0;
    fToken.clear();
  }

  void ClearTenantList() override { fTenantList.clear(); }

  void SetSessionInfo(const PMString& reply) override {
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
    // A reply that does not parse, or has no SessionInfoTO element, changes nothing: the earlier
    // session record, host name and time difference remain.
    if (!document) return;
    IIDXMLDOMNode* node = CQZMXmlUtils::GetNodeByName("SessionInfoTO", document.get());
    if (node) {
      // The record must be replaced first, because the host name, the time difference and the
      // tenant fields below are all taken from it.
      fSessionInfo = CQZSessionInfoTO(node);
      // The user's own name is kept only when this session has not yet
      // replaced it: a refresh would otherwise save the session's name and
      // logout would never give the user's back.
      if (!fHasSavedHostUserName) {
        fSavedHostUserName = HostUserName::Get();
        fHasSavedHostUserName = true;
      }
      HostUserName::Set(fSessionInfo.GetUserName());
      const int64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
      // Local time minus server time, in milliseconds: with 10,000 here and 7,000 on the server
      // the difference is 3,000, so a positive value means this machine's clock is ahead.
      ApplyTimeDifference(now - fSessionInfo.GetServerTime());
      SetTenantName(fSessionInfo.GetTenantName());
      SetTenantID(fSessionInfo.GetTenantID());
    }
  }

  PMString GetSessionID() const override { return fSessionID; }
  PMString GetServerURL() const override { return fServerURL; }
  K2Vector<PMString> GetUserRoles() const override { return fSessionInfo.GetRoles(); }

  // The order of the tests sets the precedence. The freelancer role wins over everything; admin is
  // answered only without the web client role, so a user with both counts as a web client. A user
  // with none of the three roles also gets the web client answer.
  PMString GetClientType() const override {
    const bool freelancer = fSessionInfo.HasRole("ROLE_WEB_CLIENT_FREELANCER");
    const bool admin = fSessionInfo.HasRole("ROLE_CAN_ACCESS_ADMIN");
    if (freelancer) return "ROLE_WEB_CLIENT_FREELANCER";
    if (admin && !fSessionInfo.HasRole("ROLE_CAN_ACCESS_WEB_CLIENT")) return "ROLE_CAN_ACCESS_ADMIN";
    return "ROLE_CAN_ACCESS_WEB_CLIENT";
  }

  int32 GetLoginType() const override { return fLoginType; }
  // The look-ups over fRegions share one pattern: the first entry that matches wins, and an empty
  // string means no match, which is also the answer before a region list has been read.
  PMString GetDomain(const PMString& label) const override {
    for (const auto& r : fRegions)
      if (r.GetLabel() == label) return r.GetDomain();
    return PMString();
  }
  bool16 GetDontNotifyUser() const override { return fSessionInfo.IsDontNotifyUser(); }
  PMString GetOldTenantID() const override { return fSessionInfo.GetOldTenantID(); }
  PMString GetPassword() const override { return fPassword; }
  PMString GetTenantID() const override { return fTenantID; }
  // The reverse of GetDomain: takes a domain and gives the label shown by GetRegions, whereas
  // GetRegionNameForDomain gives the region name for the same domain.
  PMString GetRegion(const PMString& domain) const override {
    for (const auto& r : fRegions)
      if (r.GetDomain() == domain) return r.GetLabel();
    return PMString();
  }
  PMString GetRegionByName(const PMString& regionName) const override {
    for (const auto& r : fRegions)
      if (r.GetRegionName() == regionName) return r.GetLabel();
    return PMString();
  }
  PMString GetRegionName() const override { return fRegionName; }
  PMString GetRegionNameForDomain(const PMString& domain) const override {
    for (const auto& r : fRegions)
      if (r.GetDomain() == domain) return r.GetRegionName();
    return PMString();
  }
  K2Vector<PMString> GetRegions() const override {
    K2Vector<PMString> labels;
    for (const auto& r : fRegions) labels.push_back(r.GetLabel());
    return labels;
  }
  bool16 GetSavedLoginFlag() const override { return fSavedLoginFlag; }
  // The pointer comes without an added reference, so a caller that keeps it beyond the next
  // SetScriptJobsModel needs one of its own.
  IQZJobsModel* GetScriptJobsModel() const override { return fScriptJobsModel.get(); }
  CQZSessionInfoTO GetSessionInfo() const override { return fSessionInfo; }
  PMString GetSessionUserName() const override { return fSessionInfo.GetUserName(); }
  PMString GetStoredToken() const override { return fToken; }
  PMString GetSessionTenantID() const override { return fSessionInfo.GetTenantID(); }
  TenantList GetTenantList() const override { return fTenantList; }
  PMString GetSessionTenantName() const override { return fSessionInfo.GetTenantName(); }
  int64 GetTimeDifference() const override { return fTimeDifference; }
  PMString GetUserID() const override { return fSessionInfo.GetUserID(); }
  PMString GetUsername() const override { return fUserName; }

  // The product address counts even while the region list is empty; any other server is recognised
  // only after CacheRegionList, and only if its URL equals a listed domain.
  bool16 IsRegionServer() const override {
    if (fServerURL == QZExternalHost::GetProductAddress()) return kTrue;
    for (const auto& r : fRegions)
      if (r.GetDomain() == fServerURL) return kTrue;
    return kFalse;
  }
  // Type 2 marks a SAML login; ClearSessionData sets the type to 0, so the answer is false after
  // it.
  bool16 IsSAMLLogin() const override { return fLoginType == 2; }

  void SetSessionID(const PMString& v) override { fSessionID = v; }
  void SetServerURL(const PMString& v) override {
    fServerURL = v;
    WritePersistent();
  }
  void SetLoginType(int32 v) override { fLoginType = v; }
  void SetPassword(const PMString& v) override { fPassword = v; }
  void SetRegionName(const PMString& v) override {
    fRegionName = v;
    WritePersistent();
  }
  void SetSavedLoginFlag(bool16 v) override {
    fSavedLoginFlag = v;
    WritePersistent();
  }
  // Holds a reference of its own: the start-up service hands the model over
  // and keeps none, so the model lives as long as the workspace does.
  void SetScriptJobsModel(IQZJobsModel* model) override {
    // Taking the reference before the assignment matters when the same model is set again:
    // releasing the old pointer then cannot drop the last reference. Null is accepted and empties
    // the field.
    if (model) model->AddRef();
    fScriptJobsModel = InterfacePtr<IQZJobsModel>(model);
  }
  // Unlike the name, the ID is not copied into the session record, so GetTenantID follows this
  // call while GetSessionTenantID still answers from the record.
  void SetTenantID(const PMString& v) override { fTenantID = v; }
  void SetTenantList(const TenantList& v) override { fTenantList = v; }
  // The session's record names the tenant as well: it is what the window
  // shows. The switch of tenant stores the chosen tenant's name here, so the
  // name is the new tenant's even where the server's session info does not
  // come after the switch (the record then kept the last tenant's name,
  // while the session was in another).
  void SetTenantName(const PMString& v) override {
    fTenantName = v;
    fSessionInfo.SetTenantName(v);
  }
  void SetUsername(const PMString& v) override {
    fUserName = v;
    WritePersistent();
  }
  void StoreToken(const PMString& v) override { fToken = v; }

  void SetUserID(const PMString& v) override { fSessionInfo.SetUserID(v); }
  void SetSessionUserName(const PMString& v) override { fSessionInfo.SetUserName(v); }
  void SetTimeDifference(int64 milliseconds) override {
    fTimeDifference = milliseconds;
    SetModelLogTimeDifference(milliseconds);
  }

 private:
  // Does the work of SetTimeDifference and also logs the value. The member and the log's setting
  // must change together, or GetTimeDifference and the log would disagree.
  void ApplyTimeDifference(int64 milliseconds) {
    ModelLogInfo(ClassName(), "SetTimeDifference", PMString());
    ModelLogInfo(ClassName(), "SetTimeDifference",
                 PMString("nTimeDifference = ") + PMString(std::to_string(milliseconds)));
    fTimeDifference = milliseconds;
    SetModelLogTimeDifference(milliseconds);
  }

  static PMString ClassName() { return "12CQZMPrefData"; }

  // Stream order: server URL, user name, saved-login flag, region name.
  void WritePersistent() const {
    // The record is built in memory and handed over in one piece. With server "a", user "b" and no
    // region it is 5 + 5 + 2 + 4 = 16 bytes. Any change of order or width here must be made in
    // ReadPersistent too, as the stream carries no field names.
    std::ostringstream out;
    WriteString(out, fServerURL);
    WriteString(out, fUserName);
    const int16_t flag = fSavedLoginFlag ? 1 : 0;
    out.write(reinterpret_cast<const char*>(&flag), sizeof flag);
    WriteString(out, fRegionName);
    QZWorkspaceFiles::Replace(PersistentFile(), out.str(), ClassName());
  }

  void ReadPersistent() {
    std::ifstream in(PersistentFile(), std::ios::binary);
    // No file yet, as on a first start, leaves the initial values.
    if (!in) return;
    // Read into locals first, so a record that breaks off halfway cannot leave a new server beside
    // an old user name.
    PMString server, user, region;
    int16_t flag = 1;
    if (!ReadString(in, server) || !ReadString(in, user) ||
        !in.read(reinterpret_cast<char*>(&flag), sizeof flag) || !ReadString(in, region))
      return;  // a damaged record leaves the initial values
    fServerURL = server;
    fUserName = user;
    fSavedLoginFlag = flag != 0 ? kTrue : kFalse;
    fRegionName = region;
  }

  PMString fServerURL;
  PMString fRegionName;
  PMString fSessionID;
  PMString fTenantID;
  PMString fTenantName;
  PMString fUserName;
  PMString fPassword;
  TenantList fTenantList;
  PMString fSavedHostUserName;
  // A flag of its own, because an empty saved name could not tell "nothing saved" from a host name
  // that was itself empty.
  bool fHasSavedHostUserName = false;
  // Stays true until a stored record or SetSavedLoginFlag says otherwise.
  bool16 fSavedLoginFlag = kTrue;
  K2Vector<CQZRegionInfo> fRegions;
  InterfacePtr<IQZJobsModel> fScriptJobsModel;
  int64 fTimeDifference = 0;
  int32 fLoginType = 0;
  CQZSessionInfoTO fSessionInfo;
  PMString fToken;
};

CREATE_PMINTERFACE(CQZMPrefData, kQZMPrefDataImpl)
