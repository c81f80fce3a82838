// The main road from a script, on a job the server lists: log in to one
// tenant of a user with two, find a free layout through a saved filter,
// check it out, edit it (a text job of the list placed on its first page,
// the layout saved; a new name, a status and a note), check it in, and learn
// how the check-in ended. Run it against the stand-in
// server (scripts/run's, or `build/bin/qz-standin-server --port 8080`) with
//   qzhost --script examples/road.js user=editor password=editor-Pass1 \
//          tenant='Tenant A' folder=/tmp/road server=http://127.0.0.1:8080
// The password comes in as an argument and is never printed. `folder` must
// exist: the working file is exported into it, edited and saved there, and
// checked in from there.
var args = app.scriptArgs;
if (args.isDefined('server')) app.SetQuzaraServer(args.getValue('server'));
var user = args.getValue('user'), password = args.getValue('password'), tenant = args.getValue('tenant');
app.Login(user, password, tenant);
print('logged in: ' + app.IsLoggedIn() + ', tenant: ' + app.GetTenant());

var profiles = app.profiles, names = [];
for (var i = 0; i < profiles.length; ++i) names.push(profiles[i].name);
print('profiles: ' + names.join(', '));

// The first free layout of the filter, and the first text job to place on it.
var free = app.ExecuteFilter('Free to check out'), job = null, text = null;
for (var i = 0; i < free.length; ++i) {
  if (!job && free[i].workingFileExtension === 'indd') job = free[i];
  if (!text && free[i].workingFileExtension === 'txt') text = free[i];
}
if (!job || !text) throw new Error('no free layout and text job in the filter "Free to check out"');
var name = job.jobName;
print('job: ' + name + ' (' + job.status + ')');

// A refused check-out throws: the script ends with the reason.
job.CheckOut();
print('holder: ' + job.isCheckedOutByCurrentUser);

// The edit: the working file, exported into the folder, is opened, the text
// job placed on its first page and the layout saved; it goes up from the
// folder under a new name, with a new status and a note.
var folder = args.getValue('folder');
job.ExportWorkingFile(folder);
var file = new File(folder + '/' + job.workingFileName);
var layout = app.open(file), page = layout.pages.item(0);
var before = page.allPageItems.length;
page.PlaceJobOnPage(text.jobID, '(72,400)');
layout.save();
print('edited: ' + text.jobName + ' placed, ' + before + ' -> ' + page.allPageItems.length + ' page items');
// CheckIn returns once the check-in has ended (a refused one throws): the
// job is no longer the user's. Logged in again, the job's properties show
// what the server made of it.
print('checked in: ' +
      job.CheckIn(file, name + ' (edited)', 'Approved', '', false, false, [], 'edited from a script'));
print('holder: ' + job.isCheckedOutByCurrentUser);
app.WriteToLog('road script done');
print('logged out: ' + app.Logout());
app.Login(user, password, tenant);
print('checked in: ' + !job.isCheckedOut + ', now: ' + job.jobName + ' (' + job.status + ')');
app.Logout();
