#include "CPMUnknown.h"
#include "ComponentModel.h"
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

class UIDData : public CPMUnknown<IUIDData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& ref) override { ref_ = ref; }
  void Set(IDataBase* db, UID uid) override { ref_ = UIDRef(db, uid); }
  UIDRef GetRef() const override { return ref_; }
  UID Get() const override { return ref_.GetUID(); }
  IDataBase* GetItemDataBase() const override { return ref_.GetDataBase(); }

 private:
  UIDRef ref_;
};
CREATE_PMINTERFACE(UIDData, kUIDDataImpl)

}  // namespace
