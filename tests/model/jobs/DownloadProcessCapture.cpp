/*
 * Records what is handed to each download process made while a capture lives. The constructor
 * overrides the boss's interfaces with recording ones. Making the process data opens a new record,
 * and later calls for jobs, mode and panel write into the newest one. The records sit in one list
 * that all captures share, so starting or ending one empties it for the others.
 */
#include "DownloadProcessCapture.h"

#include "CIdleTaskThread.h"
#include "IQZMIntData.h"
#include "IQZMProcessData.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"

namespace qztest {
namespace {

std::vector<CapturedProcess> gProcesses;

// Needs a process data made since the list was last emptied, as back() on an empty vector is
// undefined. With two processes alive, a write to the older lands in the newer one's record.
CapturedProcess& Current() { return gProcesses.back(); }

class CaptureProcessData : public CPMUnknown<IQZMProcessData> {
 public:
  explicit CaptureProcessData(IPMUnknown* boss) : CPMUnknown<IQZMProcessData>(boss) {
    // A process given no jobs still leaves a record, its mode and panel at -99.
    gProcesses.emplace_back();
  }
  void AddJob(const CQZJobTO& job) override { Current().jobIDs.push_back(U8(job.GetJobID())); }
  void AddJobs(const K2Vector<CQZJobTO>& jobs) override {
    // IDs append across calls and repeats stay: 61, then 62 and 61, gives 61, 62, 61.
    for (const CQZJobTO& job : jobs) AddJob(job);
  }
  K2Vector<CQZJobTO> GetJobs() const override { return {}; }
  void SetDownloadMode(int32 mode) override { Current().mode = mode; }
  int32 GetDownloadMode() const override { return Current().mode; }
};

class CapturePanelData : public CPMUnknown<IQZMIntData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(int32 value) override { Current().panelID = value; }
  int32 Get() const override { return Current().panelID; }
};

// Does nothing when run: the tests give the running-process count back.
class CaptureTask : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  void RunThread(uint32) override {}
};

constexpr ImplementationID kCaptureProcessDataImpl{0x7F5E41};
constexpr ImplementationID kCapturePanelDataImpl{0x7F5E42};
constexpr ImplementationID kCaptureTaskImpl{0x7F5E43};
CREATE_PMINTERFACE(CaptureProcessData, kCaptureProcessDataImpl)
CREATE_PMINTERFACE(CapturePanelData, kCapturePanelDataImpl)
CREATE_PMINTERFACE(CaptureTask, kCaptureTaskImpl)

}  // namespace

DownloadProcessCapture::DownloadProcessCapture() {
  gProcesses.clear();
  // The process data is listed first so that it is made with the boss.
  override_.emplace(kQZMDownloadProcessBoss,
                    std::vector<BossInterfaceEntry>{{IID_IQZMPROCESSDATA, kCaptureProcessDataImpl},
                                                    {IID_IIDLETASK, kCaptureTaskImpl},
                                                    {IID_IQZDOWNLOADPROCESS, kQZMIntDataImpl},
                                                    {IID_IQZMPROCESSPANELDATA, kCapturePanelDataImpl}});
}

DownloadProcessCapture::~DownloadProcessCapture() {
  // The override ends first, so that it can add no record after the list is emptied.
  override_.reset();
  gProcesses.clear();
}

// This is the live list, not a copy: Clear or a new process changes it under the caller.
const std::vector<CapturedProcess>& DownloadProcessCapture::Processes() const { return gProcesses; }

void DownloadProcessCapture::Clear() { gProcesses.clear(); }

}  // namespace qztest
