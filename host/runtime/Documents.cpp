// The in-memory document model: the open documents of the session, the
// database of each, and the labels of the objects in them.
#include <map>
#include <memory>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IScriptLabel.h"

namespace {

class ScriptLabel : public CPMUnknown<IScriptLabel> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetTag(const PMString& key) const override {
    const auto it = fTags.find(key);
    return it == fTags.end() ? PMString() : it->second;
  }
  void SetTag(const PMString& key, const PMString& value) override { fTags[key] = value; }

 private:
  std::map<PMString, PMString> fTags;
};
CREATE_PMINTERFACE(ScriptLabel, kScriptLabelImpl)

class Document : public CPMUnknown<IDocument> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return fName; }
  void SetName(const PMString& name) override { fName = name; }
  IDataBase* GetDocDataBase() const override { return fDataBase; }

  // Set by the database that makes this document its root, cleared when the
  // database goes while someone still holds the document.
  void AttachDataBase(IDataBase* db) { fDataBase = db; }

 private:
  PMString fName;
  IDataBase* fDataBase = nullptr;
};
CREATE_PMINTERFACE(Document, kDocumentImpl)

class DataBase final : public IDataBase {
 public:
  explicit DataBase(const PMString& name) {
    fRoot = NewUID(kDocBoss);
    InterfacePtr<IDocument> document(InstantiateInterface<IDocument>(UIDRef(this, fRoot)));
    if (document) {
      document->SetName(name);
      static_cast<Document*>(document.get())->AttachDataBase(this);
    }
  }

  ~DataBase() override {
    if (InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(UIDRef(this, fRoot)))
      static_cast<Document*>(document.get())->AttachDataBase(nullptr);
    // Newest objects first, the document last.
    while (!fObjects.empty()) {
      auto last = std::prev(fObjects.end());
      IPMUnknown* boss = last->second;
      fObjects.erase(last);
      boss->Release();
    }
  }

  DataBase(const DataBase&) = delete;
  DataBase& operator=(const DataBase&) = delete;

  bool16 IsValidUID(UID uid) const override { return fObjects.count(uid.Get()) ? kTrue : kFalse; }

  ClassID GetClass(UID uid) const override {
    const auto it = fObjects.find(uid.Get());
    return it == fObjects.end() ? kInvalidClass : GetBossClass(it->second);
  }

  IPMUnknown* Instantiate(UID uid, PMIID iid) const override {
    const auto it = fObjects.find(uid.Get());
    return it == fObjects.end() ? nullptr : it->second->QueryInterface(iid);
  }

  UID GetRootUID() const override { return fRoot; }

  UID NewUID(ClassID cls) override {
    IPMUnknown* boss = CreateBoss(cls);
    if (!boss) return kInvalidUID;
    const int32 uid = fNextUID++;
    fObjects.emplace(uid, boss);
    return UID(uid);
  }

  ErrorCode DeleteUID(UID uid) override {
    const auto it = fObjects.find(uid.Get());
    if (it == fObjects.end() || uid == fRoot) return kFailure;
    IPMUnknown* boss = it->second;
    fObjects.erase(it);
    boss->Release();
    return kSuccess;
  }

 private:
  std::map<int32, IPMUnknown*> fObjects;  // UID -> boss, one reference each
  int32 fNextUID = 1;
  UID fRoot;
};

class DocumentList : public CPMUnknown<IDocumentList> {
 public:
  using CPMUnknown::CPMUnknown;
  ~DocumentList() override {
    fFront = nullptr;
    while (!fDocs.empty()) fDocs.pop_back();  // the last opened goes first
  }

  int32 GetDocCount() const override { return static_cast<int32>(fDocs.size()); }

  UIDRef GetNthDoc(int32 n) const override {
    if (n < 0 || n >= GetDocCount()) return kInvalidUIDRef;
    return RefOf(fDocs[static_cast<size_t>(n)].get());
  }

  UIDRef NewDoc(const PMString& name) override {
    fDocs.push_back(std::make_unique<DataBase>(name));
    fFront = fDocs.back().get();
    return RefOf(fFront);
  }

  ErrorCode CloseDoc(const UIDRef& doc) override {
    const int32 index = IndexOf(doc);
    if (index < 0) return kFailure;
    const bool wasFront = fDocs[static_cast<size_t>(index)].get() == fFront;
    // Out of the list first: nothing that runs while the objects go finds it open.
    std::unique_ptr<DataBase> closing = std::move(fDocs[static_cast<size_t>(index)]);
    fDocs.erase(fDocs.begin() + index);
    if (wasFront) fFront = fDocs.empty() ? nullptr : fDocs.back().get();
    closing.reset();
    return kSuccess;
  }

  UIDRef GetFrontDoc() const override { return fFront ? RefOf(fFront) : kInvalidUIDRef; }

  ErrorCode SetFrontDoc(const UIDRef& doc) override {
    const int32 index = IndexOf(doc);
    if (index < 0) return kFailure;
    fFront = fDocs[static_cast<size_t>(index)].get();
    return kSuccess;
  }

 private:
  static UIDRef RefOf(DataBase* db) { return UIDRef(db, db->GetRootUID()); }

  int32 IndexOf(const UIDRef& doc) const {
    for (size_t i = 0; i < fDocs.size(); ++i)
      if (doc == RefOf(fDocs[i].get())) return static_cast<int32>(i);
    return -1;
  }

  std::vector<std::unique_ptr<DataBase>> fDocs;  // in opening order
  DataBase* fFront = nullptr;
};
CREATE_PMINTERFACE(DocumentList, kDocumentListImpl)

const bool gDocumentBossesRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kSessionBoss, "kSessionBoss", {{IID_IDOCUMENTLIST, kDocumentListImpl}}},
                  {kDocBoss, "kDocBoss", {{IID_IDOCUMENT, kDocumentImpl}, {IID_ISCRIPTLABEL, kScriptLabelImpl}}},
                  {kPageItemBoss, "kPageItemBoss", {{IID_ISCRIPTLABEL, kScriptLabelImpl}}},
                  {kPlacedFileLinkBoss, "kPlacedFileLinkBoss", {{IID_ISCRIPTLABEL, kScriptLabelImpl}}},
                  {kPlacedStoryLinkBoss, "kPlacedStoryLinkBoss", {{IID_ISCRIPTLABEL, kScriptLabelImpl}}},
              });
  return true;
}();

}  // namespace
