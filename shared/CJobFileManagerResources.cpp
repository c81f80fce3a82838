// The model's file resources and their writer: the placeholder files that
// stand in for a working file not downloaded yet, and the promise template.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "IDTime.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"

namespace {

// An InCopy story with one paragraph.
constexpr std::string_view kStoryPlaceholder =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<?aid SnippetType=\"InCopyInterchange\"?>\n"
    "<Document DOMVersion=\"8.0\" Self=\"d\">\n"
    "<Story Self=\"placeholder\">\n"
    "<ParagraphStyleRange><CharacterStyleRange><Content>Placeholder</Content></CharacterStyleRange>"
    "</ParagraphStyleRange>\n"
    "</Story>\n"
    "</Document>\n";

// A 1 x 1 grey PNG image.
constexpr std::string_view kFilePlaceholder(
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x00"
    "\x00\x00\x00\x3A\x7E\x9B\x55\x00\x00\x00\x0A\x49\x44\x41\x54\x78\xDA\x63\x38\x01\x00\x00\xCA\x00\xC9\x34"
    "\x42\x27\xF3\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
    67);

// Rich text whose first "%" stands for the job ID and first "^" for the
// job name (the promise file fills them in).
constexpr std::string_view kTextPlaceholder =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 %\\line ^\\par}\n";

// 48 hours in host ticks.
constexpr uint64 kTwoDaysInTicks = 1728000000000ULL;

bool ResourceBytes(int32 resourceID, std::string_view* bytes) {
  switch (resourceID) {
    case 100: *bytes = kStoryPlaceholder; return true;
    case 150: *bytes = kFilePlaceholder; return true;
    case 200: *bytes = kTextPlaceholder; return true;
    default: return false;
  }
}

}  // namespace

bool16 CJobFileManager::WriteFileWhole(const PMString& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  const PMString temporary = path + ".qztmp" + PMString(std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::FILE* stream = FileUtils::OpenFile(IDFile(temporary), "wb");
  if (!stream) return kFalse;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  const bool closed = std::fclose(stream) == 0;
  if (!written || !closed || !FileUtils::RenameFile(IDFile(temporary), IDFile(path))) {
    FileUtils::DeleteFile(IDFile(temporary));
    return kFalse;
  }
  return kTrue;
}

bool16 CJobFileManager::CreateFileFromResourceID(int32 resourceID, const PMString& path) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", "CJobFileManager", "CreateFileFromResourceID", PMString());
  std::string_view bytes;
  if (!ResourceBytes(resourceID, &bytes) || !WriteFileWhole(path, bytes)) return kFalse;

  const IDTime twoDaysAgo(IDTime::Now().GetRawTime() - kTwoDaysInTicks);
  const int64 milliseconds = utils ? utils->ConvertIDTimeToUnixTime(twoDaysAgo)
                                   : static_cast<int64>((twoDaysAgo.GetRawTime() - kTicksFrom1601To1970) / 10000);
  utils.reset();
  SetTime(path, static_cast<uint64>(milliseconds));
  return kTrue;
}
