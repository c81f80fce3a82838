#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZConfigurationData.h"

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

 private:
  K2Vector<CQZDNATO> fProfiles;
  K2Vector<CQZCustomMetaDataFieldTO> fFields;
  std::map<PMString, PMString> fCompressableTypes;  // extension -> MIME type
};

CREATE_PMINTERFACE(CQZConfigurationData, kQZMConfigurationDataImpl)
