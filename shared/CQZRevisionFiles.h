#pragma once
// The files of a job's current revision, whose first file is the job's
// working file (the "true file"), and the job's output files.
#include <rapidjson/fwd.h>

#include "CQZFileInfoTO.h"
#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

// "revisionFiles" of the job XML and of the job JSON.
class CQZRevisionFiles {
 public:
  CQZRevisionFiles() = default;
  explicit CQZRevisionFiles(IIDXMLDOMNode* node);
  // Only the name and ID travel in JSON: the file list stays empty.
  explicit CQZRevisionFiles(const rapidjson::Value& value);

  virtual bool16 CanDownload(const PMString& path, bool16 olderOnly) const;
  // A .docx working file.
  virtual bool16 CanUpdateWFJob() const;
  // A text working file other than ".icml" (as the name is stored).
  virtual bool16 CanReplaceWFJob() const;
  virtual PMString GetFileIdentifier() const;
  virtual K2Vector<CQZFileInfoTO> GetFileInfos() const;
  virtual PMString GetRevisionFileName() const;
  virtual PMString GetRevisionFileID() const;
  virtual uint64 GetTrueFileModifiedDate() const;
  virtual PMString GetTrueFileName() const;
  virtual int64 GetTrueFileSize() const;
  virtual PMString GenerateXML() const;
  // Whether the revision has a working file.
  virtual bool16 HasAssets() const;
  virtual bool16 IsSameWorkFile(const PMString& path) const;
  virtual bool16 IsTextFile() const;
  virtual bool16 IsWordFile() const;
  virtual void SetFileInfos(const K2Vector<CQZFileInfoTO>& fileInfos);
  virtual void SetRevisionFileID(const PMString& id);
  virtual void SetRevisionFileName(const PMString& name);
  // Names the working file, adding a default file record when there is none.
  virtual void SetTrueFileName(const PMString& name);
  virtual void SetTrueFileModifiedDate(uint64 milliseconds);

  void ParseRevisionFilesNode(IIDXMLDOMNode* node);
  void ParseRevisionFilesObject(const rapidjson::Value& value);

 protected:
  void ProcessRevisionFilesElement(IIDXMLDOMNode* child);
  // Appends one file record per child node of `node`.
  void ProcessFileInfos(IIDXMLDOMNode* node);

 private:
  PMString fName;
  PMString fID;
  K2Vector<CQZFileInfoTO> fFileInfos;
};

// One output file of a job.
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZOutputFileTO final {
 public:
  CQZOutputFileTO() = default;
  explicit CQZOutputFileTO(IIDXMLDOMNode* node);

  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;
  virtual void SetMimeType(const PMString& mimeType);
  virtual PMString GetMimeType() const;
  virtual void SetEncoding(const PMString& encoding);
  virtual PMString GetEncoding() const;
  virtual void SetCreationDateMillisUTC(uint64 milliseconds);
  virtual uint64 GetCreationDateMillisUTC() const;
  virtual void SetModificationDateMillisUTC(uint64 milliseconds);
  virtual uint64 GetModificationDateMillisUTC() const;
  virtual void SetDataSize(int64 size);
  virtual int64 GetDataSize() const;
  virtual void SetOutputType(const CQZOutputType& outputType);
  virtual CQZOutputType GetOutputType() const;

  void ParseOutputFileTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessOutputFileTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
  PMString fMimeType;
  PMString fEncoding;
  uint64 fCreationDateMillisUTC = 0;
  uint64 fModificationDateMillisUTC = 0;
  int64 fDataSize = 0;
  CQZOutputType fOutputType;
};

// "outputFiles" of the job XML; the first output file is the true file.
class CQZOutputFiles {
 public:
  CQZOutputFiles() = default;
  explicit CQZOutputFiles(IIDXMLDOMNode* node);

  virtual void SetOutputFileTOs(const K2Vector<CQZOutputFileTO>& outputFiles);
  // Renames the first output file; nothing when there is none.
  virtual void SetTrueFileName(const PMString& name);
  virtual K2Vector<CQZOutputFileTO> GetOutputFileTOs() const;
  virtual PMString GetFileIdentifier() const;
  virtual PMString GetTrueFileName() const;
  virtual int64 GetTrueFileSize() const;

  // Appends one output file per child node of `node`.
  void ParseOutputFilesNode(IIDXMLDOMNode* node);

 private:
  K2Vector<CQZOutputFileTO> fOutputFiles;
};
