#pragma once
// Renders pages of an open document into JPEG files, one snapshot at a
// time: a page's snapshot lives only until its JPEG is written.
#include <memory>

#include "IDFile.h"
#include "PMReal.h"
#include "UIDRef.h"

class SnapshotUtils;

class CQZGeneratePreview {
 public:
  CQZGeneratePreview();
  virtual ~CQZGeneratePreview();
  CQZGeneratePreview(const CQZGeneratePreview&) = delete;
  CQZGeneratePreview& operator=(const CQZGeneratePreview&) = delete;

  // Renders page `pageIndex` (from 0) of `document` into `jpegFile`; with
  // `closeDoc` the document is closed afterwards. 0 on success, else 1.
  virtual int32 CreatePagePreview(const UIDRef& document, int32 pageIndex, int16 closeDoc, const IDFile& jpegFile,
                                  PMReal xScale, PMReal yScale, PMReal resolution);
  virtual int32 SetPageToSnapshot(const UIDRef& page, PMReal xScale, PMReal yScale, PMReal resolution);
  virtual int32 ExportImageToJPEG(const IDFile& jpegFile);
  // Drops the current snapshot.
  virtual void CleanUp();

 private:
  std::unique_ptr<SnapshotUtils> fSnapshotUtils;
};
