// The progress line of a running multipart upload.
#include <cstdio>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZSimpleTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"

// Keeps the latest figures of one upload and turns them into the line of text shown in the panels.
// SetProgress does it all in one call: it stores the figures, builds the line from them and only
// then publishes it. ResetProgress empties the figures and the line but publishes nothing, so the
// panels keep their text until the next PublishProgress.
class CQZSimpleTransferData : public CPMUnknown<IQZSimpleTransferData> {
 public:
  explicit CQZSimpleTransferData(IPMUnknown* boss) : CPMUnknown<IQZSimpleTransferData>(boss) { ResetProgress(); }

  // The workspace goes: leave no stale line in the panels.
  ~CQZSimpleTransferData() override {
    // Cleared first, because PublishProgress sends whatever fProgressText holds.
    fProgressText.clear();
    PublishProgress();
  }

  void ResetProgress() override {
    fProgressText.clear();
    fFileName.clear();
    fTotalBytes = 0;
    fBytesDone = 0;
    fSpeed = 0;
    fElapsedSeconds = 0;
  }

  void SetProgress(const PMString& fileName, int64 totalBytes, int64 bytesDone, int64 speed,
                   int64 elapsedSeconds) override {
    fFileName = fileName;
    fTotalBytes = totalBytes;
    fBytesDone = bytesDone;
    fSpeed = speed;
    fElapsedSeconds = elapsedSeconds;
    BuildProgressText();
    PublishProgress();
  }

  void PublishProgress() override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) utils->SetPanelNotification(fProgressText);
  }

  void BuildProgressText() override {
    // Multiplied before dividing, as whole-number division would otherwise give 0 up to the last
    // byte: 300 of 1200 bytes gives 30000 / 1200 = 25. A total of 0 gives 0 percent instead of a
    // division by zero.
    const int64 percent = fTotalBytes != 0 ? fBytesDone * 100 / fTotalBytes : 0;
    PMString text(" > ");
    text.Append(PMString("0x1a4f00kUploadingStringKey", PMString::kTranslateDuringCall));
    text.Append(" ");
    text.Append(fFileName);
    text.Append(" : ");
    text.AppendNumber(percent);
    text.Append("% ");
    char elapsed[48];
    std::snprintf(elapsed, sizeof elapsed, "%02lld:%02lld", static_cast<long long>(fElapsedSeconds / 60),
                  static_cast<long long>(fElapsedSeconds % 60));
    PMString time(elapsed);
    // Cut from the end: 6000 seconds print as "100:00", six characters, and lose one.
    if (time.CharCount() > 5) time.Truncate(time.CharCount() - 5);
    text.Append(time);
    text.Append(" @ ");
    text.AppendNumber(fSpeed / 1024);
    text.Append(" KB/s");
    fProgressText = text;
  }

  // Lasts until the next build or reset, and is not published from here.
  void SetProgressText(const PMString& text) override { fProgressText = text; }
  PMString GetProgressText() override { return fProgressText; }
  PMString GetFileName() override { return fFileName; }
  int64 GetTotalBytes() override { return fTotalBytes; }
  int64 GetBytesDone() override { return fBytesDone; }
  int64 GetSpeed() override { return fSpeed; }
  int64 GetElapsedSeconds() override { return fElapsedSeconds; }

 private:
  PMString fProgressText;
  PMString fFileName;
  int64 fTotalBytes = 0;
  int64 fBytesDone = 0;
  int64 fSpeed = 0;
  int64 fElapsedSeconds = 0;
};

CREATE_PMINTERFACE(CQZSimpleTransferData, kQZMSimpleTransferDataImpl)
