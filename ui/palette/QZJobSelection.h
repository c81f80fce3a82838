#pragma once
// A jobs panel's selection as lists of job IDs or node paths, and rows
// selected by job ID or node path. Plain functions over the panel's tree
// controller and jobs model, which the panel's controller finds and hands in.
#include <functional>
#include <vector>

#include "IControlView.h"
#include "IQZJobsModel.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "NodeID.h"
#include "PMString.h"

namespace QZJobSelection {

using ChildrenOf = std::function<K2Vector<PMString>(const PMString& jobID)>;

// Each node's job (its node path, or with `bareIDs` its own job ID), each
// followed `withChildren` by its direct children as `children` lists them.
// A child that is itself selected is listed twice.
K2Vector<PMString> BuildJobs(const std::vector<NodeID>& nodes, bool withChildren, bool bareIDs,
                             const ChildrenOf& children);
// The nodes with each job's first row only: a job the panel lists twice (at
// the top and inside its open folder) is one job however many of its rows
// are selected. Taken and given back by value: a search selects thousands
// of rows, each a block of its own, and a list with no job twice is handed
// back as it came, not copied.
std::vector<NodeID> OnePerJob(std::vector<NodeID> nodes);
// The bare IDs of the first `most` jobs the tree has selected, in selection
// order and each job once, as OnePerJob then BuildJobs give them: enough to
// tell none, one job and several apart (two rows of one job are one job)
// without reading the rest of a selection of thousands.
K2Vector<PMString> FirstJobs(const ITreeViewController& tree, size_t most);
// Hands the selected jobs' bare IDs to `ask` in selection order, in slices
// of at most `slice`, until it answers true; whether one did. A job whose
// rows fall in two slices comes in both. Nothing is asked without a
// selection.
bool AnySlice(const ITreeViewController& tree, size_t slice,
              const std::function<bool(const K2Vector<PMString>& jobIDs)>& ask);
// The jobs' names in the panel's model (the workspace's without one).
K2Vector<PMString> BuildJobNames(const std::vector<NodeID>& nodes, InterfacePtr<IQZJobsModel>& model);
// Whether a job's name holds the searched words, whatever their case.
bool NameMatches(const PMString& name, const PMString& searched);
// Replaces the tree's selection with the rows of those node paths.
void SelectPaths(ITreeViewController& tree, const K2Vector<PMString>& paths, bool notify);
// Replaces the tree's selection with those rows, made by the caller before
// the old selection is freed (see SelectPaths).
void SelectNodes(ITreeViewController& tree, std::vector<NodeID>&& nodes, bool notify);
// Replaces the tree's selection with the rows of those jobs, each found in
// the model by its ID.
void SelectJobIDs(ITreeViewController& tree, IQZJobsModel& model, const K2Vector<PMString>& jobIDs, bool notify);
// Whether the node paths are rows of that one job (a job listed twice has
// two); false for none.
bool AllRowsOf(const K2Vector<PMString>& paths, const PMString& jobID);
// The rows to choose again for a note the person goes back to: the rows the
// detail pane shows (`shownPaths`) when they are the note's job's, else the
// job by its ID. A job listed twice (at the top of My Jobs and inside its
// folder) is found by its ID in the other listing, which may lie inside a
// closed folder: the row the person chose is kept.
K2Vector<PMString> RowsOfNote(const K2Vector<PMString>& shownPaths, const PMString& noteJobID);

}  // namespace QZJobSelection
