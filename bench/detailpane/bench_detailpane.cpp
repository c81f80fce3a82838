// The detail pane of a jobs panel: the custom metadata rows of many selected
// jobs against one pass over their records, and a long notes list against
// the same rectangles laid out in a loop. See run.sh for what it prints.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchSupport.h"
#include "CJobsPanelController.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZJobTO.h"
#include "CQZNoteTO.h"
#include "HostSession.h"
#include "IJobsPanelController.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "QZServices.h"
#include "StandInServer.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IActionIDToUIDData.h"
#include "IPanelControlData.h"
#include "IQuzaraFilterData.h"
#include "ComponentModel.h"
#include "IQZConfigurationData.h"
#include "InterfacePtr.h"
#include "QZDetailPaneNotes.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

// Each section here builds synthetic data, times the panel's code and a hand-written loop over the
// same input through Median, and prints both times with their ratio. main hands records from Jobs
// straight to the controller, while SelectionChangeVsCopy turns them into a server reply, loads
// that into a second panel's model and selects by ID. Both set the workspace's custom field
// definitions first, with the IDs and names that Jobs puts in the records. The exit status
// reflects setup failures and wrong row or entry counts, while a slow ratio is only printed.
void RegisterQuzaraUIStrings();

namespace fs = std::filesystem;

namespace {

// Shared by the field definitions and the job values so that the names on both sides match.
std::string Name(int field) { return "field " + std::to_string(field); }

// Every job gets the same fields in the same order, so index f means the same field in each list;
// the plain comparison in SelectionChangeVsCopy relies on that. No job ID is set here, and a
// caller that selects by ID has to add one.
K2Vector<CQZJobTO> Jobs(int jobs, int fields) {
  K2Vector<CQZJobTO> records;
  for (int j = 0; j < jobs; ++j) {
    CQZCustomMetaDataValueListTO list;
    // With three jobs, field 0 is "common" in all of them, while field 1 is "value 0", "value 1"
    // and "value 2".
    for (int f = 0; f < fields; ++f) {
      CQZCustomMetaDataValueTO value;
      value.SetName(PMString(Name(f).c_str()));
      // Half the fields agree across the jobs.
      value.SetValueAsString(PMString((f % 2 ? "value " + std::to_string(j) : std::string("common")).c_str()));
      value.SetValueType(CQZCustomMetaDataValueTO::kCMDString);
      // The reference carries the same "id N" text that the callers give their field definitions.
      CQZCustomMetaDataFieldRef ref;
      ref.SetID(PMString(("id " + std::to_string(f)).c_str()));
      value.SetCustomMetaDataFieldRef(ref);
      list.Add(value);
    }
    CQZJobTO job;
    job.SetCustomMetaDataValue(list);
    records.push_back(job);
  }
  return records;
}

// Runs the work `runs` times and takes the median, so a single slow run does not decide the
// result. Whatever the work writes through its captures is left as the last run set it, so
// counters have to be reset or overwritten inside the work. main clamps `runs` to at least 1,
// which keeps the list of times from being empty.
template <class Work>
double Median(int runs, Work work) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const double start = qzbench::ThreadSeconds();
    work();
    times.push_back(qzbench::ThreadSeconds() - start);
  }
  return qzbench::Median(times);
}

}  // namespace

// A selection change of a logged-in panel: the detail pane refreshed for
// `jobs` selected jobs of `fields` custom fields (standard fields and rows,
// each record fetched from the panel's model), against one copy of the same
// records.
int SelectionChangeVsCopy(int jobs, int fields, int runs) {
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
  if (!configuration) return 1;
  qzserver::StandInServer::Options options;
  options.threads = 2;
  // A local of this function, so the server outlives the panel and model created below and is
  // still there for the Logout at the end.
  qzserver::StandInServer server(options);
  server.Start();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  if (!utils || !prefs) return 1;
  prefs->SetServerURL(PMString(server.BaseURL()));
  if (!utils->Login("demo", "demo", "")) {
    std::fprintf(stderr, "bench_detailpane: login failed\n");
    return 1;
  }
  // This section has its own field count, 20 by default against main's 50, so the definitions are
  // set again to match the records made below.
  K2Vector<CQZCustomMetaDataFieldTO> definitions;
  for (int f = 0; f < fields; ++f) {
    CQZCustomMetaDataFieldTO field;
    field.SetID(PMString(("id " + std::to_string(f)).c_str()));
    field.SetName(PMString(Name(f).c_str()));
    field.SetIsVisibleFlag(kTrue);
    definitions.push_back(field);
  }
  configuration->SetCustomMetaDataFields(definitions);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
  InterfacePtr<IJobsPanelController> controller(panel.get(), IID_IJOBSPANELCONTROLLER);
  InterfacePtr<IQZJobsModel> model(panel.get(), IID_IQZJOBSMODEL);
  if (!controller || !model) return 1;
  // The same records feed both sides: serialized into the model's reply for the panel, and read
  // directly by the plain reference.
  K2Vector<CQZJobTO> records = Jobs(jobs, fields);
  std::string list = "<ServerResponse><success>true</success><resultList>";
  K2Vector<PMString> ids;
  for (int j = 0; j < jobs; ++j) {
    const std::string id = "S" + std::to_string(j);
    // IDs must be set before GenerateXML, since the reply, the selection list and the reference's
    // hash map all have to agree on them.
    records[j].SetJobID(PMString(id.c_str()));
    records[j].SetJobName(PMString(("Job " + std::to_string(j)).c_str()));
    list += records[j].GenerateXML().GetUTF8String();
    ids.push_back(PMString(id.c_str()));
  }
  model->Create(PMString((list + "</resultList></ServerResponse>").c_str()));
  controller->SelectJobs(ids, 0);
  controller->SetDetailPanelState(1);
  controller->ShowOrHideDetailPanel();
  // Checked before timing, because a refresh over a partial selection would not be comparable with
  // the reference, which goes through every ID.
  if (controller->GetSelectedJobs(0, 1).size() != ids.size()) {
    std::fprintf(stderr, "bench_detailpane: the selection did not take\n");
    return 1;
  }
  size_t rows = 0;
  const double refresh = Median(runs, [&] {
    controller->SetMetaData();
    InterfacePtr<IPanelControlData> container(controller->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID),
                                              IID_IPANELCONTROLDATA);
    // Overwritten by each run. A missing container counts as 0 rows, which fails the check at the
    // end because `fields` is at least 1.
    rows = container ? size_t(container->Length()) : 0;
  });
  // The reference: the same work done plainly. Each selected job's record
  // looked up by ID in a hash map built here; each standard field compared
  // across the jobs; each custom field's value compared across them; the
  // rows made from their resource in name order, their texts set and
  // their value or multiple-values widget shown, in a loop.
  size_t built = 0, alike = 0;
  const PMString multiple("several values");
  const double plain = Median(runs, [&] {
    // Built anew in each run so that its cost is part of the reference time. It holds pointers
    // into `records`, which must not be resized or reordered while the map is in use.
    std::unordered_map<std::u16string, const CQZJobTO*> byID;
    byID.reserve(records.size());
    for (const CQZJobTO& record : records) byID.emplace(record.GetJobID().GetUTF16(), &record);
    std::vector<const CQZJobTO*> selected;
    selected.reserve(ids.size());
    // at() would throw for an unknown ID, but each entry of `ids` was made in the same loop that
    // gave the record its ID.
    for (const PMString& id : ids) selected.push_back(byID.at(id.GetUTF16()));
    const CQZJobTO& first = *selected[0];
    size_t same = 0;
    // Walks an array of pointers to getters, so one loop body compares every standard field. A
    // field counts as alike only if each selected job returns the first job's value.
    for (PMString (CQZJobTO::*field)() const :
         {&CQZJobTO::GetJobName, &CQZJobTO::GetProfileName, &CQZJobTO::GetAssigneeName, &CQZJobTO::GetStatusName,
          &CQZJobTO::GetUITrueFileName, &CQZJobTO::GetMediaTypeValues, &CQZJobTO::GetCheckedOutByUserName}) {
      const PMString value = (first.*field)();
      bool all = true;
      // Once `all` is false the && skips the getter for the remaining jobs. Names such as "Job 0"
      // and "Job 1" already differ at the second job.
      for (const CQZJobTO* job : selected) all = all && (job->*field)() == value;
      same += all;
    }
    // Each job's values read once.
    std::vector<K2Vector<CQZCustomMetaDataValueTO>> lists;
    lists.reserve(selected.size());
    for (const CQZJobTO* job : selected) lists.push_back(job->GetCustomMetaDataValue().GetCustomMetaData());
    // Stays valid because `lists` is not grown after this point.
    const K2Vector<CQZCustomMetaDataValueTO>& values = lists[0];
    // Indices are sorted rather than the values themselves, so f can still be used to find the
    // same field in every job's list.
    std::vector<size_t> order(values.size());
    for (size_t f = 0; f < order.size(); ++f) order[f] = f;
    // The order is by UTF-16 text, not by number, so "field 10" comes before "field 2".
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return values[a].GetName().GetUTF16() < values[b].GetName().GetUTF16();
    });
    std::vector<InterfacePtr<IControlView>> made;
    for (size_t f : order) {
      const PMString value = values[f].GetValueAsString();
      bool all = true;
      // A list too short to hold field f counts as different and is not read past its end. For two
      // jobs, field 0 compares "common" with "common" and stays alike, while field 1 compares
      // "value 0" with "value 1" and does not.
      for (const K2Vector<CQZCustomMetaDataValueTO>& theirs : lists)
        all = all && f < theirs.size() && theirs[f].GetValueAsString() == value;
      made.emplace_back(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICustomMetaDataRowRsrcID));
      IControlView* row = made.back().get();
      // The new row is already in `made`, hence the minus one: the first row lands at 0, the
      // second at 18 and the third at 36.
      row->MoveTo(PMPoint(0, 18 * PMReal(made.size() - 1)));
      QZUIUtils::SetText(row, kQZUICMDLabelWidgetID, values[f].GetName());
      // Both the value and the multiple-values text are set on every row; the Show calls below
      // then make exactly one of the two visible.
      QZUIUtils::SetText(row, kQZUICMDValueWidgetID, value);
      QZUIUtils::SetText(row, kQZUICMDMultipleValuesWidgetID, multiple);
      QZUIUtils::SetText(row, kQZUICMDNameWidgetID, values[f].GetCustomMetaDataFieldRef().GetID());
      InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
      if (IControlView* shown = parts ? parts->FindWidget(kQZUICMDValueWidgetID, 9999) : nullptr) shown->Show(all);
      if (IControlView* shown = parts ? parts->FindWidget(kQZUICMDMultipleValuesWidgetID, 9999) : nullptr)
        shown->Show(!all);
    }
    // Copied out because `made` is local to the run. The rows are released before the lambda
    // returns, so their teardown is in the measured time too.
    built = made.size();
    alike = same;
  });
  std::printf("selection change: %.4f s for %d jobs (%zu rows), the same rows built plainly: %.4f s (%zu rows, "
              "%zu standard fields alike)\n",
              refresh, jobs, rows, plain, built, alike);
  // Above 1 means the panel is slower than the plain loop: 0.03 s against 0.02 s prints 1.50. A
  // zero reference time prints 0.00 instead of dividing by it.
  std::printf("selection_change_vs_plain: %.2f\n", plain > 0 ? refresh / plain : 0.0);
  utils->Logout();
  // Only the row count decides the result; 19 rows for 20 fields returns 1 whatever the times
  // were.
  return rows == size_t(fields) ? 0 : 1;
}

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, and max raises that to 1. Every count below is
  // therefore at least 1, which is what makes reading element 0 of the records and selections
  // valid.
  const int jobs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int fields = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
  const int notes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 500;
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 7;
  const int selectionJobs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 2000;
  const int selectionFields = argc > 6 ? std::max(1, std::atoi(argv[6])) : 20;
  const int savedFilters = argc > 7 ? std::max(1, std::atoi(argv[7])) : 500;
  // The process ID keeps runs going on at the same time in separate folders. The folder is made
  // and put in the environment before the host session opens.
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-detailpane-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  RegisterQuzaraUIStrings();
  int status = 0;
  {
    // The enclosing block ends the session, and releases the panels made in it, before the folder
    // is removed.
    ScopedHostSession session;
    InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
    InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    InterfacePtr<IJobsPanelController> controllerIface(panel.get(), IID_IJOBSPANELCONTROLLER);
    if (!configuration || !panel || !controllerIface) {
      std::fprintf(stderr, "bench_detailpane: no jobs panel\n");
      return 1;
    }
    // The sections below call the concrete class directly. The raw pointer is valid only while
    // `controllerIface` holds its reference.
    auto* controller = static_cast<CJobsPanelController*>(controllerIface.get());
    K2Vector<CQZCustomMetaDataFieldTO> definitions;
    for (int f = 0; f < fields; ++f) {
      CQZCustomMetaDataFieldTO field;
      field.SetID(PMString(("id " + std::to_string(f)).c_str()));
      field.SetName(PMString(Name(f).c_str()));
      field.SetIsVisibleFlag(kTrue);
      definitions.push_back(field);
    }
    configuration->SetCustomMetaDataFields(definitions);
    const K2Vector<CQZJobTO> records = Jobs(jobs, fields);

    // The pane: rows cleared and built from the records.
    size_t rows = 0;
    // Clearing is part of every run, so each one measures a complete rebuild from an empty pane
    // and the row count belongs to a single build.
    const double pane = Median(runs, [&] {
      controller->ClearCustomMetaData();
      controller->BuildCustomMetaData(records[0], records);
      controller->ResizeCustomMetaDataSection();
      InterfacePtr<IPanelControlData> container(controller->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID),
                                                IID_IPANELCONTROLDATA);
      rows = container ? size_t(container->Length()) : 0;
    });
    // One pass: each job's shown values read once, name and text touched.
    size_t touched = 0;
    const double pass = Median(runs, [&] {
      // Reset so that the total covers one pass. For the first job, field 0 adds 13 ("field 0" and
      // "common") and field 1 adds 14 ("field 1" and "value 0"). Printing the total keeps the
      // reads from being dropped as unused.
      touched = 0;
      for (const CQZJobTO& job : records)
        for (const CQZCustomMetaDataValueTO& value : job.GetCustomMetaDataValue().GetCustomMetaData())
          touched += value.GetName().GetUTF16().size() + value.GetValueAsString().GetUTF16().size();
    });
    // A wrong count marks the run as failed, but the remaining sections still run and print.
    if (rows != size_t(fields)) {
      std::fprintf(stderr, "bench_detailpane: %zu rows for %d fields\n", rows, fields);
      status = 1;
    }
    std::printf("pane: %.4f s (%zu rows), one pass: %.4f s (%zu characters)\n", pane, rows, pass, touched);
    std::printf("pane_multi_vs_pass: %.2f\n", pass > 0 ? pane / pass : 0.0);

    // Notes: listed on the panel, against the same rectangles in a loop.
    CQZJobTO job;
    for (int n = 0; n < notes; ++n) job.CreateNewNote(PMString(("note " + std::to_string(n) + "\nsecond line").c_str()));
    const double listed = Median(runs, [&] {
      controller->ClearNotes();
      controller->BuildNotes(job);
    });
    // The reference: the same note widgets made and placed in a loop, with
    // their texts set, and nothing else.
    double sink = 0;
    const double rects = Median(runs, [&] {
      std::vector<InterfacePtr<IControlView>> widgets;
      widgets.reserve(notes);
      // Each note's position is worked out from its index and the frame of the note before it, so
      // the loop has to go in order and carry this along.
      PMRect previous;
      for (int n = 0; n < notes; ++n) {
        widgets.emplace_back(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUINoteRsrcID));
        const PMPoint at = QZDetailPaneNotes::NoteLeftTop(n, previous);
        // Every note gets the same 300 by 40 frame; one placed at (0, 50) ends at (300, 90).
        widgets.back()->SetFrame(PMRect(at.X(), at.Y(), at.X() + 300, at.Y() + 40));
        QZUIUtils::SetText(widgets.back().get(), kQZUINoteTextWidgetID, job.GetNoteTOList()[n].GetNoteContent());
        previous = widgets.back()->GetFrame();
      }
      // Adds up over all runs, so the figure printed in brackets is the last note's bottom edge
      // times the number of runs. It is there to make use of the layout's result.
      sink += previous.Bottom();
    });
    std::printf("notes: %.4f s, the same widgets placed: %.4f s (%.0f)\n", listed, rects, sink);
    std::printf("notes_layout_vs_rects: %.2f\n", rects > 0 ? listed / rects : 0.0);
    controller->ClearNotes();
    controller->ClearCustomMetaData();
    // Logs in to its own server and replaces the field definitions set above, so it comes after
    // the pane has been timed. A failure is recorded and the filter menu is still measured.
    if (SelectionChangeVsCopy(selectionJobs, selectionFields, runs) != 0) status = 1;

    // The filter menu: rebuilt for many saved filters, against appending as
    // many names to a vector.
    InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
    InterfacePtr<IDynamicMenu> menu(CreateObject2<IDynamicMenu>(kQZUIFilterMenuBoss, IID_IDYNAMICMENU));
    if (!filters || !menu) {
      std::fprintf(stderr, "bench_detailpane: no filter list or filter menu\n");
      return 1;
    }
    std::string reply = "<ServerResponse><success>true</success><resultList>";
    for (int f = 0; f < savedFilters; ++f)
      reply += "<q><name>Filter " + std::to_string(f) + "</name><uniqueIdentifier>Q" + std::to_string(f) +
               "</uniqueIdentifier></q>";
    reply += "</resultList></ServerResponse>";
    filters->SetFilterList(PMString(reply.c_str()));
    // The panel is passed along as the widget the menu is rebuilt for.
    const double rebuilt = Median(runs, [&] { menu->RebuildMenu(kQZUIFilterIconMenuActionID, panel.get()); });
    // Read after the timing, so it shows what the last rebuild left in the menu.
    InterfacePtr<IActionIDToUIDData> made(menu.get(), IID_IACTIONIDTOUIDDATA);
    const int32 entries = made ? made->Length() : 0;
    // Fetched outside the timed work, so the reference measures only reading the names and
    // appending them.
    const K2Vector<CQZFilterEntry> list = filters->GetFilterList();
    size_t appended = 0;
    const double appends = Median(runs, [&] {
      std::vector<PMString> names;
      // No space is reserved, so the vector's own growth is part of the reference time.
      for (const CQZFilterEntry& entry : list) names.push_back(entry.GetDisplayName());
      appended = names.size();
    });
    std::printf("filter menu: %.6f s for %d saved filters (%d entries: the fixed ones and every saved filter), "
                "%zu appends: %.6f s\n",
                rebuilt, savedFilters, entries, appended, appends);
    // The fixed entries come on top of the saved filters, so only a shortfall is an error: for 500
    // filters, 503 entries pass and 499 fail.
    if (entries < savedFilters) {
      std::fprintf(stderr, "bench_detailpane: the filter menu lists %d entries for %d saved filters\n", entries,
                   savedFilters);
      status = 1;
    }
    // Seconds per filter turned into microseconds: 0.001 s for 500 filters prints 2.00.
    std::printf("filter_menu_us_per_filter: %.2f\n", rebuilt / savedFilters * 1e6);
    std::printf("filter_menu_vs_append: %.2f\n", appends > 0 ? rebuilt / appends : 0.0);
  }
  fs::remove_all(folder);
  return status;
}
