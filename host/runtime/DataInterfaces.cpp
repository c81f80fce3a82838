#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "IBoolData.h"
#include "IStringData.h"
#include "IUIDData.h"

namespace {

class StringData : public CPMUnknown<IStringData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const PMString& text) override { text_ = text; }
  const PMString& Get() const override { return text_; }

 private:
  PMString text_;
};
CREATE_PMINTERFACE(StringData, kStringDataImpl)

class BoolData : public CPMUnknown<IBoolData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(bool16 value) override { value_ = value ? kTrue : kFalse; }
  bool16 Get() const override { return value_; }

 private:
  bool16 value_ = kFalse;
};
CREATE_PMINTERFACE(BoolData, kBoolDataImpl)

// A reference into a document that closed since it was set reads as none:
// the commands that carry one run later, when another document may live at
// the closed one's address.
class UIDData : public CPMUnknown<IUIDData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& ref) override {
    ref_ = ref;
    serial_ = HostDocs::SerialOf(ref.GetDataBase());
  }
  void Set(IDataBase* db, UID uid) override { Set(UIDRef(db, uid)); }
  UIDRef GetRef() const override { return Closed() ? kInvalidUIDRef : ref_; }
  UID Get() const override { return GetRef().GetUID(); }
  IDataBase* GetItemDataBase() const override { return GetRef().GetDataBase(); }

 private:
  bool Closed() const { return serial_ != 0 && HostDocs::SerialOf(ref_.GetDataBase()) != serial_; }
  UIDRef ref_;
  uint64 serial_ = 0;  // 0: no database, or none the document list opened
};
CREATE_PMINTERFACE(UIDData, kUIDDataImpl)

}  // namespace
