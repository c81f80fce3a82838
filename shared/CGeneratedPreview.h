#pragma once
// One page preview generated for upload with a layout job's working file.
// A value class; the job record keeps the entries of its last preview run.
#include <utility>

#include "PMReal.h"
#include "PMString.h"
#include "PMTypes.h"

// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CGeneratedPreview final {
 public:
  CGeneratedPreview() = default;

  // The "PreviewEntry" element of the upload's manifest; the file paths are
  // not part of it.
  virtual PMString GenerateXML() const;

  virtual PMString GetCompressed() const { return fCompressed; }
  virtual PMString GetFileParameterName() const { return fFileParameterName; }
  virtual PMString GetLargePreviewFile() const { return fLargePreviewFile; }
  virtual PMReal GetHeight() const { return fHeight; }
  virtual PMString GetPageLabel() const { return fPageLabel; }
  virtual int32 GetPageNumber() const { return fPageNumber; }
  virtual int32 GetPreviewSize() const { return fPreviewSize; }
  virtual PMString GetPreviewSuffix() const { return fPreviewSuffix; }
  virtual PMString GetSection() const { return fSection; }
  virtual PMString GetSmallPreviewFile() const { return fSmallPreviewFile; }
  virtual PMReal GetWidth() const { return fWidth; }
  virtual void SetCompressed(PMString compressed) { fCompressed = std::move(compressed); }
  virtual void SetFileParameterName(PMString name) { fFileParameterName = std::move(name); }
  virtual void SetLargePreviewFile(PMString path) { fLargePreviewFile = std::move(path); }
  virtual void SetHeight(PMReal height) { fHeight = height; }
  virtual void SetPageLabel(PMString label) { fPageLabel = std::move(label); }
  virtual void SetPageNumber(int32 number) { fPageNumber = number; }
  virtual void SetPreviewSize(int32 size) { fPreviewSize = size; }
  virtual void SetPreviewSuffix(PMString suffix) { fPreviewSuffix = std::move(suffix); }
  virtual void SetSection(PMString section) { fSection = std::move(section); }
  virtual void SetSmallPreviewFile(PMString path) { fSmallPreviewFile = std::move(path); }
  virtual void SetWidth(PMReal width) { fWidth = width; }

 private:
  PMString fLargePreviewFile;
  PMString fSmallPreviewFile;
  PMString fPreviewSuffix;
  int32 fPreviewSize = 0;
  int32 fPageNumber = 0;
  PMString fPageLabel;
  PMString fSection;
  PMReal fWidth = 0;
  PMReal fHeight = 0;
  PMString fCompressed;
  PMString fFileParameterName;
};
