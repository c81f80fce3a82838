#pragma once
// A value handed over by the host's scripting: its type code tells what it
// holds. A plug-in's script provider reads its parameters and writes its
// results through these values (HostScriptProvider.h); the engine turns them
// into the script's own values and back.
#include <memory>
#include <vector>

#include "IDFile.h"
#include "PMString.h"
#include "PMTypes.h"

class IScript;

// A script ID: four characters, the first in the most significant byte.
using ScriptID = uint32;
constexpr ScriptID MakeScriptID(const char (&id)[5]) {
  return (static_cast<uint32>(static_cast<unsigned char>(id[0])) << 24) |
         (static_cast<uint32>(static_cast<unsigned char>(id[1])) << 16) |
         (static_cast<uint32>(static_cast<unsigned char>(id[2])) << 8) | static_cast<uint32>(static_cast<unsigned char>(id[3]));
}

// The host's scripting error codes (the plug-ins have their own ranges).
constexpr ErrorCode kScriptErrorUnknownID = 0x0000D001;       // no provider handles the ID
constexpr ErrorCode kScriptErrorParameterMissing = 0x0000D002; // a parameter was not given
constexpr ErrorCode kScriptErrorWrongType = 0x0000D003;        // a value has another type than asked

class ScriptData {
 public:
  enum ScriptDataType : int32 {
    kInvalid = 0,
    kBoolean = 1,
    kString = 2,
    kReal = 4,
    kEnumeration = 5,
    kInteger = 6,
    kObject = 7,
    kList = 9,
    kObjectReference = 11,
  };

  ScriptData() = default;
  explicit ScriptData(ScriptDataType type) : fType(type) {}
  ScriptDataType GetType() const { return fType; }

  void SetBoolean(bool16 value);
  void SetPMString(const PMString& value);
  void SetInt32(int32 value);
  void SetReal(double value);
  void SetEnumeration(ScriptID value);
  // A reference to an object (null: an object value that refers to nothing,
  // as a plain record of the script; `text` is then its text form).
  void SetObject(IScript* object, const PMString& text = PMString());
  void SetObjectList(const std::vector<IScript*>& objects);
  void SetList(const std::vector<ScriptData>& values);

  // The getters answer kSuccess, or kScriptErrorWrongType with `out` unchanged.
  ErrorCode GetBoolean(bool16& out) const;
  ErrorCode GetPMString(PMString& out) const;
  ErrorCode GetInt32(int32& out) const;
  ErrorCode GetReal(double& out) const;
  ErrorCode GetEnumeration(ScriptID& out) const;
  // A text value read as a file path.
  ErrorCode GetFile(IDFile& out) const;
  ErrorCode GetList(std::vector<ScriptData>& out) const;
  // Appends the objects of a list (new references the caller releases).
  ErrorCode GetObjectList(std::vector<IScript*>& out) const;
  // Any value as text: numbers in decimal, booleans as true or false, lists
  // joined with ",", an object as its text form.
  ErrorCode GetValueAsString(PMString& out) const;
  // "Boolean", "String", "Number", "Enumeration", "Object", "List" or "Invalid".
  PMString GetTypeAsString() const;
  // The object an object value refers to (a new reference the caller
  // releases), or null.
  IScript* QueryObject() const;

 private:
  ScriptDataType fType = kInvalid;
  bool fBool = false;
  double fNumber = 0;
  uint32 fEnum = 0;
  PMString fText;
  std::shared_ptr<IScript> fObject;
  std::vector<ScriptData> fList;
};
