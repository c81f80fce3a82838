#pragma once
// Files the server keeps for a job — a revision's working file or a page
// preview — and whether the local copy of one is out of date; the preview
// set of a job; the link target; and the tally of a check-in.
#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

// One stored file. Read from any element handed to it (the lists hand it
// the children of "fileInfos"); written as "FileInfoTO".
// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZFileInfoTO final {
 public:
  CQZFileInfoTO() = default;
  explicit CQZFileInfoTO(IIDXMLDOMNode* node);

  virtual void SetFileInfoName(const PMString& name);
  virtual PMString GetFileInfoName() const;
  virtual void SetFileInfoID(const PMString& id);
  virtual PMString GetFileInfoID() const;
  virtual void SetMimeType(const PMString& mimeType);
  virtual PMString GetMimeType() const;
  virtual void SetEncoding(const PMString& encoding);
  virtual PMString GetEncoding() const;
  virtual void SetLastModifiedMillisUTC(uint64 milliseconds);
  virtual uint64 GetLastModifiedMillisUTC() const;
  virtual void SetFileSize(int64 size);
  virtual int64 GetFileSize() const;
  // Whether the file at `path` must be fetched: with `olderOnly` only when it
  // is older than the server's, otherwise whenever its second or size differs.
  virtual bool16 CanDownload(const PMString& path, bool16 olderOnly) const;
  virtual PMString GenerateXML() const;
  // Whether the file at `path` carries the server's time, to the second.
  virtual bool16 IsSameWorkFile(const PMString& path) const;
  // 0 small preview, 1 large preview, -1 neither.
  virtual int32 GetPreviewKind() const;
  virtual int32 GetPagenumber() const;
  virtual PMString GetPageLabel() const;
  // The local path of this preview in the preview folder under `fileName`,
  // fetched first when missing or stale.
  virtual PMString Download(const PMString& fileName) const;

  void ParseFileInfoTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessFileInfoTOElement(IIDXMLDOMNode* child);

 private:
  PMString fName;
  PMString fID;
  PMString fMimeType;
  PMString fEncoding;
  uint64 fLastModifiedMillisUTC = 0;
  int64 fSize = 0;
  int32 fPageNum = -1;
  int32 fPreviewKind = -1;
  PMString fPageLabel;
};

// The page previews of a job ("previews").
class CQZPreviewFiles {
 public:
  CQZPreviewFiles() = default;
  explicit CQZPreviewFiles(IIDXMLDOMNode* node);

  virtual void SetPreviewsName(const PMString& name);
  virtual PMString GetPreviewsName() const;
  virtual void SetPreviewsID(const PMString& id);
  virtual PMString GetPreviewsID() const;
  // The number of large (or small) previews.
  virtual int32 GetPreviewCount(bool16 largePreview) const;
  virtual void SetPreviewFileInfos(const K2Vector<CQZFileInfoTO>& fileInfos);
  virtual K2Vector<CQZFileInfoTO> GetPreviewFileInfos() const;
  // `prefix` + "_" + the plain name of the first large (or small) preview;
  // "" when there is none.
  virtual PMString GetPreviewFileName(const PMString& prefix, bool16 largePreview) const;
  virtual PMString GetPreviewFileIdentifier(bool16 largePreview) const;
  // The first large (or small) preview; a default record when there is none.
  virtual CQZFileInfoTO GetPreviewInfoByType(bool16 largePreview) const;
  // The download test of the first record, or of the second one when asked
  // for and present; chosen by position, not by kind.
  virtual bool16 CanDownloadPreviewFile(const PMString& path, bool16 secondPreview) const;
  virtual PMString GenerateXML() const;
  virtual K2Vector<CQZFileInfoTO> GetLargePreviews() const;

  void ParsePreviewsNode(IIDXMLDOMNode* node);

 protected:
  void ProcessPreviewsElement(IIDXMLDOMNode* child);
  // Appends one file record per child node of `node`.
  void ProcessFileInfos(IIDXMLDOMNode* node);

 private:
  PMString fName;
  PMString fID;
  K2Vector<CQZFileInfoTO> fFileInfos;
};

// The job a link points to, written as "targetFile".
class CQZTargetFile : public CQZJobRefTO {
 public:
  CQZTargetFile() = default;
  explicit CQZTargetFile(IIDXMLDOMNode* node) : CQZJobRefTO(node) {}

  PMString GenerateXML() const override;
};

// The working files taken into a check-in or a saving of versions.
class CCheckInData {
 public:
  virtual void SetFileSize(int64 size);
  virtual int64 GetFileSize() const;
  virtual void SetNoOfFiles(int32 count);
  virtual int32 GetNoOfFiles() const;

 private:
  int64 fFileSize = 0;
  int32 fNoOfFiles = 0;
};
