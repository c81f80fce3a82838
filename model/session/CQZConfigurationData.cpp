#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZConfigurationData.h"
#include "QZRecordXml.h"

// Look-ups take the first match in list order, IDs compared with case.
class CQZConfigurationData : public CPMUnknown<IQZConfigurationData> {
 public:
  explicit CQZConfigurationData(IPMUnknown* boss) : CPMUnknown<IQZConfigurationData>(boss) {}

  CQZCustomMetaDataFieldTO GetCustomMetaDataField(const PMString& fieldID) const override {
    for (const CQZCustomMetaDataFieldTO& field : fFields)
      if (field.GetID() == fieldID) return field;
    return CQZCustomMetaDataFieldTO();
  }

  CQZDNATO GetDNAInfo(const PMString& profileID) const override {
    for (const CQZDNATO& profile : fProfiles)
      if (profile.GetDNA_ID() == profileID) return profile;
    return CQZDNATO();
  }

  K2Vector<CQZDNATO> GetDNAList() const override { return fProfiles; }

  void SetDNAList(const K2Vector<CQZDNATO>& profiles) override { fProfiles = profiles; }
  void SetCustomMetaDataFields(const K2Vector<CQZCustomMetaDataFieldTO>& fields) override { fFields = fields; }

  bool16 CanCompress(const PMString& fileName) const override {
    const int32 dot = fileName.LastIndexOfString(".");
    PMString extension = dot >= 0 ? fileName.Substring(dot + 1) : PMString();
    extension.ToLower();
    auto type = fCompressableTypes.find(extension);
    return type != fCompressableTypes.end() && !type->second.IsEmpty() ? kTrue : kFalse;
  }

  void SetCompressableTypes(const std::map<PMString, PMString>& types) override { fCompressableTypes = types; }

  int64 GetLatestUpdated() const override { return fLatestUpdated; }

  void ResetConfigurationData() override {
    fProfiles.clear();
    fFields.clear();
    fCompressableTypes.clear();
    fLatestUpdated = 0;
  }

  // The lists of the reply belong to the configuration topic, built later;
  // the time stamp is what the refresh request needs.
  void ParseConfigurationData(const PMString& reply) override {
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
    if (!document) return;
    if (IIDXMLDOMNode* latest = CQZMXmlUtils::GetNodeByName("latestUpdated", document.get()))
      fLatestUpdated = qz::ElementInt64(latest);
  }

 private:
  int64 fLatestUpdated = 0;
  K2Vector<CQZDNATO> fProfiles;
  K2Vector<CQZCustomMetaDataFieldTO> fFields;
  std::map<PMString, PMString> fCompressableTypes;  // extension -> MIME type
};

CREATE_PMINTERFACE(CQZConfigurationData, kQZMConfigurationDataImpl)
