#pragma once
// The job processes' boss classes, the interfaces the jobs model sets them up
// through and the implementations the model plug-in binds to them (its boss
// table and the processes area share these numbers).
#include "PMTypes.h"

// Boss classes of the processes.
constexpr ClassID kQZMCreateJobProcessBoss{0x1A4F13};
constexpr ClassID kQZMCreateInDesignJobProcessBoss{0x1A4F14};
constexpr ClassID kQZMUpdateJobProcessBoss{0x1A4F15};
constexpr ClassID kQZMSetRevisionForJobsProcessBoss{0x1A4F1E};
constexpr ClassID kQZMMultiJobCheckInProcessBoss{0x1A4F16};
constexpr ClassID kQZMSingleJobCheckInProcessBoss{0x1A4F17};
constexpr ClassID kQZMSingleInDesignJobCheckInProcessBoss{0x1A4F18};

constexpr PMIID IID_IQZMUPLOADPROCESS{0x1A4F84};       // no fixed number elsewhere
constexpr PMIID IID_IQZMSETREVISIONPROCESS{0x1A4F85};  // no fixed number elsewhere
constexpr PMIID IID_IQZMMULTIJOBCHECKIN{0x1A4F86};     // no fixed number elsewhere

// The create-job process itself (the idle task), and the two faces the jobs
// model and the utility service reach it through.
constexpr ImplementationID kQZMCreateJobProcessImpl{0x1A4F33};
constexpr ImplementationID kQZMCreateInDesignJobProcessImpl{0x1A4F34};
constexpr ImplementationID kQZMSingleJobCheckInProcessImpl{0x1A4F36};
constexpr ImplementationID kQZMSingleInDesignJobCheckInProcessImpl{0x1A4F37};
constexpr ImplementationID kQZMMultiJobCheckInProcessImpl{0x1A4F38};
constexpr ImplementationID kQZMMultiJobCheckInFaceImpl{0x1A4FD3};  // no fixed number elsewhere
constexpr ImplementationID kQZMProcessTaskImpl{0x1A4FD0};         // no fixed number elsewhere
constexpr ImplementationID kQZMUploadProcessSetupImpl{0x1A4FD1};  // no fixed number elsewhere

// The download process (kQZMDownloadProcessBoss, IQZMProcessData.h): the
// idle task itself, and the face its creators and the utility service find
// it by (IID_IQZDOWNLOADPROCESS). Its process data is kQZMProcessDataImpl.
constexpr ImplementationID kQZMDownloadProcessImpl{0x1A4F1C};
constexpr ImplementationID kQZMDownloadTaskFaceImpl{0x1A4FD2};  // no fixed number elsewhere

// The save-version process (IQZMSaveVersionProcess under IID_IQZMPROCESSTASK)
// and the set-revision process (IQZMSetRevisionProcess), each with the face
// its creator sets it up through.
constexpr ClassID kQZMSaveVersionProcessBoss{0x1A4F1C};
constexpr ImplementationID kQZMSaveVersionProcessImpl{0x1A4F3E};
constexpr ImplementationID kQZMSetRevisionForJobsProcessImpl{0x1A4F40};
constexpr ImplementationID kQZMSaveVersionTaskFaceImpl{0x1A4FDA};  // no fixed number elsewhere
constexpr ImplementationID kQZMSetRevisionSetupImpl{0x1A4FDB};     // no fixed number elsewhere

// The update-job process (kQZMUpdateJobProcessBoss): the idle task itself;
// its faces are the create-job process's.
constexpr ImplementationID kQZMUpdateJobProcessImpl{0x1A4F35};

// The ICML export process (kQZMExportJobToICMLProcessBoss,
// IQZMExportICMLProcess.h): the idle task itself, and the face its creator
// sets it up through (IID_IQZMPROCESSTASK).
constexpr ImplementationID kQZMExportJobToICMLProcessImpl{0x1A4F41};
constexpr ImplementationID kQZMExportICMLProcessFaceImpl{0x1A4FDE};  // no fixed number elsewhere
